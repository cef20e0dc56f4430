// The application shell in the headless host: identification by the main panel, the close
// order of the main window, the menu dispatch, the Serial Port dialog and the About box.
#include "app/shell.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>

#include "app/link_dialogs.h"
#include "app/model_table.h"
#include "link/port_choices.h"
#include "resources/tables.h"
#include "support/dialog_fixture.h"
#include "version/version.h"
#ifndef _WIN32
#include <stdlib.h>

#include "support/device_tree.h"
#endif

namespace {

using testing_support::DialogTest;

// Tests of the shell after its main window has started. The panel's controls are read by number:
// 1042, 1043 and 1044 hold the answers to ID, SN and ST, and 1034 is the hidden trace field.
class ShellTest : public DialogTest {
protected:
    // Brings the program to the point where the link has reported its start, which makes the shell
    // send ID. The order matters: the main window creates the panel that the report is meant for.
    // A failed ASSERT here returns from this helper alone, and the calling test goes on.
    void start() {
        ASSERT_TRUE(app::StartMainWindow(host));
        ASSERT_NE(link.main_panel(), ui::kNoWindow);
        link.deliver_started();
    }
    std::string panel_text(int control) { return host.panel()->text(control); }
};

// Each line delivered answers the query sent last, and taking it sends the next one: the ID answer
// goes to 1042 and sends SN, the SN answer goes to 1043 and sends ST, and the ST answer goes to
// 1044 and ends the run.
TEST_F(ShellTest, TheHalvornAnswerNamesTheDeviceAndTheIdentificationRunsIdSnSt) {
    start();
    EXPECT_EQ(host.main_title(), app::kUnknownDeviceTitle);
    EXPECT_EQ(link.sent_texts(), (std::vector<std::string>{"ID"}));
    EXPECT_EQ(panel_text(1034), "Start COM");
    link.deliver_line("QENDYV-002/00/2.10 2017-06-19");
    // The title is written out here, while other tests compare with the constant, so a change to
    // the constant's text shows up in this test.
    EXPECT_EQ(host.main_title(),
              "Pelta HalvornUpDate_2018-03-16. Special LEA-xxT. Device: Halvorn");
    EXPECT_EQ(panel_text(1042), "QENDYV-002/00/2.10 2017-06-19");
    link.deliver_line("SN 1234");
    link.deliver_line("0");
    EXPECT_EQ(link.sent_texts(), (std::vector<std::string>{"ID", "SN", "ST"}));
    EXPECT_EQ(panel_text(1043), "SN 1234");
    EXPECT_EQ(panel_text(1044), "0");
    // What the panel found out is in the program object, for the jobs.
    const app::ClockIdentity& found = app::clock_identity(host);
    EXPECT_TRUE(found.answered());
    EXPECT_TRUE(found.known_model());
    EXPECT_EQ(found.identification, "QENDYV-002/00/2.10 2017-06-19");
    EXPECT_EQ(found.status, "0");
    // Identification is over: later lines only reach the hidden trace field.
    link.deliver_line("late");
    EXPECT_EQ(panel_text(1044), "0");
    EXPECT_EQ(panel_text(1034), "late");
    // Still the three queries ID, SN and ST: a line that comes after the last answer sends nothing
    // more.
    EXPECT_EQ(link.sent_texts().size(), 3u);
}

// The model name alone, without the slash-separated parts behind it, does not give the Halvorn
// title that the full answer gives. The panel still shows the text as it came, and SN goes out, so
// an incomplete answer does not stall the run.
TEST_F(ShellTest, AShortAnswerChangesNoTitleButStillAdvancesTheIdentification) {
    start();
    link.deliver_line("QENDYV-002");
    EXPECT_EQ(host.main_title(), app::kUnknownDeviceTitle);
    EXPECT_EQ(panel_text(1042), "QENDYV-002");
    EXPECT_EQ(link.last_text(), "SN");
}

// The old identity is cleared although no query can go out: both the ID field and the title fall
// back, so the window does not go on naming a clock that was not asked again.
TEST_F(ShellTest, RefreshWithThePortClosedShowsTheBoxAndSendsNothing) {
    start();
    link.deliver_line("QENDYV-002/00/2.10 2017-06-19");
    link.set_port_open(false);
    link.clear_sent();
    host.click(host.panel()->id(), 1000);
    ASSERT_EQ(host.message_boxes().size(), 1u);
    EXPECT_EQ(host.message_boxes()[0].text, "Serial port not open");
    EXPECT_EQ(host.message_boxes()[0].caption, "ZELMon Serial port");
    // Tests the icon bit by itself, so other flags in the same box do not matter.
    EXPECT_TRUE(host.message_boxes()[0].flags & ui::kMbIconError);
    EXPECT_TRUE(link.sent().empty());
    EXPECT_EQ(panel_text(1042), "?");
    EXPECT_EQ(host.main_title(), app::kUnknownDeviceTitle);
}

// The lines "1" and "2" answer SN and ST, so the first run is complete before the click. Without a
// true restart, the next line would go to the trace field alone; here it is taken as a new ID
// answer and sets the title.
TEST_F(ShellTest, RefreshRestartsTheIdentificationWithId) {
    start();
    link.deliver_line("QENDYV-002/00/2.10 2017-06-19");
    link.deliver_line("1");
    link.deliver_line("2");
    host.click(host.panel()->id(), 1000);
    EXPECT_EQ(panel_text(1042), "?");
    EXPECT_EQ(link.last_text(), "ID");
    link.deliver_line("JORZEL-100/99/1.00 2001-01-01");
    EXPECT_EQ(host.main_title(), "PeltaMgr. Device: JORZEL-100 Error");
}

TEST_F(ShellTest, ALinkStartForgetsThePreviousClockAndIdentifiesAgain) {
    start();
    link.deliver_line("QENDYV-002/00/2.10 2017-06-19");
    link.deliver_line("SN 1234");
    link.deliver_line("3");
    // Makes sure there is an identity to forget; otherwise the checks for question marks and the
    // unknown title below could pass without anything having been reset.
    ASSERT_EQ(host.main_title(), app::kHalvornTitle);
    // Closed and opened again, perhaps on another clock.
    link.close_link();
    link.deliver_stopped();
    // Drops the queries of the first run, so that the single ID expected below can come from the
    // second start alone.
    link.clear_sent();
    link.set_port_open(true);
    link.deliver_started();
    for (int field : {1042, 1043, 1044}) EXPECT_EQ(panel_text(field), "?") << field;
    EXPECT_EQ(host.main_title(), app::kUnknownDeviceTitle);
    EXPECT_EQ(link.sent_texts(), (std::vector<std::string>{"ID"}));
    // A model the table does not know leaves the title unknown, not the previous clock's.
    link.deliver_line("ABCDEF-999/00/1.00 2020-01-01");
    EXPECT_EQ(host.main_title(), app::kUnknownDeviceTitle);
    EXPECT_EQ(panel_text(1042), "ABCDEF-999/00/1.00 2020-01-01");
}

// The port is closed and the failure set up before the main window starts, because the start
// itself tries to open the port. The 1 given to fail_next_open is the error number shown in the
// box. No started report follows, so no query replaces the question marks.
TEST_F(ShellTest, AFailedOpenAtStartLeavesTheQuestionMarksAndTheBoxWasShown) {
    link.set_port_open(false);
    link.fail_next_open(1);
    ASSERT_TRUE(app::StartMainWindow(host));
    ASSERT_EQ(host.message_boxes().size(), 1u);
    EXPECT_EQ(host.message_boxes()[0].text, "Error 1 open COM1");
    EXPECT_EQ(host.message_boxes()[0].caption, "RS232");
    EXPECT_EQ(panel_text(1042), "?");
    EXPECT_EQ(panel_text(1043), "?");
    EXPECT_EQ(panel_text(1044), "?");
}

// With no link running there is no stop to wait for: the program quits within the press itself,
// with no report from the link delivered in between.
TEST_F(ShellTest, ClosingWithThePortClosedEndsAtOnce) {
    link.set_port_open(false);
    link.fail_next_open(1);
    ASSERT_TRUE(app::StartMainWindow(host));
    host.press_close_box(host.main_window());
    EXPECT_TRUE(host.quit_requested());
    EXPECT_EQ(host.main_window(), ui::kNoWindow);
}

// With the port open, closing takes two stages. The close box asks the link to stop and records
// the request in close_requested; the stopped report then takes the panel down, and the program
// quits. The Serial Port dialog is open meanwhile, and opening it makes it the link's active
// dialog, yet the report must still complete the close.
TEST_F(ShellTest, ClosingWithThePortOpenEndsOnlyAfterLinkStoppedCameBackThroughThePanel) {
    start();
    ui::WindowId serial = host.open(123, app::SerialPortDialog);
    ASSERT_NE(serial, ui::kNoWindow);
    host.press_close_box(host.main_window());
    EXPECT_TRUE(link.stopping());
    EXPECT_FALSE(host.quit_requested()) << "must wait for the link thread";
    EXPECT_EQ(app::panel_state(host).close_requested, 1);
    link.deliver_stopped();
    // Once the panel is gone, panel() is null, so the lookup falls back to id 0 instead of reading
    // an id through a null pointer.
    EXPECT_EQ(host.dialog(host.panel() ? host.panel()->id() : 0), nullptr);
    EXPECT_FALSE(link.port_open());
    EXPECT_TRUE(host.quit_requested());
}

// The counterpart of the close order: the same stopped report arrives, but no close was requested,
// so it is merely traced as "Stop COM" and the program stays.
TEST_F(ShellTest, LinkStoppedWithoutACloseRequestKeepsTheProgramRunning) {
    start();
    host.click(host.panel()->id(), 202);  // the hidden CloseComm cannot be clicked
    EXPECT_FALSE(link.stopping());
    link.close_link();
    link.deliver_stopped();
    EXPECT_FALSE(host.quit_requested());
    EXPECT_EQ(panel_text(1034), "Stop COM");
}

// A lost port is handled without a stop being asked for: one box appears, the port is closed, and
// the title, the panel field and the stored identity are all reset. The Serial Port dialog is
// opened first so that its buttons can be seen to follow.
TEST_F(ShellTest, ALostPortShowsOneBoxClosesThePortAndCanBeOpenedAgain) {
    start();
    link.deliver_line("QENDYV-002/00/2.10 2017-06-19");
    ASSERT_NE(host.main_title(), app::kUnknownDeviceTitle);
    ui::WindowId serial = host.open(123, app::SerialPortDialog);
    ASSERT_NE(serial, ui::kNoWindow);
    std::size_t boxes_before = host.message_boxes().size();
    link.deliver_port_lost();

    ASSERT_EQ(host.message_boxes().size(), boxes_before + 1) << "one box, and only one";
    const ui::headless::MessageBoxRecord& box = host.message_boxes().back();
    EXPECT_EQ(box.text, "Port lost: COM1");
    EXPECT_EQ(box.caption, "RS232");
    EXPECT_EQ(box.owner, host.main_window());
    EXPECT_FALSE(link.port_open());
    EXPECT_FALSE(host.quit_requested());
    EXPECT_EQ(host.main_title(), app::kUnknownDeviceTitle) << "the title named a clock now gone";
    EXPECT_EQ(panel_text(1042), "?");
    EXPECT_FALSE(app::clock_identity(host).known_model());
    // The Serial Port dialog shows the port closed, and Open Port opens it again.
    EXPECT_FALSE(host.dialog(serial)->enabled(1));
    EXPECT_TRUE(host.dialog(serial)->enabled(202));
    // Opens are counted from here, so the check does not depend on how many the start made.
    int opens = link.open_calls();
    host.click(serial, 202);
    EXPECT_EQ(link.open_calls(), opens + 1);
    EXPECT_EQ(link.port_name(), "COM1");
}

// A posted message is handled when the queue is pumped, not at the post. From there the command
// takes the same two stages as the close box: the link stops first, and the program quits on the
// stopped report.
TEST_F(ShellTest, ExitPostsTheSameCloseAsTheCloseBox) {
    start();
    host.post(host.main_window(), ui::command_message(40001));
    host.pump();
    EXPECT_TRUE(link.stopping());
    link.deliver_stopped();
    EXPECT_TRUE(host.quit_requested());
}

TEST_F(ShellTest, ResetIsSentOnlyWhenTheOperatorAnswersYes) {
    start();
    link.clear_sent();
    // The answer has to be queued before the command runs, because the box is shown and answered
    // inside OnMenuCommand.
    host.queue_message_box_answer(ui::kIdNo);
    app::OnMenuCommand(40036, host);
    EXPECT_TRUE(link.sent().empty());
    host.queue_message_box_answer(ui::kIdYes);
    app::OnMenuCommand(40036, host);
    EXPECT_EQ(link.sent_texts(), (std::vector<std::string>{"RESET"}));
    ASSERT_EQ(host.message_boxes().size(), 2u);
    EXPECT_EQ(host.message_boxes()[1].text, "Really want to Reset ?");
    EXPECT_EQ(host.message_boxes()[1].caption, "WARNING");
    // Compared as a whole, unlike a test of one bit: the box must offer Yes and No with the
    // warning icon and carry no other flag.
    EXPECT_EQ(host.message_boxes()[1].flags, ui::kMbYesNo | ui::kMbIconWarning);
}

TEST_F(ShellTest, UnknownCommandsDoNothingAndTestBoxesShowTheirText) {
    start();
    app::OnMenuCommand(49999, host);
    app::OnMenuCommand(40065, host);  // "MW": no action
    EXPECT_TRUE(host.message_boxes().empty());
    EXPECT_EQ(host.top_dialog(), nullptr);
    app::OnMenuCommand(40006, host);
    ASSERT_EQ(host.message_boxes().size(), 1u);
    EXPECT_EQ(host.message_boxes()[0].text, "Cxxxx");
    EXPECT_EQ(host.message_boxes()[0].caption, "Test");
}

TEST_F(ShellTest, TheMenuHasItsPopupsThenFourBarCommandsAndGrayedItems) {
    const ui::MenuTemplate& menu = resources::tables().menu;
    // An ASSERT, because the next line indexes the third popup and would read past the end of a
    // shorter list.
    ASSERT_EQ(menu.popups.size(), 3u);
    EXPECT_STREQ(menu.popups[2].text, "Timing+Tracking");
    std::vector<std::string> bar, grayed;
    for (const ui::MenuItem& item : menu.items) {
        // A negative popup index marks a command that sits on the menu bar itself. Both lists keep
        // the table's order, so moving an item in the table can fail the comparisons below.
        if (item.popup < 0) bar.push_back(item.text);
        if (item.grayed) grayed.push_back(item.text);
    }
    EXPECT_EQ(bar,
              (std::vector<std::string>{"Serial Port", "Update", "Configure LEA-M8T", "About"}));
    EXPECT_EQ(grayed, (std::vector<std::string>{"MW", "Cxxxx", "Txxxxxxxx", "ID", "SN"}));
}

// Every entry can be chosen from the keyboard: its mnemonic is a letter of its own text; the
// titles of the menu bar have letters of their own, and within a popup no letter serves more
// than two items (Timing+Tracking has more items than its texts have letters). Exit alone has
// a Ctrl key, Q.
TEST_F(ShellTest, EveryMenuEntryHasAMnemonicLetterOfItsText) {
    const ui::MenuTemplate& menu = resources::tables().menu;
    // Returns the upper-case letter at the mnemonic's index: "Exit" with 1 gives 'X'. Upper case
    // makes 'x' and 'X' count as the same key. The EXPECTs do not stop the lambda, so a bad index
    // is caught again and returns '?' before the text is indexed. The casts to unsigned char are
    // needed because isalpha and toupper are undefined for negative char values.
    auto letter = [](const char* text, int mnemonic) {
        std::string t = text;
        EXPECT_GE(mnemonic, 0) << t;
        EXPECT_LT(mnemonic, static_cast<int>(t.size())) << t;
        if (mnemonic < 0 || mnemonic >= static_cast<int>(t.size())) return '?';
        char c = t[static_cast<std::size_t>(mnemonic)];
        EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(c))) << t;
        return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    };
    std::map<int, std::map<char, int>> uses;  // popup (-1 the bar) -> letter -> entries
    // Popup titles are counted under -1, the key that the bar's own commands also use, so a clash
    // between a popup and a bar command is found too.
    for (const ui::MenuPopup& p : menu.popups) ++uses[-1][letter(p.text, p.mnemonic)];
    std::vector<std::string> with_ctrl;
    for (const ui::MenuItem& item : menu.items) {
        ++uses[item.popup][letter(item.text, item.mnemonic)];
        if (item.ctrl_key) with_ctrl.push_back(std::string(item.text) + "+" + item.ctrl_key);
    }
    for (auto& [letter_, count] : uses[-1]) EXPECT_EQ(count, 1) << "menu bar letter " << letter_;
    for (auto& [popup, letters] : uses)
        for (auto& [letter_, count] : letters)
            EXPECT_LE(count, 2) << "popup " << popup << " letter " << letter_;
    EXPECT_EQ(with_ctrl, (std::vector<std::string>{"Exit+Q"}));
}

