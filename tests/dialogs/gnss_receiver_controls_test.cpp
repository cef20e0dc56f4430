// The receiver configuration dialog's other controls: the ways out (Return, Escape, the close
// box, Enter), the receive-mode box, the frame fields, the cleared history field, a new
// dialog over the program's run, and the menu command that opens the dialog.
#include "app/shell.h"
#include "dialogs/gnss_fixture.h"
#include "gnss/receiver_scripts.h"
#include "gnss/receiver_state.h"

namespace testing_support {
namespace {

using Wire = std::vector<std::string>;

TEST_F(ReceiverDialogTest, TheMenuCommandOpensTheDialog) {
    app::OnMenuCommand(40067, host);
    // The dialog is opened by the program and not by the fixture's open(), so it is looked up as
    // the host's top dialog.
    ui::headless::HeadlessDialog* d = host.top_dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->template_id(), 168);
    EXPECT_EQ(d->dialog_template()->caption, std::string("Configure LEA-M8T"));
    EXPECT_EQ(link.active_dialog(), d->id());
}

TEST_F(ReceiverDialogTest, ReturnSwitchesTheClockBackAndClosesOnTheSecondTick) {
    to_version_checked();
    ASSERT_EQ(link.rx_mode(), comm::kRxUbx);
    // The earlier traffic was already taken by to_version_checked(), so sent() below returns only
    // what Return caused. The receive mode goes back to text at once, while the dialog stays open
    // in its closing state.
    click(gnss::kRcvReturn);
    std::vector<Sent> out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, Sent::kRaw);
    EXPECT_EQ(out[0].bytes, "@@@@");
    EXPECT_EQ(link.rx_mode(), comm::kRxText);
    EXPECT_EQ(state(), gnss::RCV_CLOSING);
    tick();
    EXPECT_TRUE(is_open());
    // The first tick must leave the dialog open; the second ends it with result 1.
    tick();
    EXPECT_FALSE(is_open());
    EXPECT_EQ(host.result_of(opened_), 1);
}

TEST_F(ReceiverDialogTest, EscapeAndTheCloseBoxAreReturn) {
    for (bool escape : {true, false}) {
        to_version_checked();
        if (escape)
            host.press_escape(opened_);
        else
            host.press_close_box(opened_);
        EXPECT_EQ(link.last_text(), "@@@@");
        tick(2);
        EXPECT_FALSE(is_open());
        // The run belongs to the program object and outlives the dialog, so the second pass gets a
        // new program instead of the closing run left by the first.
        reset();
    }
}

TEST_F(ReceiverDialogTest, ReturnWithTheBoxUntickedLeavesThePassThroughOnAndClosesAtOnce) {
    // Ctrl at the start enables the service controls, which this test needs to untick the box.
    open_with_ctrl();
    tick(4);
    sent();
    click(gnss::kRcvBackToClock);
    ASSERT_FALSE(dlg().checked(gnss::kRcvBackToClock));
    click(gnss::kRcvReturn);
    // No tick is given before this check: with nothing to switch back, the dialog skips the
    // closing state, sends nothing and leaves the UBX mode as it was.
    EXPECT_FALSE(is_open());
    EXPECT_EQ(sent_wire(), none());
    EXPECT_EQ(link.rx_mode(), comm::kRxUbx);
}

TEST_F(ReceiverDialogTest, EnterStopsTheRunAndShowsTheSelector) {
    to_version_poll();
    click(gnss::kRcvScript3);
    enter();
    EXPECT_EQ(state(), gnss::RCV_IDLE);
    EXPECT_EQ(text(gnss::kRcvOtherFrame), "03");
    // The version poll was still unanswered when Enter stopped the run. Its line must stay the
    // last one in the history however many ticks follow.
    tick(10);
    EXPECT_EQ(bottom(), "swVERSION ?") << "the stopped wait has no time-out";
}

TEST_F(ReceiverDialogTest, TheAsciiBoxTogglesTheReceiveModeAndFollowsIt) {
    to_version_poll();
    // A ticked box means text mode and an unticked one UBX, the mode the version poll runs in; two
    // clicks therefore lead back to the start.
    click(gnss::kRcvAscii);
    EXPECT_EQ(link.rx_mode(), comm::kRxText);
    EXPECT_TRUE(dlg().checked(gnss::kRcvAscii));
    click(gnss::kRcvAscii);
    EXPECT_EQ(link.rx_mode(), comm::kRxUbx);
    EXPECT_FALSE(dlg().checked(gnss::kRcvAscii));
}

TEST_F(ReceiverDialogTest, FramesShowTheirClassAndIdInTheirFields) {
    to_version_poll();
    link.deliver_frame(0x01, 0x07, WithChecksum(std::string(92, '\0')));  // unrequested NAV-PVT
    EXPECT_EQ(text(gnss::kRcvOtherFrame), "01 07");
    EXPECT_EQ(bottom(), "swVERSION ?") << "an unrequested frame changes nothing else";
    EXPECT_EQ(run().errors + run().warnings, 0);
    // The awaited answer goes to the reply field, and the other field keeps the 01 07 of the frame
    // before it, so the two are updated independently.
    version_reply(Lea010Record());
    EXPECT_EQ(text(gnss::kRcvReplyFrame), "0A 04");
    EXPECT_EQ(text(gnss::kRcvOtherFrame), "01 07");
}

TEST_F(ReceiverDialogTest, AClearedHistoryLeavesItsFieldEmpty) {
    // The opening clears the history before its posted start runs.
    open(gnss::kReceiverConfigTemplate, gnss::ReceiverConfigDialog);
    // There is no pump() before this point, so the posted start has not yet added a line. Four
    // empty entries must show as an empty text.
    EXPECT_EQ(history(), (Wire{"", "", "", ""}));
    EXPECT_EQ(text(gnss::kRcvHistory), "");
}

TEST_F(ReceiverDialogTest, ANewDialogFindsTheRunWhereTheLastOneLeftIt) {
    to_version_checked();
    click(gnss::kRcvReturn);
    tick(2);
    ASSERT_FALSE(is_open());
    // The counter is read after the dialog has closed, which works because the run is kept by the
    // program.
    int steps = run().steps;
    // open() is used instead of open_dialog(), which would also pump the host and run the posted
    // start before the counter could be compared.
    open(gnss::kReceiverConfigTemplate, gnss::ReceiverConfigDialog);
    EXPECT_EQ(run().steps, steps) << "opening does not reset the counters";
    host.pump();
    EXPECT_EQ(run().steps, 0) << "the start it posts does";
}

}  // namespace
}  // namespace testing_support
