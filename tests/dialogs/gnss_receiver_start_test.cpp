// The receiver configuration dialog opening and starting, as far as its controls go: the boxes
// as they open, the script's radio buttons read at Start, and Ctrl at the start.
#include "dialogs/gnss_fixture.h"

namespace testing_support {
namespace {

using Wire = std::vector<std::string>;

// The ticks are checked apart from the enabled state, because a box can open ticked and still be
// out of the operator's reach.
TEST_F(ReceiverDialogTest, OpensWithTheBoxesSetAndTheFirstScriptChosen) {
    open_dialog();
    EXPECT_EQ(link.active_dialog(), opened_);
    EXPECT_TRUE(dlg().checked(gnss::kRcvScript1));
    EXPECT_FALSE(dlg().checked(gnss::kRcvStopOnWarning));
    EXPECT_TRUE(dlg().checked(gnss::kRcvStopOnError));
    EXPECT_TRUE(dlg().checked(gnss::kRcvSaveInFlash));
    EXPECT_TRUE(dlg().checked(gnss::kRcvBackToClock));
    EXPECT_TRUE(dlg().checked(gnss::kRcvAscii));
    // Save in flash and back to clock are both ticked above yet disabled here, so the operator
    // sees these settings but cannot change them. Opening with Ctrl enables the same four
    // controls.
    for (int c :
         {gnss::kRcvSaveInFlash, gnss::kRcvBackToClock, gnss::kRcvStopGnss, gnss::kRcvStartGnss})
        EXPECT_FALSE(dlg().enabled(c)) << c;
    for (int c : {gnss::kRcvScript4, gnss::kRcvScript5, gnss::kRcvScript6, gnss::kRcvScript7})
        EXPECT_FALSE(dlg().visible(c)) << c;
    EXPECT_EQ(text(gnss::kRcvSteps), "Steps: 0");
    EXPECT_EQ(text(gnss::kRcvErrors), "Errors: 0");
    EXPECT_EQ(text(gnss::kRcvWarnings), "Warnings: 0");
    EXPECT_EQ(text(gnss::kRcvExpectedSw), "EXT CORE 3.01 (111141)");
    EXPECT_TRUE(dlg().timer_running(gnss::RCV_TIMER));
}

TEST_F(ReceiverDialogTest, TheChosenScriptIsLoadedAtTheStart) {
    open_dialog();
    click(gnss::kRcvScript2);
    EXPECT_TRUE(dlg().checked(gnss::kRcvScript2));
    EXPECT_FALSE(dlg().checked(gnss::kRcvScript1)) << "one group of radio buttons";
    click(gnss::kRcvStart);
    // Start puts only these two lines on the wire. The script's first message shows up later,
    // after the version reply, Continue and a datum.
    EXPECT_EQ(sent_wire(), (Wire{"@@@@\r\n", "@@@@\r\n"}));
    tick(4);
    sent();
    // A substring search, so the rest of the field's text may change without breaking this check.
    EXPECT_NE(text(gnss::kRcvExpectedExt).find("FIS=0xC22536 (100111)"), std::string::npos);
    version_reply(Lea010Record());
    click(gnss::kRcvContinue);
    datum(0);
    // The first message tells which script was loaded, which proves that the radio button chosen
    // before Start was the one read.
    EXPECT_EQ(bottom(), "CFG-MSG") << "script 2 sends the messages first";
}

TEST_F(ReceiverDialogTest, CtrlAtTheStartOpensTheServiceControlsUntilTheDialogCloses) {
    open_with_ctrl();
    for (int c :
         {gnss::kRcvStopGnss, gnss::kRcvStartGnss, gnss::kRcvSaveInFlash, gnss::kRcvBackToClock})
        EXPECT_TRUE(dlg().enabled(c)) << c;
    // A plain click must not disable the controls again: it is Ctrl at opening that counts, not
    // Ctrl at each click.
    click(gnss::kRcvStart);  // without Ctrl
    EXPECT_TRUE(dlg().enabled(gnss::kRcvStopGnss));
}

}  // namespace
}  // namespace testing_support