// The index counts in the text as given, before any ampersand is doubled. For "R&D" with 2, R is
// copied, the text's own & becomes &&, and D gets its marker in front, giving "R&&&D". An index of
// -1 marks no letter.
TEST(MenuLabel, MarksTheMnemonicAndDoublesTheTextsOwnAmpersands) {
    EXPECT_EQ(ui::menu_label("Exit", 1), "E&xit");
    EXPECT_EQ(ui::menu_label("Configure LEA-M8T", 10), "Configure &LEA-M8T");
    EXPECT_EQ(ui::menu_label(" VS", 1), " &VS");
    EXPECT_EQ(ui::menu_label("R&D", 0), "&R&&D");
    EXPECT_EQ(ui::menu_label("R&D", 2), "R&&&D");
    EXPECT_EQ(ui::menu_label("Exit", -1), "Exit");
}

// Opened twice, because each way out ends the dialog: first OK, then the close box.
TEST_F(ShellTest, TheAboutBoxShowsTheVersionAndEndsOnOkAndOnTheCloseBox) {
    open(127, app::AboutDialog);
    EXPECT_EQ(link.active_dialog(), ui::kNoWindow) << "the About box takes no part in link traffic";
    EXPECT_EQ(text(1045), "ZELMon " + version::text());
    EXPECT_NE(text(1045).find(version::kProjectVersion), std::string::npos);
    click(1);
    EXPECT_FALSE(is_open());
    open(127, app::AboutDialog);
    host.press_close_box(opened_);
    EXPECT_FALSE(is_open());
}

