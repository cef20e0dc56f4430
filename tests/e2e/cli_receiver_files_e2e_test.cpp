// configure-receiver with a script the dialog shows no button for, end to end against the
// simulated receiver: a configuration file in the maker's format, a file refused before the
// port opens, and the hidden built-in scripts 4 to 7 against the receiver each is for.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli/process/exit_codes.h"
#include "e2e/receiver_jobs_fixture.h"
#include "gnss/config_file.h"
#include "gnss/receiver_scripts.h"
#include "support/child_process.h"
#include "support/scratch_dir.h"

namespace {

using testing_support::occurrences;
using testing_support::ReceiverJobsOnSimulator;

constexpr std::uint8_t kCfgDat = 0x06, kCfgCfg = 0x09;

// The settings the receiver was sent, in order: its CFG frames without the datum poll and
// the save.
std::vector<sim::CfgFrame> settings_sent(const sim::ReceiverConfig& config) {
    std::vector<sim::CfgFrame> sent;
    for (const sim::CfgFrame& f : config.frames) {
        if ((f.msg_id == kCfgDat && f.payload.empty()) || f.msg_id == kCfgCfg) continue;
        sent.push_back({f.msg_class, f.msg_id, f.payload, sim::CfgAnswer::kNone});
    }
    return sent;
}

// The CFG entries of a script, as the receiver should get them.
std::vector<sim::CfgFrame> entries_of(std::string_view script) {
    gnss::ConfigFile file = gnss::ReadConfigFile(script);
    EXPECT_FALSE(file.fault);
    std::vector<sim::CfgFrame> entries;
    for (std::size_t i = 1; i < file.entries.size(); ++i) {
        const gnss::ConfigFileEntry& e = file.entries[i];
        entries.push_back({e.msg_class, e.msg_id, std::string(e.payload.begin(), e.payload.end()),
                           sim::CfgAnswer::kNone});
    }
    return entries;
}

// The file lies in a folder of the test's own: the same test of another build may run at the
// same time.
class ReceiverFiles : public ReceiverJobsOnSimulator {
protected:
    void write_file(const std::string& text) {
        ASSERT_FALSE(scratch.path().empty());
        path = (scratch.path() / "receiver.txt").string();
        std::ofstream(path, std::ios::binary) << text;
    }

    testing_support::ScratchDir scratch{"zelmon-receiver-"};
    std::string path;
};

// Built-in script 1 one entry a line, with a heading, blank lines and CR LF line ends.
std::string ScriptOneAsMakerFile() {
    std::string text(gnss::BuiltinScript(1));
    std::string file = "# receiver configuration\r\n\r\n";
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("  ", start);
        file += text.substr(start, end - start) + "\r\n";
        start = end + 2;
    }
    return file;
}

TEST_F(ReceiverFiles, AMakerFileEqualToScriptOneSendsExactlyScriptOnesFrames) {
    start();
    write_file(ScriptOneAsMakerFile());
    EXPECT_EQ(run({"configure-receiver", "--port", "DEVICE", "--script-file", path}), cli::kExitOk)
        << out << err;
    EXPECT_TRUE(said("configuration file " + path + ", 5998 characters as a script")) << out;
    for (const char* line : {"  swVERSION ? PASS\n", "  DATUM ? PASS WGS84\n", "  CFG-USB ACK\n",
                             "  SAVE CFG ? ACK\n", "  SUCCESS 0 Errors\n"})
        EXPECT_EQ(occurrences(out, line), 1u) << line << "\n" << out;
    EXPECT_TRUE(said("counters: Steps: 89, Errors: 0, Warnings: 0"));
    EXPECT_TRUE(said("Verdict: SUCCESS 0 Errors: the script of " + path + " configured"));
    EXPECT_EQ(settings_sent(clock->received_cfg()), entries_of(gnss::BuiltinScript(1)));
    EXPECT_EQ(clock->summary().ubx_saves, 1u);
    EXPECT_TRUE(switched_back());
    // The last word of the history: what the clock said to the switch back.
    std::size_t report = out.find("  the clock's answer to \"@@@@\": \"Pelta\"\n");
    EXPECT_NE(report, std::string::npos) << out;
    EXPECT_LT(out.find("pressing Return"), report);
}

