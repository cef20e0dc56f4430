// How a sequence that ends badly leaves the dialog: a wait that runs out or a send the port cut
// short gives back Read device and Return but not Update, stops the timer, turns the link's
// prompt switch off, and lets the dialog close. Which wait ends on which tick with which text
// is the engine's (tests/unit/update_engine_test.cpp); here a few waits stand for all.
#include "dialogs/update_fixture.h"

namespace testing_support {
namespace {

struct EndCase {
    const char* name;
    void (*drive)(UpdateDialogTest&);
    int limit;  // the tick on which the wait ends
    const char* message;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

using T = UpdateDialogTest;
const EndCase kEnds[] = {
    {"ReadIdWithCtrl", [](T& t) { t.to_read_id_with_ctrl(); }, 11, "ID1 time out error"},
    {"Erasing", [](T& t) { t.to_erasing(); }, 51, "ERASED time out error"},
    {"SendingLaterPrompt", [](T& t) { t.to_sending_after_prompts(); }, 11, "AST time out error"},
    {"Mas22", [](T& t) { t.to_copy(4, true); }, 11, "MAS22 time out error"},
};

class UpdateEndTest : public UpdateDialogTest, public ::testing::WithParamInterface<EndCase> {
protected:
    void expect_ended_controls() {
        EXPECT_EQ(link.prompt_switch(), 0);
        EXPECT_FALSE(dlg().timer_running(1));
        EXPECT_TRUE(dlg().enabled(update::kUpdReadDevice));
        EXPECT_TRUE(dlg().enabled(update::kUpdReturn));
        EXPECT_FALSE(dlg().enabled(update::kUpdUpdate));
        EXPECT_EQ(sent(), Wire{});
    }
};

TEST_P(UpdateEndTest, AWaitThatRunsOutGivesTheOperatorReadDeviceAndReturn) {
    const EndCase& c = GetParam();
    c.drive(*this);
    sent();
    tick(c.limit - 1);
    EXPECT_TRUE(dlg().timer_running(1));
    tick();
    EXPECT_EQ(status(), c.message);
    expect_ended_controls();

    // What the clock says late changes nothing, and no prompt takes a line.
    line("Erased");
    line(kMenu);
    line("3A");
    host.post(opened_, ui::Message{ui::kPromptReceived, 0, 0, {}});
    host.pump();
    EXPECT_EQ(sent(), Wire{});
    EXPECT_EQ(status(), c.message);

    click(update::kUpdReturn);
    EXPECT_FALSE(is_open());
}

TEST_P(UpdateEndTest, ASendCutShortEndsTheSequenceAtOnce) {
    const EndCase& c = GetParam();
    c.drive(*this);
    sent();
    host.post(opened_, ui::Message{ui::kSendCut, 37, 74, "/dev/ttyUSB0"});
    host.pump();
    EXPECT_EQ(status(), "Send cut short: 37 of 74 bytes written");
    EXPECT_TRUE(engine().outcome().send_cut);
    expect_ended_controls();
    click(update::kUpdReturn);
    EXPECT_FALSE(is_open());
}

INSTANTIATE_TEST_SUITE_P(SomeWaits, UpdateEndTest, ::testing::ValuesIn(kEnds),
                         [](const auto& info) { return std::string(info.param.name); });

// The engine lives as long as the dialog: the next opening starts afresh, while the image walk
// is the program's and goes on from where it stopped until a programming run rewinds it.
TEST_F(UpdateDialogTest, EachOpeningHasAnEngineOfItsOwnAndTheProgramKeepsTheWalk) {
    to_sending();
    tick(11);
    ASSERT_EQ(status(), "AST time out error");
    EXPECT_EQ(engine().outcome().kind, update::UpdOutcomeKind::kFailed);
    const update::SrecWalk walked = update::ProgramSrecWalk(host);
    ASSERT_GT(walked.srec_cursor, 0u);
    click(update::kUpdReturn);
    ASSERT_FALSE(is_open());
    open_dialog();
    EXPECT_EQ(state(), update::UPD_READ_ID);
    EXPECT_EQ(engine().outcome().kind, update::UpdOutcomeKind::kNone);
    EXPECT_EQ(text(update::kUpdTrace), "");
    EXPECT_EQ(update::ProgramSrecWalk(host).srec_cursor, walked.srec_cursor);
    EXPECT_EQ(update::ProgramSrecWalk(host).srec_line, walked.srec_line);
}

}  // namespace
}  // namespace testing_support