// Tests of the Serial Port dialog without a started main window. Control 1 is Close Port, 202 is
// Open Port, 2 is Return and 1012 is the port field. The recording link begins with COM1 open.
class SerialPortTest : public DialogTest {};

// Close Port merely asks the link to stop. The buttons swap when the stopped report arrives, so
// until then the dialog still shows the port as open.
TEST_F(SerialPortTest, ButtonsFollowTheLinkAndCloseChangesNothingUntilLinkStopped) {
    open(123, app::SerialPortDialog);
    EXPECT_EQ(link.active_dialog(), opened_);
    EXPECT_EQ(text(1012), "1");
    // The expected list is built from the ports of the machine running the test, so the check does
    // not depend on which ports it has.
    EXPECT_EQ(dlg().control(1012)->items, comm::port_choices(comm::serial_ports_present()));
    EXPECT_TRUE(dlg().enabled(1));
    EXPECT_FALSE(dlg().enabled(202));
    click(1);
    EXPECT_TRUE(link.stopping());
    EXPECT_TRUE(dlg().enabled(1));
    link.deliver_stopped();
    EXPECT_FALSE(dlg().enabled(1));
    EXPECT_TRUE(dlg().enabled(202));
}

// A button that disables itself once the link answers does not take the keyboard with it: the
// focus goes on to the next tab stop, where Tab, Enter and Escape work as before.
TEST_F(SerialPortTest, TheFocusMovesOnWhenClosePortAndOpenPortDisableThemselves) {
    open(123, app::SerialPortDialog);
    // The focus is put on Close Port first, since the case under test is a button that is disabled
    // while it holds the focus.
    dlg().set_focus(1);
    click(1);  // Close Port
    link.deliver_stopped();
    ASSERT_FALSE(dlg().enabled(1));
    EXPECT_EQ(dlg().focus(), 202) << "the focus stayed on the disabled Close Port";
    click(202);  // Open Port, which has the focus
    // The click opens the port, but the button is disabled by the started report; the focus then
    // moves from 202 to Return.
    link.deliver_started();
    ASSERT_FALSE(dlg().enabled(202));
    EXPECT_EQ(dlg().focus(), 2);
    host.press_tab(opened_);
    EXPECT_EQ(dlg().focus(), 1012) << "Tab from Return goes round to the port field";
    host.press_escape(opened_);
    EXPECT_FALSE(is_open());
}