TEST_F(ReceiverFiles, ABadFileIsRefusedWithItsLineBeforeThePortOpens) {
    start();
    std::string text = ScriptOneAsMakerFile();
    // Line 5 is the second CFG entry (CFG-GNSS): one payload byte short of its length field.
    std::size_t line5 = 0;
    for (int n = 1; n < 5; ++n) line5 = text.find('\n', line5) + 1;
    std::size_t eol = text.find("\r\n", line5);
    text.erase(eol - 3, 3);
    write_file(text);
    EXPECT_EQ(run({"configure-receiver", "--port", "DEVICE", "--script-file", path}),
              cli::kExitUsage);
    EXPECT_NE(err.find(path + ":5: CFG-GNSS: the length field says 60 payload bytes, the entry "
                              "gives 59"),
              std::string::npos)
        << err;
    EXPECT_EQ(out, "");
    EXPECT_EQ(clock->summary().bytes_received, 0u);

    EXPECT_EQ(run({"configure-receiver", "--port", "DEVICE", "--script-file", path + ".none"}),
              cli::kExitUsage);
    EXPECT_NE(err.find("cannot read the configuration file"), std::string::npos) << err;
}

// A hidden built-in script against the receiver it is for.
struct HiddenScript {
    int script;
    sim::ReceiverVariant receiver;
    std::vector<std::string> options;
    int exit_code;
    const char* counters;
    const char* verdict;
};

void PrintTo(const HiddenScript& c, std::ostream* os) { *os << "script " << c.script; }

class HiddenScripts : public ReceiverJobsOnSimulator,
                      public ::testing::WithParamInterface<HiddenScript> {};

TEST_P(HiddenScripts, RunFromTheJobAgainstTheirReceiver) {
    const HiddenScript& c = GetParam();
    sim::Options options;
    options.receiver = c.receiver;
    start(options);
    std::vector<std::string> args = {"configure-receiver", "--port", "DEVICE", "--script",
                                     std::to_string(c.script)};
    args.insert(args.end(), c.options.begin(), c.options.end());
    EXPECT_EQ(run(args), c.exit_code) << out << err;
    EXPECT_TRUE(said("its radio button is hidden, so it is given to the run")) << out;
    EXPECT_FALSE(said("ticking script")) << out;
    EXPECT_TRUE(said(c.counters)) << out;
    EXPECT_TRUE(said(c.verdict)) << out;
    EXPECT_EQ(settings_sent(clock->received_cfg()), entries_of(gnss::BuiltinScript(c.script)));
    EXPECT_TRUE(switched_back());
}

INSTANTIATE_TEST_SUITE_P(
    Receivers, HiddenScripts,
    ::testing::Values(
        // The test script's record differs on purpose: two errors and a warning; with
        // --keep-going it is sent whole, CFG-DAT included.
        HiddenScript{4,
                     sim::ReceiverVariant::kLeaM8T_0_10,
                     {"--keep-going"},
                     cli::kExitFailed,
                     "counters: Steps: 90, Errors: 2, Warnings: 1",
                     "Verdict: the run ended with \"SUCCESS 2 Errors\""},
        HiddenScript{5,
                     sim::ReceiverVariant::kLeaM8T_0_01,
                     {},
                     cli::kExitOk,
                     "counters: Steps: 86, Errors: 0, Warnings: 0",
                     "Verdict: SUCCESS 0 Errors: script 5 configured"},
        HiddenScript{6,
                     sim::ReceiverVariant::kLeaM8T_0_01,
                     {},
                     cli::kExitOk,
                     "counters: Steps: 86, Errors: 0, Warnings: 0",
                     "Verdict: SUCCESS 0 Errors: script 6 configured"},
        HiddenScript{7,
                     sim::ReceiverVariant::kLeaM8T_0_01,
                     {},
                     cli::kExitOk,
                     "counters: Steps: 86, Errors: 0, Warnings: 0",
                     "Verdict: SUCCESS 0 Errors: script 7 configured"}));

