// The receiver run's other conversations: the switch back and the clock's answer to it, Test
// Pelta, the four history lines, CFG-RST, Reset CFG, Test box with Send, and the service
// commands to the clock.
#include <optional>

#include "gnss/receiver_scripts.h"
#include "unit/gnss_receiver_engine_fixture.h"

namespace testing_support {
namespace {

using Wire = std::vector<std::string>;

TEST_F(ReceiverEngineTest, TheRunKeepsTheClocksFirstLineAfterTheSwitchBack) {
    to_version_checked();
    line("before");
    EXPECT_FALSE(run().switch_back_sent);
    click(gnss::kRcvReturn);
    EXPECT_TRUE(run().switch_back_sent);
    EXPECT_EQ(run().switch_back_answer, "");
    // What a receiver still passed through sends is no answer of the clock's.
    line("$GPTXT,01,01,02,ANTSTATUS=OK*3B");
    line(std::string("\xB5\x62\x01\x20\x10", 5));
    line("");
    EXPECT_EQ(gnss::SwitchBackOutcome(run()), gnss::SwitchBack::kUnanswered);
    line("OK");
    line("later");
    EXPECT_EQ(run().switch_back_answer, "OK");
    EXPECT_EQ(gnss::SwitchBackOutcome(run()), gnss::SwitchBack::kAnswered);
    tick(2);
    EXPECT_FALSE(is_open());
    reset();

    // With the port closed nothing goes to the clock, and the run knows it.
    to_version_checked();
    link.set_port_open(false);
    click(gnss::kRcvReturn);
    EXPECT_FALSE(run().switch_back_sent);
    EXPECT_EQ(gnss::SwitchBackOutcome(run()), gnss::SwitchBack::kNotSent);
}

// The clock's answer in a line after the switch back: the printable text that ends it.
TEST(SwitchBackAnswer, IsThePrintableEndOfTheLineAndNeverAReceiversSentence) {
    struct Case {
        std::string line;
        std::optional<std::string> answer;
    };
    const Case cases[] = {
        {"Pelta", "Pelta"},
        {"OK", "OK"},
        {std::string("\xB5\x62\x01\x20\x10\x00\x93Pelta", 12), "Pelta"},  // a frame's tail
        {"", std::nullopt},
        {"K", std::nullopt},  // one printable byte before a CR inside a frame proves nothing
        {"$GPGGA,120000.00,,,,,0,00,99.99,,,,,,*63", std::nullopt},
        // A sentence after the printable bytes of a frame, and the tails of sentences begun
        // while the link still read frames.
        {")R$GNZDA,000617.00,02,01,2027,00,00*7C", std::nullopt},
        {"00,02,01,2027,00,00*7c", std::nullopt},
        {"7C", std::nullopt},
        {"Pelta*", "Pelta*"},
        {std::string("Pelta\x01", 6), std::nullopt},  // the line ends in a frame's bytes
        {"\xC4\xD6", std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<std::string_view> got = gnss::SwitchBackAnswer(c.line);
        EXPECT_EQ(got ? std::optional<std::string>(std::string(*got)) : std::nullopt, c.answer)
            << c.line;
    }
}

TEST_F(ReceiverEngineTest, TestPeltaLeavesPassThroughAsksForTheIdAndShowsTheAnswer) {
    to_version_checked();
    click(gnss::kRcvTestClock);
    EXPECT_EQ(link.rx_mode(), comm::kRxText);
    EXPECT_EQ(sent_wire(), (Wire{"@@@@\r\n"}));
    tick();
    EXPECT_EQ(sent_wire(), none());
    tick();
    EXPECT_EQ(sent_wire(), (Wire{"ID\r\n"}));
    EXPECT_EQ(text(gnss::kRcvDiagnostic), "ISTEST1");
    line("QENDYV-002/00/2.10 2017-06-19");
    EXPECT_EQ(bottom(), "QENDYV-002/00/2.10 2017-06-19");
    tick();
    EXPECT_FALSE(dlg().enabled(gnss::kRcvScript1));
    tick();
    EXPECT_TRUE(dlg().enabled(gnss::kRcvScript1));
    EXPECT_TRUE(dlg().enabled(gnss::kRcvStart));
    EXPECT_TRUE(run_buttons_disabled());
    EXPECT_EQ(state(), gnss::RCV_IDLE);
}

TEST_F(ReceiverEngineTest, TheHistoryKeepsFourLinesCutsNewOnesAndDropsATooLongVerdict) {
    open_run();
    for (const char* text : {"one", "two", "three", "four", "five"}) line(text);
    EXPECT_EQ(history(), (Wire{"two", "three", "four", "five"}));
    EXPECT_EQ(text(gnss::kRcvHistory), "two\r\nthree\r\nfour\r\nfive");

    line(std::string(70, 'x'));
    EXPECT_EQ(bottom(), std::string(63, 'x'));

    // A verdict is appended only while the line stays within 64 characters.
    tick(4);
    line(std::string(59, 'y'));
    tick(4);  // the version poll times out: " TIMEOUT ERROR_I" would make 75 characters
    EXPECT_EQ(bottom(), std::string(59, 'y'));
}

TEST_F(ReceiverEngineTest, AVerdictThatFillsTheLineToSixtyFourIsKept) {
    to_version_poll();
    line(std::string(48, 'z'));
    tick(4);
    EXPECT_EQ(bottom(), std::string(48, 'z').append(" TIMEOUT ERROR_I"));
    EXPECT_EQ(bottom().size(), 64u);
}

TEST_F(ReceiverEngineTest, StopAndStartGnssSendTheirResetFramesAndLeaveTheWaitAlone) {
    open_with_ctrl();
    tick(4);
    sent();
    click(gnss::kRcvStopGnss);
    std::vector<Sent> out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].bytes,
              Frame({0xB5, 0x62, 0x06, 0x04, 0x04, 0x00, 0x00, 0x00, 0x08, 0x00, 0x16, 0x74}));
    EXPECT_EQ(out[0].filter.cls, 0x0A) << "the filter of the version poll stays";
    click(gnss::kRcvStartGnss);
    out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].bytes,
              Frame({0xB5, 0x62, 0x06, 0x04, 0x04, 0x00, 0x00, 0x00, 0x09, 0x00, 0x17, 0x76}));
    EXPECT_EQ(state(), gnss::RCV_AWAIT_VERSION);
    version_reply(Lea010Record());
    EXPECT_EQ(bottom(), "Extension ? PASS");
}