TEST_F(SerialPortTest, OpenPortNamesTheDeviceFromTheNumber) {
    struct Case {
        const char* typed;
        const char* port_name;
    };
#ifdef _WIN32
    // Windows has no device paths: the text is no number.
    const Case path{"/dev/ttyUSB0", "COM0"};
#else
    const Case path{"/dev/ttyUSB0", "/dev/ttyUSB0"};
#endif
    // A terminal server's port is taken as typed, on every platform.
    for (const Case& c :
         {Case{"9", "COM9"}, Case{"12", "\\\\.\\COM12"}, Case{"abc", "COM0"}, Case{" 3 ", "COM3"},
          path, Case{" rfc2217://10.0.0.7:4001 ", "rfc2217://10.0.0.7:4001"},
          Case{"tcp://[::1]:2000", "tcp://[::1]:2000"}}) {
        // The port is closed before the dialog opens, because with an open port Open Port would be
        // disabled and the click would do nothing.
        link.set_port_open(false);
        open(123, app::SerialPortDialog);
        type(1012, c.typed);
        click(202);
        EXPECT_EQ(link.port_name(), c.port_name) << c.typed;
        click(2);
        EXPECT_FALSE(is_open());
    }
}

// The reverse of naming a port from its number: \\.\COM12 is shown as 12, and opening that
// unchanged field must give \\.\COM12 again. Names without a COM number are shown in full.
TEST_F(SerialPortTest, TheFieldShowsTheLinksPortAndOpenPortReopensIt) {
    struct Case {
        const char* port_name;
        const char* field;
    };
    const Case cases[] = {
        {"COM1", "1"},
        {"COM7", "7"},
        {"\\\\.\\COM12", "12"},
        {"rfc2217://terminal-3.lab:4016", "rfc2217://terminal-3.lab:4016"},
#ifdef _WIN32
        {"SIMULATED", "SIMULATED"},  // the simulated clock's line
#else
        {"/dev/pts/7", "/dev/pts/7"},
        {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0",
         "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"},
#endif
    };
    for (const Case& c : cases) {
        // Name and state are set before the dialog opens, since it takes its field and buttons
        // from the link at that moment.
        link.set_port_name(c.port_name);
        link.set_port_open(true);
        open(123, app::SerialPortDialog);
        EXPECT_EQ(text(1012), c.field) << c.port_name;
        click(1);
        // Open Port stays disabled until this report, so without it the next click would not
        // reopen anything.
        link.deliver_stopped();
        click(202);  // nothing typed: the same device again, never another
        EXPECT_EQ(link.port_name(), c.port_name);
        click(2);
    }
}

