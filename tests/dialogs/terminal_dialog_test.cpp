// The Terminal in the headless host: the four-line histories with their widths, Send as the
// default button, the start text "ID", the focus back in the command field, and the histories
// emptied on every opening.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/link_dialogs.h"
#include "support/dialog_fixture.h"

namespace {

using testing_support::DialogTest;

// Unscoped, so the ids convert to the plain int control numbers that the fixture's helpers take
// and focus() is compared with. The "Return" case at the end of the file uses the literal 2 for
// kReturn, so the two must change together.
enum Control {
    kSend = 1,
    kReturn = 2,
    kReceivedLines = 1001,
    kSentLines = 1002,
    kCommandField = 1003
};

class TerminalTest : public DialogTest {
protected:
    void open_terminal() { open(169, app::TerminalDialog); }
    // Typing replaces what the field holds: after opening with "ID", send("ST") sends "ST" and not
    // "IDST".
    void send(const std::string& command) {
        type(kCommandField, command);
        click(kSend);
    }
    // The four history lines of a field as the dialog shows them, oldest first.
    static std::string shown(const std::vector<std::string>& lines) {
        std::string out;
        // Every line gets its line end, the last and the empty ones too, so {"", "", "", "ID"}
        // becomes three bare line ends and then "ID" with its own. That differs from "", which the
        // field shows before anything is sent.
        for (const std::string& l : lines) out += l + "\r\n";
        return out;
    }
};

TEST_F(TerminalTest, OpensWithEmptyFieldsAndIdToSendAsTheActiveDialog) {
    open_terminal();
    EXPECT_EQ(text(kCommandField), "ID");
    EXPECT_EQ(text(kSentLines), "");
    EXPECT_EQ(text(kReceivedLines), "");
    EXPECT_EQ(link.active_dialog(), opened_);
}

TEST_F(TerminalTest, FiveSendsKeepOnlyTheLastFourOldestFirst) {
    open_terminal();
    // One send more than the history holds, so the first, "ID", has to drop out.
    for (const char* command : {"ID", "SN", "ST", "TR1", "VS"}) send(command);
    EXPECT_EQ(link.sent_texts(), (std::vector<std::string>{"ID", "SN", "ST", "TR1", "VS"}));
    EXPECT_EQ(text(kSentLines), shown({"SN", "ST", "TR1", "VS"}));
}

TEST_F(TerminalTest, TheFirstSendFillsOnlyTheNewestLine) {
    open_terminal();
    click(kSend);  // the start text "ID" as it stands
    EXPECT_EQ(link.sent_texts(), (std::vector<std::string>{"ID"}));
    EXPECT_EQ(text(kSentLines), shown({"", "", "", "ID"}));
}

TEST_F(TerminalTest, FiftyTypedCharactersSendOnlyTheFirst46) {
    open_terminal();
    std::string typed;
    // Neighbouring letters differ, so a cut one place off or a shifted text fails the comparison.
    // The last character kept, at index 45, is 'T' (45 % 26 = 19).
    for (int i = 0; i < 50; ++i) typed.push_back(static_cast<char>('A' + i % 26));
    send(typed);
    EXPECT_EQ(link.last_text(), typed.substr(0, 46));
    EXPECT_EQ(text(kSentLines), shown({"", "", "", typed.substr(0, 46)}));
}

TEST_F(TerminalTest, EnterSendsTheFieldWhichIsThenEmptied) {
    open_terminal();
    type(kCommandField, "SN");
    enter();
    EXPECT_EQ(link.sent_texts(), (std::vector<std::string>{"SN"}));
    EXPECT_EQ(text(kCommandField), "");
    // An empty field sends the line end alone, and it takes a line of the history.
    enter();
    EXPECT_EQ(link.sent_texts(), (std::vector<std::string>{"SN", ""}));
    EXPECT_EQ(text(kSentLines), shown({"", "", "SN", ""}));
}

TEST_F(TerminalTest, AClickOnSendPutsTheFocusBackIntoTheCommandField) {
    open_terminal();
    click(kSend);
    EXPECT_EQ(dlg().focus(), kCommandField);
}

TEST_F(TerminalTest, WithThePortClosedNothingGoesOutButTheLineEntersTheHistory) {
    // Closed before the dialog opens, so the empty sent list below covers the opening as well as
    // the send.
    link.set_port_open(false);
    open_terminal();
    send("ST");
    EXPECT_TRUE(link.sent().empty());
    EXPECT_EQ(text(kSentLines), shown({"", "", "", "ST"}));
}

TEST_F(TerminalTest, ReceivedLinesKeepTheLastFourAndAn80CharacterLineIsCutTo66) {
    open_terminal();
    std::string long_line(80, 'x');
    // Digits '0' to '6' at positions 0, 10 up to 60 mark the places in the line. The 66 characters
    // kept end with '6' and five 'x', so keeping the tail instead of the head would show.
    for (int i = 0; i < 66; i += 10) long_line[i] = static_cast<char>('0' + i / 10);
    for (const std::string& line : {std::string("first"), std::string("second"),
                                    std::string("third"), std::string("fourth"), long_line})
        link.deliver_line(line);
    EXPECT_EQ(text(kReceivedLines), shown({"second", "third", "fourth", long_line.substr(0, 66)}));
}

TEST_F(TerminalTest, ReopeningStartsWithEmptyHistoriesAndId) {
    open_terminal();
    send("VS");
    link.deliver_line("answer");
    click(kReturn);
    // Stops the test here if Return left the dialog open, since the second opening would then
    // prove nothing about a fresh start.
    ASSERT_FALSE(is_open());

    open_terminal();
    EXPECT_EQ(text(kCommandField), "ID");
    EXPECT_EQ(text(kSentLines), "");
    EXPECT_EQ(text(kReceivedLines), "");
    // The histories themselves were emptied, not only the fields.
    send("VT");
    link.deliver_line("again");
    // A leftover "VS" would stand in the third line here, just before "VT".
    EXPECT_EQ(text(kSentLines), shown({"", "", "", "VT"}));
    EXPECT_EQ(text(kReceivedLines), shown({"", "", "", "again"}));
}

struct EndingCase {
    const char* how;
    // A plain function pointer, which only lambdas without captures convert to; the host and the
    // dialog's id therefore come in as arguments.
    void (*act)(ui::headless::HeadlessHost&, ui::WindowId);
};

class TerminalEndTest : public TerminalTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(TerminalEndTest, EndsTheDialogWithResult1) {
    open_terminal();
    GetParam().act(host, opened_);
    EXPECT_FALSE(is_open());
    // opened_ keeps the id after the dialog has ended, and the host still answers for its result.
    EXPECT_EQ(host.result_of(opened_), 1);
    EXPECT_TRUE(link.sent().empty());
}

// The last argument turns how into the test name's suffix, so each value must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    ReturnEscapeAndCloseBox, TerminalEndTest,
    ::testing::Values(EndingCase{"Return", [](ui::headless::HeadlessHost& h,
                                              ui::WindowId d) { h.click(d, 2); }},
                      EndingCase{"Escape", [](ui::headless::HeadlessHost& h,
                                              ui::WindowId d) { h.press_escape(d); }},
                      EndingCase{"CloseBox", [](ui::headless::HeadlessHost& h,
                                                ui::WindowId d) { h.press_close_box(d); }}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.how); });

}  // namespace