TEST_F(ReceiverEngineTest, ResetCfgClearsTheCountersAndReloadsTheFirstScript) {
    open_run();
    click(gnss::kRcvScript3);
    click(gnss::kRcvStart);
    tick(4);
    version_reply(VersionPayload("X", "Y", {"Z"}));
    ASSERT_EQ(run().errors, 2);
    post(gnss::kRcvResetCfg);
    EXPECT_EQ(text(gnss::kRcvErrors), "Errors: 0");
    EXPECT_EQ(text(gnss::kRcvWarnings), "Warnings: 0");
    EXPECT_EQ(text(gnss::kRcvSteps), "Steps: 0");
    EXPECT_EQ(text(gnss::kRcvOtherFrame), "00");
    EXPECT_FALSE(dlg().enabled(gnss::kRcvContinue));
    EXPECT_EQ(state(), gnss::RCV_IDLE);
    EXPECT_EQ(script_walk().entry_name, "START");
    const gnss::ScriptWalk& w = script_walk();
    EXPECT_EQ(std::string_view(w.buffer.data(), w.length), gnss::BuiltinScript(1))
        << "whatever button is ticked";
}

TEST_F(ReceiverEngineTest, TestBoxWalksWithoutSendingAndSendPutsTheFrameOnTheLine) {
    to_version_checked();
    post(gnss::kRcvTestBox);
    EXPECT_EQ(bottom(), "CFG-ANT");
    EXPECT_EQ(sent_wire(), none());
    post(gnss::kRcvSend);
    std::vector<Sent> out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].bytes,
              Frame({0xB5, 0x62, 0x06, 0x13, 0x04, 0x00, 0x1B, 0x00, 0xF0, 0xB9, 0xE1, 0xD2}));
    EXPECT_EQ(out[0].filter.cls, 0x05);
    EXPECT_EQ(state(), gnss::RCV_AWAIT_ACK);
}

TEST_F(ReceiverEngineTest, TheServiceCommandsSwitchTheClockInTextMode) {
    to_version_checked();
    post(gnss::kRcvSwitchToGnss);
    EXPECT_EQ(link.rx_mode(), comm::kRxText);
    EXPECT_EQ(text(gnss::kRcvDiagnostic), "@@@@GPS");
    post(gnss::kRcvClockId);
    post(gnss::kRcvSwitchToClock);
    std::vector<Sent> out = sent();
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].kind, Sent::kCommand);
    EXPECT_EQ(out[0].bytes, "@@@@GPS");
    EXPECT_EQ(out[1].kind, Sent::kCommand);
    EXPECT_EQ(out[1].bytes, "ID");
    EXPECT_EQ(out[2].kind, Sent::kRaw);
    EXPECT_EQ(out[2].bytes, "@@@@");
}

}  // namespace
}  // namespace testing_support