#ifndef _WIN32
TEST_F(SerialPortTest, TheListShowsThePortsPresentAndAPickedEntryOpensItsDevice) {
    testing_support::DeviceTree tree;
    tree.add_usb({"ttyUSB0", "usb1/1-2", "FTDI", "FT232R USB UART", "A0001", "0403", "6001",
                  "usb-FTDI_FT232R_USB_UART_A0001-if00-port0"});
    tree.add_uart("ttyS0", 4);
    ::setenv("ZELMON_DEVICE_ROOT", tree.root().c_str(), 1);
    // The list is read while the dialog opens, so the device root is needed just for that call. It
    // is unset before the first check, so a failed ASSERT cannot leave it set for later tests.
    link.set_port_open(false);
    open(123, app::SerialPortDialog);
    ::unsetenv("ZELMON_DEVICE_ROOT");
    const std::string by_id =
        tree.path("dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A0001-if00-port0");
    const std::string usb = "  FTDI FT232R USB UART, serial number A0001, USB 0403:6001";
    // The USB adapter appears twice, first under its lasting by-id name with the device it points
    // to, then under its plain device name. The built-in port follows.
    const std::vector<std::string> items = {
        by_id + " -> " + tree.path("dev/ttyUSB0") + usb,
        tree.path("dev/ttyUSB0") + usb,
        tree.path("dev/ttyS0") + "  serial port at I/O 0x3F8, IRQ 4",
    };
    ASSERT_EQ(dlg().control(1012)->items, items);
    struct Case {
        std::string field;
        std::string opens;
    };
    // A picked entry opens the path at its front: the text from " -> " on, or from the two blanks
    // before the description, is left out. A plain number and a path that is not in the list still
    // work as typed.
    for (const Case& c :
         {Case{items[0], by_id}, Case{items[2], tree.path("dev/ttyS0")}, Case{"4", "COM4"},
          Case{tree.path("dev/ttyUSB9"), tree.path("dev/ttyUSB9")}}) {
        // The dialog stays open through the rounds. No started report is delivered, so Open Port
        // stays enabled, and closing the link again is enough to prepare the next open.
        link.set_port_open(false);
        type(1012, c.field);
        click(202);
        EXPECT_EQ(link.port_name(), c.opens) << c.field;
    }
}
#endif

