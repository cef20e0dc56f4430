// The receiver run's start as a conversation: the switch into pass-through on its ticks, the
// version poll, the version checks and their verdicts, the version time-out, and CONTINUE or
// Repeat pressed before the version check is made.
#include "unit/gnss_receiver_engine_fixture.h"

namespace testing_support {
namespace {

using Wire = std::vector<std::string>;
// Sync B5 62, class 0A, id 04, length 0, then the checksum, two running sums over the four bytes
// before it: the first goes 0A, 0E, 0E, 0E, the second 0A, 18, 26, 34.
const std::string kMonVerPoll = Frame({0xB5, 0x62, 0x0A, 0x04, 0x00, 0x00, 0x0E, 0x34});

// Each command takes two ticks: the first goes out on opening, "@@@@GPS" on tick 2 and the poll on
// tick 4. The idle ticks 1 and 3 are checked too, so a command sent one tick early fails here.
TEST_F(ReceiverEngineTest, TheStartLeavesAndEntersPassThroughThenPollsTheVersion) {
    open_run();
    EXPECT_EQ(sent_wire(), (Wire{"@@@@\r\n"}));
    EXPECT_EQ(state(), gnss::RCV_LEAVE_CLOCK);
    tick();
    EXPECT_EQ(sent_wire(), none());
    tick();
    EXPECT_EQ(sent_wire(), (Wire{"@@@@GPS\r\n"}));
    EXPECT_EQ(state(), gnss::RCV_ENTER_GNSS);
    EXPECT_EQ(link.rx_mode(), comm::kRxText) << "both clock commands go out as text";
    tick();
    EXPECT_EQ(sent_wire(), none());
    tick();
    // Takes the whole record and not just its bytes, because the kind and the reply filter are
    // checked too. Reading what was sent also empties it, so it can be taken only once per step.
    std::vector<Sent> poll = sent();
    ASSERT_EQ(poll.size(), 1u);
    EXPECT_EQ(poll[0].kind, Sent::kFrame);
    EXPECT_EQ(poll[0].bytes, kMonVerPoll);
    EXPECT_EQ(poll[0].filter.cls, 0x0A);
    EXPECT_EQ(poll[0].filter.id_a, 0x04);
    EXPECT_EQ(poll[0].filter.id_b, 0x04);
    // The poll is binary, so the link has left the text mode it was in for the clock commands.
    EXPECT_EQ(link.rx_mode(), comm::kRxUbx);
    EXPECT_FALSE(dlg().checked(gnss::kRcvAscii));
    EXPECT_EQ(state(), gnss::RCV_AWAIT_VERSION);
    EXPECT_EQ(bottom(), "swVERSION ?");
    EXPECT_EQ(text(gnss::kRcvSteps), "Steps: 1");
    EXPECT_EQ(text(gnss::kRcvExpectedHw), "00080000");
    EXPECT_EQ(text(gnss::kRcvExpectedExt),
              "ROM BASE 2.01 (75331)\r\nFWVER=TIM 1.10\r\nPROTVER=22.00\r\nMOD=LEA-M8T-0\r\n"
              "FIS=0xEF4015 (100111)\r\nGPS;GLO;GAL;BDS\r\nSBAS;IMES;QZSS");
}

// This is the reference case: the reply equals what script 1 expects, and the run still stops for
// the operator, since neither CONTINUE nor Repeat was pressed.
TEST_F(ReceiverEngineTest, AMatchingRecordPassesAllThreeChecksAndTheRunWaits) {
    to_version_poll();
    version_reply(Lea010Record());
    EXPECT_EQ(history(), (Wire{"", "swVERSION ? PASS", "hwVERSION ? PASS", "Extension ? PASS"}));
    EXPECT_EQ(text(gnss::kRcvDeviceSw), "EXT CORE 3.01 (111141)");
    EXPECT_EQ(text(gnss::kRcvDeviceHw), "00080000");
    EXPECT_EQ(text(gnss::kRcvDeviceExt), text(gnss::kRcvExpectedExt));
    EXPECT_EQ(text(gnss::kRcvReplyFrame), "0A 04");
    EXPECT_EQ(text(gnss::kRcvErrors), "Errors: 0");
    // Run controls: the script choice is locked, the run buttons and both tests are offered.
    EXPECT_TRUE(run_buttons_enabled());
    EXPECT_TRUE(dlg().enabled(gnss::kRcvStart));
    EXPECT_TRUE(dlg().enabled(gnss::kRcvTestClock));
    EXPECT_FALSE(dlg().enabled(gnss::kRcvScript1));
    EXPECT_EQ(state(), gnss::RCV_AWAIT_VERSION);
    // An unanswered poll times out on its fourth tick, so twenty ticks would bring out a timer
    // that the reply had not stopped.
    tick(20);
    EXPECT_EQ(sent_wire(), none()) << "without CONTINUE nothing more goes out";
    EXPECT_EQ(bottom(), "Extension ? PASS") << "no time-out after the reply";
}

// One reply and what it must lead to. The record holds the raw payload bytes; sw, hw and ext are
// the endings of the three history lines, each with its leading blank. A software or hardware
// mismatch counts as an error, an extension mismatch as a warning.
struct VersionCase {
    const char* name;
    std::string record;
    const char* sw;
    const char* hw;
    const char* ext;
    int errors, warnings;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of dumping the object's bytes.
void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }

class ReceiverVersionCheck : public ReceiverEngineTest,
                             public ::testing::WithParamInterface<VersionCase> {};

TEST_P(ReceiverVersionCheck, GivesEachFieldItsVerdict) {
    const VersionCase& c = GetParam();
    to_version_poll();
    version_reply(c.record);
    // The first history line is empty, so the verdicts stand at indices 1 to 3. All three lines
    // are expected in every case: a failed check does not end the checking.
    EXPECT_EQ(history(),
              (Wire{"", std::string("swVERSION ?") + c.sw, std::string("hwVERSION ?") + c.hw,
                    std::string("Extension ?") + c.ext}));
    EXPECT_EQ(run().errors, c.errors);
    EXPECT_EQ(run().warnings, c.warnings);
    EXPECT_EQ(text(gnss::kRcvErrors), "Errors: " + std::to_string(c.errors));
    EXPECT_EQ(text(gnss::kRcvWarnings), "Warnings: " + std::to_string(c.warnings));
    EXPECT_TRUE(run_buttons_enabled()) << "the run waits for the operator";
    EXPECT_EQ(sent_wire(), none());
}

// The three helpers below replace one field of the matching record and leave the others in place:
// software at bytes 0 to 29, hardware at 30 to 39, extensions of 30 bytes each from 40 on. The
// padding keeps the later fields at their offsets.
std::string WithSoftware(const std::string& sw) {
    std::string r = Lea010Record();
    return ZeroPadded(sw, 30) + r.substr(30);
}
std::string WithHardware(const std::string& hw) {
    std::string r = Lea010Record();
    return r.substr(0, 30) + ZeroPadded(hw, 10) + r.substr(40);
}
// The offset must be the start of an extension: 40 is the first, 70 the second. With an offset
// that puts the field's end behind the record, substr throws std::out_of_range.
std::string WithExtension(std::size_t offset, const std::string& e) {
    std::string r = Lea010Record();
    return r.substr(0, offset) + ZeroPadded(e, 30) + r.substr(offset + 30);
}

// The short replies follow from the field offsets: 30 bytes end just where the hardware field
// begins, so software passes, hardware gives the one error and the extension the one warning. An
// empty reply fails software as well, which makes two errors.
INSTANTIATE_TEST_SUITE_P(
    Records, ReceiverVersionCheck,
    ::testing::Values(
        VersionCase{"SoftwareDiffers", WithSoftware("EXT CORE 3.02 (111141)"), " ERROR", " PASS",
                    " PASS", 1, 0},
        VersionCase{"SoftwareDiffersInCase", WithSoftware("ext core 3.01 (111141)"), " ERROR",
                    " PASS", " PASS", 1, 0},
        VersionCase{"HardwareDiffers", WithHardware("00090000"), " PASS", " ERROR", " PASS", 1, 0},
        VersionCase{"FirstExtensionDiffers", WithExtension(40, "ROM BASE 2.02 (75331)"), " PASS",
                    " PASS", " WARNING", 0, 1},
        VersionCase{"OnlyTheFirstExtensionIsCompared", WithExtension(70, "FWVER=TIM 9.99"), " PASS",
                    " PASS", " PASS", 0, 0},
        VersionCase{"TheOtherVariant",
                    VersionPayload("2.30 (93796)", "00080000",
                                   {"2.01 (75331)", "PROTVER 17.00", "FIS 0xEF4015 (79189)",
                                    "MOD LEA-M8T-0", "TIM RAW 1.02", "GPS;SBAS;GLO;BDS;IMES;QZSS"}),
                    " ERROR", " PASS", " WARNING", 1, 1},
        // Replies too short to hold a field fail that field's check.
        VersionCase{"OnlyTheSoftwareVersion", ZeroPadded("EXT CORE 3.01 (111141)", 30), " PASS",
                    " ERROR", " WARNING", 1, 1},
        VersionCase{"AnEmptyReply", "", " ERROR", " ERROR", " WARNING", 2, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceiverEngineTest, TheTestScriptAgainstTheStandardReceiverGivesTwoErrorsAndAWarning) {
    open_run();
    // The test script's button is hidden: it is chosen as a service setting would choose it.
    set_checked(gnss::kRcvScript1, false);
    // The other script's box is cleared by hand first, so that just one choice is set when Start
    // is clicked.
    set_checked(gnss::kRcvScript4, true);
    click(gnss::kRcvStart);
    // Four ticks lead from Start to the poll. What went out on the way is dropped, so that the
    // last check sees only what follows the reply.
    tick(4);
    sent();
    // Shows that Start took script 4. The expected text differs from the receiver's in a single
    // letter, DORE against CORE, which is enough for an error.
    EXPECT_EQ(text(gnss::kRcvExpectedSw), "EXT DORE 3.01 (111141)");
    version_reply(Lea010Record());
    EXPECT_EQ(history(),
              (Wire{"", "swVERSION ? ERROR", "hwVERSION ? ERROR", "Extension ? WARNING"}));
    EXPECT_EQ(text(gnss::kRcvErrors), "Errors: 2");
    EXPECT_EQ(text(gnss::kRcvWarnings), "Warnings: 1");
    EXPECT_TRUE(run_buttons_enabled());
    EXPECT_EQ(sent_wire(), none());
}

// The first reply is complete and passes; the second holds the software field alone. If the first
// one's bytes were still in the record, hardware and extension would pass again.
TEST_F(ReceiverEngineTest, AShortReplyIsNotJudgedWithTheBytesOfAnEarlierOne) {
    to_version_checked();
    click(gnss::kRcvRepeat);  // polls again
    ASSERT_EQ(sent_wire(), (Wire{kMonVerPoll}));
    version_reply(ZeroPadded("EXT CORE 3.01 (111141)", 30));
    // Indices 2 and 3 must hold the new round's lines, where the first reply had left PASS.
    EXPECT_EQ(history()[2], "hwVERSION ? ERROR");
    EXPECT_EQ(history()[3], "Extension ? WARNING");
    EXPECT_EQ(text(gnss::kRcvDeviceHw), "") << "nothing of the earlier reply is shown";
    EXPECT_EQ(text(gnss::kRcvDeviceExt), "");
}

// The second reply carries a software version that would be an error if it were judged, so an
// unchanged history and a count of 0 show that it was not.
TEST_F(ReceiverEngineTest, ASecondVersionReplyGivesNoSecondVerdict) {
    to_version_checked();
    version_reply(WithSoftware("OTHER"));
    EXPECT_EQ(history(), (Wire{"", "swVERSION ? PASS", "hwVERSION ? PASS", "Extension ? PASS"}));
    EXPECT_EQ(run().errors, 0);
}

// Ticks are counted from the poll. The time-out line and the release of the controls are two
// separate steps, with RCV_REENABLE between them for one tick.
TEST_F(ReceiverEngineTest, AnUnansweredPollTimesOutOnTheFourthTickAndOffersTheChoiceOnTheFifth) {
    to_version_poll();
    tick(3);
    EXPECT_EQ(bottom(), "swVERSION ?");
    tick();
    EXPECT_EQ(bottom(), "swVERSION ? TIMEOUT ERROR_I");
    EXPECT_EQ(text(gnss::kRcvErrors), "Errors: 0") << "the version time-out is not counted";
    EXPECT_EQ(state(), gnss::RCV_REENABLE);
    tick();
    EXPECT_EQ(state(), gnss::RCV_IDLE);
    for (int c : {gnss::kRcvScript1, gnss::kRcvScript2, gnss::kRcvScript3, gnss::kRcvTestClock,
                  gnss::kRcvStart})
        EXPECT_TRUE(dlg().enabled(c)) << c;
    EXPECT_TRUE(run_buttons_disabled());
    EXPECT_EQ(sent_wire(), none());
    // The run is idle by now, so even a matching record must leave the time-out line standing.
    version_reply(Lea010Record());
    EXPECT_EQ(bottom(), "swVERSION ? TIMEOUT ERROR_I") << "a late reply is not judged";
}

// The port is closed before the run opens, because opening already sends the first command. Eight
// ticks are the four up to the poll and the four up to its time-out; the state walk does not
// depend on anything having been sent.
TEST_F(ReceiverEngineTest, WithThePortClosedTheStartStillWalksToTheVersionTimeOut) {
    link.set_port_open(false);
    open_run();
    tick(8);
    EXPECT_TRUE(link.sent().empty());
    EXPECT_EQ(bottom(), "swVERSION ? TIMEOUT ERROR_I");
}

// CONTINUE pressed this early sends nothing by itself but is remembered: once the version passes,
// the datum poll goes out on the reply, with no further click or tick.
TEST_F(ReceiverEngineTest, ContinueDuringTheSwitchRunsStraightThroughAPassedVersionCheck) {
    open_run();
    click(gnss::kRcvContinue);
    tick(4);
    sent();
    version_reply(Lea010Record());
    std::vector<Sent> out = sent();
    ASSERT_EQ(out.size(), 1u);
    // The datum poll has an empty payload; its checksum sums over 06 06 00 00 run 06, 0C, 0C, 0C
    // and 06, 12, 1E, 2A.
    EXPECT_EQ(out[0].bytes, Frame({0xB5, 0x62, 0x06, 0x06, 0x00, 0x00, 0x0C, 0x2A}));
    EXPECT_EQ(out[0].filter.cls, 0x06);
    EXPECT_EQ(out[0].filter.id_a, 0x06);
    EXPECT_EQ(out[0].filter.id_b, 0x06);
    EXPECT_EQ(bottom(), "DATUM ?");
    EXPECT_EQ(text(gnss::kRcvSteps), "Steps: 2");
}

// The same early CONTINUE as in the test before, but a hardware error holds the run back: no datum
// poll goes out and the operator gets the run buttons.
TEST_F(ReceiverEngineTest, ContinueDuringTheSwitchPausesAfterAVersionError) {
    open_run();
    click(gnss::kRcvContinue);
    tick(4);
    sent();
    version_reply(WithHardware("00090000"));
    EXPECT_EQ(sent_wire(), none());
    EXPECT_EQ(history()[2], "hwVERSION ? ERROR");
    EXPECT_EQ(history()[3], "Extension ? PASS") << "the remaining checks are still made";
    EXPECT_TRUE(run_buttons_enabled());
}

TEST_F(ReceiverEngineTest, StopOnWarningWithoutAutoRunOffersTheRunControls) {
    open_run();
    click(gnss::kRcvStopOnWarning);
    click(gnss::kRcvRepeat);  // takes the boxes; the version step is posted in state 1070 only
    tick(4);
    sent();
    // Asserted first, since the checks below would say nothing about stopping on a warning if the
    // box had not been taken.
    ASSERT_TRUE(run().stop_on_warning);
    version_reply(WithExtension(40, "ROM BASE 2.02 (75331)"));
    EXPECT_EQ(bottom(), "Extension ? WARNING");
    EXPECT_TRUE(run_buttons_enabled());
    EXPECT_FALSE(dlg().enabled(gnss::kRcvScript1));
    EXPECT_EQ(sent_wire(), none());
}

// CONTINUE here skips the version check without a verdict. The version reply that then arrives is
// shown in the field for other frames and leaves the datum question open, as the run now waits for
// class 06.
TEST_F(ReceiverEngineTest, ContinueInTheVersionWaitGoesToTheDatumAndALateVersionOnlyShows) {
    to_version_poll();
    click(gnss::kRcvContinue);
    std::vector<Sent> out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].filter.cls, 0x06);
    EXPECT_EQ(state(), gnss::RCV_AWAIT_DATUM);
    version_reply(Lea010Record());
    EXPECT_EQ(text(gnss::kRcvOtherFrame), "0A 04");
    EXPECT_EQ(bottom(), "DATUM ?");
}

}  // namespace
}  // namespace testing_support