// ---- Verification by poll ---------------------------------------------------------------------

TEST_F(ReceiverFiles, VerifyPollsEverySettingBackAfterTheSave) {
    start();
    write_file(ScriptOneAsMakerFile());
    EXPECT_EQ(run({"configure-receiver", "--port", "DEVICE", "--script-file", path, "--verify"}),
              cli::kExitOk)
        << out << err;
    EXPECT_TRUE(said("polling 85 settings")) << out;
    for (const char* line : {"  CFG-ANT: VERIFIED\n", "  CFG-PRT port 1: VERIFIED\n",
                             "  CFG-TP5 pulse 1: VERIFIED\n", "  CFG-INF protocol 0: VERIFIED\n",
                             "  CFG-MSG 0D 01: VERIFIED\n", "  CFG-USB: VERIFIED\n"})
        EXPECT_EQ(occurrences(out, line), 1u) << line << out;
    EXPECT_EQ(occurrences(out, ": VERIFIED\n"), 85u);
    EXPECT_TRUE(said("verified 85 of 85 settings; 0 differ, 0 unanswered"));
    EXPECT_TRUE(said("every setting verified by poll"));
    // The polls came after the save and before the switch back.
    EXPECT_LT(out.find("SAVE CFG ? ACK"), out.find("polling 85 settings"));
    EXPECT_LT(out.find("verified 85 of 85"), out.find("pressing Return"));
    EXPECT_TRUE(switched_back());
}

TEST_F(ReceiverJobsOnSimulator, VerifyNamesTheSettingTheReceiverKeptOtherwiseAndFails) {
    sim::Options options;
    // UART1's baud rate (byte 8 of its CFG-PRT) is kept with its low byte changed.
    options.faults.stored_differently.push_back({0x00, std::string(1, '\x01'), 8, 0x01});
    start(options);
    EXPECT_EQ(run({"configure-receiver", "--port", "DEVICE", "--script", "1", "--verify"}),
              cli::kExitFailed)
        << out << err;
    EXPECT_TRUE(said("  CFG-PRT port 1: DIFFERS: byte 8 sent 80 reported 81\n")) << out;
    EXPECT_TRUE(said("  CFG-PRT port 0: VERIFIED\n"));
    EXPECT_TRUE(said("verified 84 of 85 settings; 1 differ, 0 unanswered"));
    EXPECT_TRUE(
        said("Verdict: SUCCESS 0 Errors: script 1 configured and saved in flash, but 1 "
             "settings differ and 0 polls were not answered"))
        << out;
    EXPECT_TRUE(switched_back());
}