// The text "x" is no number, so the box names COM0, with the 1 from fail_next_open as the error. A
// failed open brings no started report, and the buttons stay as they are for a closed port.
TEST_F(SerialPortTest, AFailedOpenShowsTheBoxAndLeavesTheButtons) {
    link.set_port_open(false);
    open(123, app::SerialPortDialog);
    type(1012, "x");
    link.fail_next_open(1);
    click(202);
    ASSERT_EQ(host.message_boxes().size(), 1u);
    EXPECT_EQ(host.message_boxes()[0].text, "Error 1 open COM0");
    EXPECT_TRUE(dlg().enabled(202));
    EXPECT_FALSE(dlg().enabled(1));
}

// The number outlives the dialog because opening the port gives the link its name: 5 becomes COM5,
// and a new dialog fills its field from that name.
TEST_F(SerialPortTest, ReopeningShowsTheNumberLastEntered) {
    link.set_port_open(false);
    open(123, app::SerialPortDialog);
    type(1012, "5");
    click(202);
    link.deliver_started();
    EXPECT_TRUE(dlg().enabled(1));
    host.press_close_box(opened_);
    EXPECT_FALSE(is_open());
    open(123, app::SerialPortDialog);
    EXPECT_EQ(text(1012), "5");
}

}  // namespace
