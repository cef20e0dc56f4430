// The update dialog before an update: the identification it asks for when it opens and on
// Read device, the Update button as the answer and the Ctrl key leave it, and the ways out.
// Which answers offer the update, and the time-outs, are the engine's.
#include "commands/command_dialogs.h"
#include "dialogs/update_fixture.h"
#include "exchange/command_pattern.h"

namespace testing_support {
namespace {

using update::kUpdCurrent;
using update::kUpdReadDevice;
using update::kUpdReturn;
using update::kUpdTrace;
using update::kUpdUpdate;
using update::kUpdVersion;

// The wait for the identification begins with the opening itself, so one "ID" is on the wire and
// timer 1 runs before any button is pressed.
TEST_F(UpdateDialogTest, OpeningAsksForTheIdentificationWithUpdateDisabled) {
    open_dialog();
    EXPECT_EQ(sent(), Wire{"ID\r\n"});
    EXPECT_EQ(link.active_dialog(), opened_);
    EXPECT_EQ(status(), "Reading device");
    EXPECT_EQ(text(kUpdCurrent), "?");
    EXPECT_EQ(text(kUpdVersion), "QENDYV-002/00/2.10 2017-06-19");
    EXPECT_EQ(text(kUpdTrace), "");
    EXPECT_FALSE(dlg().enabled(kUpdUpdate));
    EXPECT_TRUE(dlg().timer_running(1));
    EXPECT_EQ(state(), update::UPD_READ_ID);
    // Compared with the build setting rather than with true, so the test holds for a build with
    // the placeholder image and for one without it.
    EXPECT_EQ(dlg().visible(update::kUpdPlaceholderNote), build_settings::kPlaceholderImage)
        << "a build with the placeholder image must say so";
}

TEST_F(UpdateDialogTest, TheUpdateButtonFollowsTheAnswer) {
    struct Case {
        const char* answer;
        bool offered;
    };
    // Which answers offer it is the engine's; the button follows.
    const Case cases[] = {
        {"QENDYV-002/00/2.10 2017-06-19", true},
        {"QENDYV-002/00/2.10", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        open_dialog();
        line(c.answer);
        EXPECT_EQ(status(), "Update possible");
        EXPECT_EQ(text(kUpdCurrent), c.answer);
        EXPECT_EQ(text(kUpdTrace), c.answer);
        EXPECT_EQ(dlg().enabled(kUpdUpdate), c.offered);
        EXPECT_TRUE(dlg().enabled(kUpdReadDevice));
        EXPECT_TRUE(dlg().enabled(kUpdReturn));
        EXPECT_FALSE(dlg().timer_running(1));
        EXPECT_EQ(state(), update::UPD_IDLE);
        click(kUpdReturn);
        EXPECT_FALSE(is_open());
    }
}

// Ctrl is looked at when the answer arrives: it goes down after the dialog has opened and asked,
// and still enables Update for an identification with another prefix.
TEST_F(UpdateDialogTest, CtrlHeldWhileTheAnswerArrivesOffersTheUpdateForAnyClock) {
    open_dialog();
    host.set_ctrl(true);
    line("JORZEL-100/01/1.00 2015-01-01");
    EXPECT_TRUE(dlg().enabled(kUpdUpdate));
}

// Here Ctrl is down just for the click and is released before any answer, so the button is enabled
// by the click alone. The time-out on the 11th tick disables it again.
TEST_F(UpdateDialogTest, CtrlOnReadDeviceOffersTheUpdateAtOnceUntilTheTimeOutTakesItBack) {
    open_dialog();
    line("JORZEL-100/01/1.00 2015-01-01");
    // Drops the "ID" of the opening, so that the check below sees just the one sent by Read
    // device.
    sent();
    host.set_ctrl(true);
    click(kUpdReadDevice);
    host.set_ctrl(false);
    EXPECT_EQ(sent(), Wire{"ID\r\n"});
    EXPECT_EQ(status(), "Reading device");
    EXPECT_EQ(text(kUpdCurrent), "?");
    EXPECT_TRUE(dlg().enabled(kUpdUpdate));
    tick(10);
    EXPECT_TRUE(dlg().enabled(kUpdUpdate));
    tick();
    EXPECT_EQ(status(), "ID1 time out error");
    EXPECT_FALSE(dlg().enabled(kUpdUpdate));
}

// While the answer is awaited, Return, the close box and Escape leave the dialog open. After the
// 11 ticks that end the wait, the same close box closes it with result 1.
TEST_F(UpdateDialogTest, ReturnAndTheCloseBoxWaitForTheIdentificationToEnd) {
    open_dialog();
    click(kUpdReturn);
    host.press_close_box(opened_);
    host.press_escape(opened_);
    EXPECT_TRUE(is_open());
    tick(11);
    host.press_close_box(opened_);
    EXPECT_FALSE(is_open());
    EXPECT_EQ(host.result_of(opened_), 1);
}

TEST_F(UpdateDialogTest, WithThePortClosedNothingIsSentAndTheWaitTimesOut) {
    // Closed before the dialog opens, because the opening already sends. The wait runs its usual
    // 11 ticks even though no "ID" went out.
    link.set_port_open(false);
    open_dialog();
    EXPECT_EQ(sent(), Wire{});
    tick(11);
    EXPECT_EQ(status(), "ID1 time out error");
}

// A beating that the program left on ("Return, let beat") would answer the "ID": the dialog
// stops it first, says so, lets the last beats pass, and then asks.
TEST_F(UpdateDialogTest, ABeatingLeftOnIsStoppedBeforeTheIdentification) {
    open(114, commands::BeatingDialog);
    click(204);  // "4: Time of Day"
    click(218);  // "Return, let beat"
    sent();
    open_dialog();
    EXPECT_EQ(sent(), Wire{"BT0\r\n"});
    EXPECT_EQ(status(), exchange::kBeatingStopped);
    EXPECT_EQ(state(), update::UPD_STOP_BEAT);
    line("21:01:23");  // a beat still on its way
    EXPECT_EQ(text(kUpdCurrent), "?");
    tick(update::UPD_BEAT_STOP_TICKS - 1);
    EXPECT_TRUE(sent().empty());
    tick();
    EXPECT_EQ(sent(), Wire{"ID\r\n"});
    EXPECT_EQ(status(), "Reading device");
    line("QENDYV-002/00/2.10 2017-06-19");
    EXPECT_EQ(status(), "Update possible");
    EXPECT_TRUE(dlg().enabled(kUpdUpdate));
}

}  // namespace
}  // namespace testing_support