// A poll that brings no true setting back fails the verification, and says why.
TEST_F(ReceiverJobsOnSimulator, VerifyNamesACorruptedReplyAndARefusedPoll) {
    struct Case {
        sim::UbxFault::Kind fault;
        const char* line;
        const char* totals;
        const char* verdict;
    } cases[] = {
        {sim::UbxFault::Kind::kCorruptPoll, "  CFG-RATE: DIFFERS (corrupted reply)\n",
         "verified 84 of 85 settings; 1 differ, 0 unanswered\n",
         "but 1 settings differ and 0 polls were not answered;"},
        {sim::UbxFault::Kind::kNakPoll, "  CFG-RATE: NOT VERIFIED: refused by the receiver\n",
         "verified 84 of 85 settings; 0 differ, 0 unanswered, 1 refused\n",
         "but 0 settings differ and 0 polls were not answered, 1 polls refused by the receiver;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        sim::Options options;
        options.faults.ubx.push_back({0x06, 0x08, c.fault, 1});  // the poll of CFG-RATE, once
        start(options);
        EXPECT_EQ(run({"configure-receiver", "--port", "DEVICE", "--script", "1", "--verify"}),
                  cli::kExitFailed)
            << out << err;
        EXPECT_TRUE(said("  CFG-RATE ACK\n")) << "the message itself was taken\n" << out;
        EXPECT_TRUE(said(c.line)) << out;
        EXPECT_EQ(occurrences(out, ": VERIFIED\n"), 84u) << out;
        EXPECT_TRUE(said(c.totals)) << out;
        EXPECT_TRUE(said(c.verdict)) << out;
        EXPECT_TRUE(switched_back());
    }
}

TEST_F(ReceiverJobsOnSimulator, AScriptFourRunVerifiesTheDatumByItsNumberOnly) {
    start();
    EXPECT_EQ(run({"configure-receiver", "--port", "DEVICE", "--script", "4", "--keep-going",
                   "--verify"}),
              cli::kExitFailed)
        << out << err;
    // The receiver answers the CFG-DAT poll with its whole 52-byte datum.
    EXPECT_TRUE(said("  CFG-DAT: VERIFIED\n")) << out;
    EXPECT_TRUE(said("verified 86 of 86 settings")) << out;
    EXPECT_TRUE(said("Verdict: the run ended with \"SUCCESS 2 Errors\"")) << out;
}

// ---- The dump and its round trip -------------------------------------------------------------

TEST_F(ReceiverFiles, ADumpOfAConfiguredReceiverConfiguresAnotherOneIdentically) {
    start();
    ASSERT_EQ(run({"configure-receiver", "--port", "DEVICE", "--script", "1"}), cli::kExitOk)
        << out << err;
    const sim::ReceiverConfig configured = clock->received_cfg();

    write_file("");
    EXPECT_EQ(run({"receiver-dump", "--port", "DEVICE", "-o", path}), cli::kExitOk) << out << err;
    EXPECT_TRUE(said("polling 86 settings")) << out;
    EXPECT_TRUE(said("wrote 86 entries to " + path)) << out;
    EXPECT_TRUE(said("Verdict: the version record and 85 settings written to " + path)) << out;
    EXPECT_FALSE(said("CONTINUE")) << out;
    EXPECT_TRUE(switched_back());
    // The dump polled and changed nothing.
    EXPECT_EQ(clock->received_cfg().held, configured.held);

    std::ifstream in(path, std::ios::binary);
    std::string dumped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(dumped.starts_with("MON-VER - 0A 04 FA 00 45 58 54 20 43 4F 52 45")) << dumped;
    EXPECT_TRUE(dumped.find("\r\nCFG-PRT - 06 00 14 00 01 00 00 00 C0 08 00 00 80 25 ") !=
                std::string::npos);
    EXPECT_EQ(occurrences(dumped, "\r\n"), 86u);

    // A fresh receiver, configured from the dump and verified.
    start();
    EXPECT_EQ(run({"configure-receiver", "--port", "DEVICE", "--script-file", path, "--verify"}),
              cli::kExitOk)
        << out << err;
    EXPECT_TRUE(said("swVERSION ? PASS")) << out;
    EXPECT_TRUE(said("verified 85 of 85 settings; 0 differ, 0 unanswered")) << out;
    EXPECT_EQ(clock->received_cfg().held, configured.held);
    EXPECT_TRUE(switched_back());
}

TEST_F(ReceiverJobsOnSimulator, ADumpOfASilentReceiverWritesNothingAndSwitchesBack) {
    sim::Options options;
    options.faults.ubx.push_back({0x0A, 0x04, sim::UbxFault::Kind::kNoAck, -1});
    start(options);
    testing_support::ScratchDir scratch("zelmon-silent-dump-");
    ASSERT_FALSE(scratch.path().empty());
    const std::string path = (scratch.path() / "dump.txt").string();
    EXPECT_EQ(run({"receiver-dump", "--port", "DEVICE", "-o", path}), cli::kExitFailed)
        << out << err;
    EXPECT_TRUE(said("the receiver did not answer the version poll")) << out;
    EXPECT_FALSE(said("polling 86 settings")) << out;
    EXPECT_FALSE(std::ifstream(path).good());
    EXPECT_TRUE(switched_back());
    EXPECT_TRUE(said("  the clock's answer to \"@@@@\": \"Pelta\"")) << out;
}

// A fresh receiver holds none of the script's settings and refuses their polls: the dump ends
// each poll at its refusal, writes what it got and names every setting refused.
TEST_F(ReceiverJobsOnSimulator, ADumpOfAFreshReceiverWritesWhatItGotAndNamesTheRefusedSettings) {
    start();
    testing_support::ScratchDir scratch("zelmon-fresh-dump-");
    ASSERT_FALSE(scratch.path().empty());
    const std::string path = (scratch.path() / "dump.txt").string();
    EXPECT_EQ(run({"receiver-dump", "--port", "DEVICE", "-o", path}), cli::kExitFailed)
        << out << err;
    EXPECT_TRUE(said("  left out: CFG-PRT port 1: refused by the receiver (ACK-NAK to its poll)\n"))
        << out;
    EXPECT_EQ(occurrences(out, ": refused by the receiver (ACK-NAK to its poll)\n"), 85u) << out;
    EXPECT_TRUE(
        said("Verdict: the dump is not whole: the version record and 0 settings written "
             "to " +
             path + "; the receiver refused the polls of 85 settings: CFG-ANT, CFG-GNSS,"))
        << out;
    EXPECT_TRUE(said(", CFG-TP5 pulse 1, CFG-USB; the file does not read back: ")) << out;
    EXPECT_TRUE(said("; the clock is back in its own command mode\n")) << out;
    std::ifstream file(path, std::ios::binary);
    std::string dumped((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(dumped.starts_with("MON-VER - 0A 04 FA 00 ")) << dumped;
    EXPECT_EQ(occurrences(dumped, "\r\n"), 1u) << "the version record alone" << dumped;
    // Each poll ended at its refusal: one copy each, none repeated.
    EXPECT_EQ(clock->summary().ubx_naked, 85u);
    EXPECT_TRUE(switched_back());
}

// ---- Late acknowledgements ---------------------------------------------------------------------

// The lines the job printed for entries named `name`, in order.
std::vector<std::string> printed_lines_of(const std::string& out, const std::string& name) {
    std::vector<std::string> lines;
    for (std::size_t at = out.find("  " + name); at != std::string::npos;
         at = out.find("  " + name, at + 1)) {
        std::size_t end = out.find('\n', at);
        lines.push_back(out.substr(at + 2, end - at - 2));
    }
    return lines;
}

TEST_F(ReceiverFiles, AcknowledgementsLaterThanTheWaitLimitLandOnTheirOwnMessages) {
    sim::Options options;
    options.ack_delay_ms = 1600;  // past one wait limit: every message goes out twice
    // The third CFG-MSG (NAV-POSLLH) is refused once: the first copy's answer is a NAK.
    options.faults.ubx.push_back(
        {0x06, 0x01, sim::UbxFault::Kind::kNak, 1, std::string("\x01\x02", 2)});
    start(options);
    std::string text(gnss::BuiltinScript(1));
    std::string file = text.substr(0, text.find("  ")) + "\n";  // its MON-VER
    for (const char* pair : {"01 03", "01 30", "01 02", "01 20", "0D 01"})
        file += std::string("CFG-MSG - 06 01 08 00 ") + pair + " 00 01 00 00 00 00\n";
    write_file(file);
    EXPECT_EQ(
        run({"configure-receiver", "--port", "DEVICE", "--script-file", path, "--keep-going"}),
        cli::kExitFailed)
        << out << err;
    std::vector<std::string> lines = printed_lines_of(out, "CFG-MSG");
    ASSERT_EQ(lines.size(), 5u) << out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        EXPECT_TRUE(lines[i].starts_with("CFG-MSG R ")) << "each went out twice";
        EXPECT_EQ(occurrences(lines[i], " ACK") + occurrences(lines[i], " NAK ERROR"), 1u);
        EXPECT_EQ(occurrences(lines[i], " NAK ERROR"), i == 2 ? 1u : 0u);
    }
    // The save has no repeats, so its late answer comes past its wait.
    EXPECT_TRUE(said("  SAVE CFG ? TIMEOUT ERROR_S")) << out;
    EXPECT_TRUE(switched_back());
}

}  // namespace
