// Every wait of the update ends on its own tick with its own message: one tick earlier the
// dialog still waits, on the limit it becomes idle, sends nothing more, turns the prompt switch
// off, offers Read device and Return but not Update, and closes normally.
#include "dialogs/update_fixture.h"

namespace testing_support {
namespace {

struct TimeOutCase {
    const char* name;
    void (*drive)(UpdateDialogTest&);
    int state;
    int limit;  // the tick on which the wait ends
    const char* message;
};

void PrintTo(const TimeOutCase& c, std::ostream* os) { *os << c.name; }

class UpdateTimeOutTest : public UpdateDialogTest,
                          public ::testing::WithParamInterface<TimeOutCase> {};

TEST_P(UpdateTimeOutTest, TheWaitEndsOnItsOwnTickWithItsOwnMessage) {
    const TimeOutCase& c = GetParam();
    c.drive(*this);
    ASSERT_EQ(state(), c.state);
    std::string waiting = status();

    tick(c.limit - 1);
    EXPECT_EQ(state(), c.state) << "one tick before the limit the dialog still waits";
    EXPECT_EQ(status(), waiting);

    tick();
    EXPECT_EQ(status(), c.message);
    EXPECT_EQ(state(), update::UPD_IDLE);
    EXPECT_EQ(sent(), Wire{}) << "nothing is sent on a time-out";
    EXPECT_EQ(link.prompt_switch(), 0);
    EXPECT_FALSE(dlg().timer_running(1));
    EXPECT_TRUE(dlg().enabled(update::kUpdReadDevice));
    EXPECT_TRUE(dlg().enabled(update::kUpdReturn));
    EXPECT_FALSE(dlg().enabled(update::kUpdUpdate));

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

using T = UpdateDialogTest;
const TimeOutCase kTimeOuts[] = {
    {"ReadId", [](T& t) { t.to_read_id(); }, update::UPD_READ_ID, 11, "ID1 time out error"},
    {"WaitLoader", [](T& t) { t.to_wait_loader(); }, update::UPD_WAIT_LOADER, 11,
     "WJOR1 time out error"},
    {"WaitMenu1", [](T& t) { t.to_wait_menu1(); }, update::UPD_WAIT_MENU1, 11,
     "EP1 time out error"},
    {"Erasing", [](T& t) { t.to_erasing(); }, update::UPD_ERASING, 51, "ERASED time out error"},
    {"WaitMenu2", [](T& t) { t.to_wait_menu2(); }, update::UPD_WAIT_MENU2, 11,
     "EP2 time out error"},
    {"SendingFirstPrompt", [](T& t) { t.to_sending(); }, update::UPD_SENDING, 11,
     "AST time out error"},
    {"SendingLaterPrompt", [](T& t) { t.to_sending_after_prompts(); }, update::UPD_SENDING, 11,
     "AST time out error"},
    {"WaitMenu3", [](T& t) { t.to_wait_menu3(); }, update::UPD_WAIT_MENU3, 11,
     "EP3 time out error"},
    {"ReadNewId", [](T& t) { t.to_read_new_id(); }, update::UPD_READ_NEW_ID, 11,
     "ID2 time out error"},
    {"Maf05", [](T& t) { t.to_copy(0, false); }, update::UPD_COPY_READ_05, 11,
     "MAF05 time out error"},
    {"Mas05", [](T& t) { t.to_copy(0, true); }, update::UPD_COPY_STORE_05, 11,
     "MAS05 time out error"},
    {"Maf0E", [](T& t) { t.to_copy(1, false); }, update::UPD_COPY_READ_0E, 11,
     "MAF0E time out error"},
    {"Mas0E", [](T& t) { t.to_copy(1, true); }, update::UPD_COPY_STORE_0E, 11,
     "MAS0E time out error"},
    {"Maf20", [](T& t) { t.to_copy(2, false); }, update::UPD_COPY_READ_20, 11,
     "MAF20 time out error"},
    {"Mas20", [](T& t) { t.to_copy(2, true); }, update::UPD_COPY_STORE_20, 11,
     "MAS20 time out error"},
    {"Maf21", [](T& t) { t.to_copy(3, false); }, update::UPD_COPY_READ_21, 11,
     "MAF21 time out error"},
    {"Mas21", [](T& t) { t.to_copy(3, true); }, update::UPD_COPY_STORE_21, 11,
     "MAS21 time out error"},
    {"Maf22", [](T& t) { t.to_copy(4, false); }, update::UPD_COPY_READ_22, 11,
     "MAF22 time out error"},
    {"Mas22", [](T& t) { t.to_copy(4, true); }, update::UPD_COPY_STORE_22, 11,
     "MAS22 time out error"},
};
INSTANTIATE_TEST_SUITE_P(EveryWait, UpdateTimeOutTest, ::testing::ValuesIn(kTimeOuts),
                         [](const auto& info) { return std::string(info.param.name); });

// The waits for one particular text: a line that is not it is no progress, and the limit still
// counts from the step before (the waits that take any line are left out).
class UpdateNoiseTest : public UpdateDialogTest,
                        public ::testing::WithParamInterface<TimeOutCase> {};

TEST_P(UpdateNoiseTest, ALineThatIsNotTheAwaitedOneDoesNotStartTheLimitAfresh) {
    const TimeOutCase& c = GetParam();
    c.drive(*this);
    tick(c.limit - 1);
    line("noise from the line");
    EXPECT_EQ(state(), c.state);
    tick();
    EXPECT_EQ(status(), c.message);
    EXPECT_EQ(sent(), Wire{});
}

bool WaitsForOneText(const TimeOutCase& c) {
    for (const char* any : {"ReadId", "WaitLoader", "ReadNewId"})
        if (std::string(c.name) == any) return false;
    return true;
}

std::vector<TimeOutCase> OneTextWaits() {
    std::vector<TimeOutCase> out;
    for (const TimeOutCase& c : kTimeOuts)
        if (WaitsForOneText(c)) out.push_back(c);
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryWaitForOneText, UpdateNoiseTest, ::testing::ValuesIn(OneTextWaits()),
                         [](const auto& info) { return std::string(info.param.name); });

// A send that the port took only part of ends every wait at once, as a time-out would, with
// the counts in the status; the run keeps whether the boot loader was told to erase and
// whether a new image was started, for the verdict.
class UpdateSendCutTest : public UpdateDialogTest,
                          public ::testing::WithParamInterface<TimeOutCase> {};

TEST_P(UpdateSendCutTest, ASendCutShortEndsTheWaitAtOnce) {
    const TimeOutCase& c = GetParam();
    c.drive(*this);
    const int waited_in = state();
    host.post(opened_, ui::Message{ui::kSendCut, 37, 74, "/dev/ttyUSB0"});
    host.pump();
    EXPECT_EQ(status(), "Send cut short: 37 of 74 bytes written");
    EXPECT_EQ(state(), update::UPD_IDLE);
    EXPECT_TRUE(update::update_run().send_cut);
    EXPECT_EQ(sent(), Wire{});
    EXPECT_EQ(link.prompt_switch(), 0);
    EXPECT_FALSE(dlg().timer_running(1));
    EXPECT_TRUE(dlg().enabled(update::kUpdReadDevice));
    EXPECT_TRUE(dlg().enabled(update::kUpdReturn));
    EXPECT_FALSE(dlg().enabled(update::kUpdUpdate));
    const bool after_start =
        waited_in == update::UPD_READ_NEW_ID || waited_in >= update::UPD_COPY_READ_05;
    const bool after_erase =
        after_start || (waited_in >= update::UPD_ERASING && waited_in <= update::UPD_WAIT_MENU3);
    EXPECT_EQ(update::update_run().erase_sent, after_erase);
    EXPECT_EQ(update::update_run().start_sent, after_start);

    // Once idle, a further cut changes nothing.
    host.post(opened_, ui::Message{ui::kSendCut, 1, 2, "/dev/ttyUSB0"});
    host.pump();
    EXPECT_EQ(status(), "Send cut short: 37 of 74 bytes written");
    click(update::kUpdReturn);
    EXPECT_FALSE(is_open());
}

INSTANTIATE_TEST_SUITE_P(EveryWait, UpdateSendCutTest, ::testing::ValuesIn(kTimeOuts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateDialogTest, ErasedOnThe51stTickIsTooLate) {
    to_erasing();
    tick(51);
    line("Erased");
    EXPECT_EQ(status(), "ERASED time out error");
    EXPECT_EQ(state(), update::UPD_IDLE);
}

TEST_F(UpdateDialogTest, ErasedOnThe50thTickIsInTime) {
    to_erasing();
    tick(50);
    line("Erased");
    EXPECT_EQ(state(), update::UPD_WAIT_MENU2);
}

TEST_F(UpdateDialogTest, EachPromptStartsTheProgrammingLimitAfresh) {
    to_sending();
    for (int i = 0; i < 20; ++i) {
        tick(10);
        prompt();
    }
    EXPECT_EQ(state(), update::UPD_SENDING);
    EXPECT_EQ(text(update::kUpdTrace), "21");
}

}  // namespace
}  // namespace testing_support
