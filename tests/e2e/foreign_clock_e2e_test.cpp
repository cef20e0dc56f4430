// The jobs against a clock that is not the simulator: a scripted far end written from the line
// protocol alone, answering in the ways the protocol leaves open (line ends, bursts, answers
// held back, stray and unrequested lines, boot-loader chatter, glued prompts, UBX replies
// byte by byte, unrequested frames, a refusal). Each row runs one job through the whole
// program on a pseudo-terminal and checks its verdict and what reached the clock.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "app/link_dialogs.h"
#include "app/shell.h"
#include "cli/process/exit_codes.h"
#include "commands/command_dialogs.h"
#include "gnss/poll_engine.h"
#include "gnss/receiver_state.h"
#include "gnss/script_walker.h"
#include "support/cli_in_process.h"
#include "support/scratch_dir.h"
#include "support/scripted_peer.h"
#include "update/update_dialog.h"

namespace {

using testing_support::PeerManner;
using testing_support::PeerSummary;
using testing_support::ScriptedPeer;

enum class Job { kIdentify, kUpdate, kConfigure, kMonitor };

constexpr unsigned kSamples = 3;

std::vector<std::string> arguments(Job job) {
    switch (job) {
        case Job::kIdentify:
            return {"identify", "--port", "DEVICE"};
        case Job::kUpdate:
            return {"update", "--port", "DEVICE"};
        case Job::kConfigure:
            return {"configure-receiver", "--port", "DEVICE", "--script", "1"};
        case Job::kMonitor:
            return {"monitor", "--port", "DEVICE", "--samples", std::to_string(kSamples)};
    }
    return {};
}

struct ForeignCase {
    const char* name;
    Job job;
    PeerManner manner;
    int exit_code = cli::kExitOk;
    const char* verdict = nullptr;  // a part of the verdict line; the job's own when null
};

void PrintTo(const ForeignCase& c, std::ostream* os) { *os << c.name; }

// What a successful run of each job says.
const char* success_verdict(Job job) {
    switch (job) {
        case Job::kIdentify:
            return "Verdict: identified";
        case Job::kUpdate:
            return "Verdict: !!! EVERYTHING OK !!! 973 records";
        case Job::kConfigure:
            return "Verdict: SUCCESS 0 Errors: script 1 configured and saved in flash";
        case Job::kMonitor:
            return "Verdict: 3 samples taken, 3 lines appended to";
    }
    return "";
}

PeerManner manner(std::initializer_list<void (*)(PeerManner&)> changes) {
    PeerManner m;
    for (auto change : changes) change(m);
    return m;
}

void lf_cr(PeerManner& m) { m.line_end = "\n\r"; }
void bare_cr(PeerManner& m) { m.line_end = "\r"; }
void usb_bursts(PeerManner& m) { m.burst = 7; }
void held_back(PeerManner& m) {
    m.hold_every = 1;
    m.hold_min_ms = 100;
    m.hold_max_ms = 900;
}
void stray_lines(PeerManner& m) { m.stray_lines = true; }
void beats(PeerManner& m) { m.beats = true; }
void loader_chatter(PeerManner& m) { m.loader_chatter = true; }
void glued_prompts(PeerManner& m) { m.glued_prompts = true; }
// Every other answer and every 243rd prompt held back, each within its wait's limit, so that
// the run stays short.
void held_back_loader(PeerManner& m) {
    held_back(m);
    m.hold_every = 2;
    m.hold_prompt_every = 243;
}
// The acknowledgements one byte a write, a few milliseconds apart, as a slow USB adapter may
// hand them on.
void acks_byte_by_byte(PeerManner& m) {
    m.acks_byte_by_byte = true;
    m.gap_min_ms = 2;
    m.gap_max_ms = 10;
}
// Larger bursts for a receiver that says much: each acknowledgement comes after an NMEA
// sentence and an unrequested frame.
void chatty_receiver_in_bursts(PeerManner& m) {
    m.chatty_receiver = true;
    m.burst = 24;
    m.gap_max_ms = 20;
}
// Every fifth answer held back, well inside the shortest wait of the run (the version and
// datum polls, three to four ticks), also on a machine slowed by a sanitizer.
void held_back_receiver(PeerManner& m) {
    m.hold_every = 5;
    m.hold_min_ms = 100;
    m.hold_max_ms = 450;
}
void refuses_third_message(PeerManner& m) { m.refuse_message = 3; }
void refuses_the_save(PeerManner& m) { m.refuse_save = true; }
void stray_acknowledgements(PeerManner& m) { m.stray_acknowledgements = true; }
void streaming_receiver(PeerManner& m) { m.streaming_receiver = true; }
void menu_at_reset(PeerManner& m) { m.menu_at_reset = true; }
void mute_switch_back(PeerManner& m) { m.mute_switch_back = true; }
void ignore_switch_back(PeerManner& m) { m.ignore_switch_back = true; }
// A version record of ten extensions, 340 bytes: longer than the 290 the link keeps.
void long_version_record(PeerManner& m) { m.extra_extensions = 3; }
// One byte a millisecond, as the clock's 9600 baud put them on the line.
void at_the_line_rate(PeerManner& m) {
    m.burst = 1;
    m.gap_min_ms = 1;
    m.gap_max_ms = 1;
}

const ForeignCase kCases[] = {
    {"IdentifyCrLf", Job::kIdentify, manner({})},
    {"IdentifyLfCr", Job::kIdentify, manner({lf_cr})},
    {"IdentifyBareCrInUsbBursts", Job::kIdentify, manner({bare_cr, usb_bursts})},
    {"IdentifyHeldBack", Job::kIdentify, manner({held_back})},

    {"UpdateLfCrWithLoaderChatterAndStrayLines", Job::kUpdate,
     manner({lf_cr, loader_chatter, stray_lines})},
    {"UpdateBareCrInUsbBursts", Job::kUpdate, manner({bare_cr, usb_bursts})},
    {"UpdateWithGluedPrompts", Job::kUpdate, manner({glued_prompts})},
    {"UpdateHeldBack", Job::kUpdate, manner({held_back_loader})},
    {"UpdateWithTheMenuAtReset", Job::kUpdate, manner({menu_at_reset})},
    {"UpdateAtTheLineRate", Job::kUpdate, manner({at_the_line_rate})},

    {"ConfigureLfCrAcksByteByByte", Job::kConfigure, manner({lf_cr, acks_byte_by_byte})},
    {"ConfigureChattyReceiverInBurstsWithStrayAndBeatLines", Job::kConfigure,
     manner({chatty_receiver_in_bursts, stray_lines, beats})},
    {"ConfigureHeldBack", Job::kConfigure, manner({held_back_receiver})},
    {"ConfigureStreamingReceiver", Job::kConfigure, manner({streaming_receiver})},
    {"ConfigureAtTheLineRate", Job::kConfigure, manner({at_the_line_rate})},
    {"ConfigureWithALongVersionRecord", Job::kConfigure, manner({long_version_record})},
    {"ConfigureWithStrayAcknowledgements", Job::kConfigure, manner({stray_acknowledgements})},
    {"ConfigureWithTheSaveRefused", Job::kConfigure, manner({refuses_the_save}), cli::kExitFailed,
     "Verdict: the run stopped at \"SAVE CFG ? NAK ERROR_S\""},
    {"ConfigureWithTheThirdMessageRefused", Job::kConfigure, manner({refuses_third_message}),
     cli::kExitFailed, "Verdict: the run stopped at \"CFG-INF NAK ERROR\""},
    // The clock takes its port back without a word: its answer to "ID" shows that it has.
    {"ConfigureWithTheSwitchBackUnanswered", Job::kConfigure, manner({mute_switch_back}),
     cli::kExitOk,
     "Verdict: SUCCESS 0 Errors: script 1 configured and saved in flash; the clock is back in "
     "its own command mode: it answered \"ID\" after the switch back\n"},
    // The clock keeps its port with the receiver: "ID" reaches the receiver and nothing answers.
    {"ConfigureWithTheSwitchBackIgnored", Job::kConfigure, manner({ignore_switch_back}),
     cli::kExitFailed,
     "and saved in flash; the clock's answer to the switch back \"@@@@\" was missing, so the "
     "clock may still be in pass-through to its receiver: zelmon configure-receiver --port "},

    {"MonitorLfCrWithStrayLinesAndBeats", Job::kMonitor, manner({lf_cr, stray_lines, beats})},
    {"MonitorBareCrInUsbBurstsHeldBack", Job::kMonitor, manner({bare_cr, usb_bursts, held_back})},
};

class JobsOnAForeignClock : public ::testing::TestWithParam<ForeignCase> {
protected:
};

TEST_P(JobsOnAForeignClock, EndWithTheirVerdictAndLeaveTheClockAsTheySay) {
    const ForeignCase& c = GetParam();
    ScriptedPeer clock(c.manner);
    ASSERT_FALSE(clock.device().empty());
    testing_support::InScratchDirectory scratch("zelmon-foreign-");
    testing_support::CliResult r =
        testing_support::RunCliInProcess(arguments(c.job), clock.device());
    const std::string& out = r.out;
    auto said = [&](const std::string& part) { return out.find(part) != std::string::npos; };

    EXPECT_EQ(r.exit_code, c.exit_code) << out << r.err;
    const std::string verdict = c.verdict ? c.verdict : success_verdict(c.job);
    EXPECT_TRUE(said(verdict)) << verdict << "\n" << out << r.err;
    // Every job begins with the main panel's identification, which no stray line reaches.
    EXPECT_TRUE(said(std::string("Identification: ") + ScriptedPeer::kIdentification + "\n"))
        << out;

    const PeerSummary s = clock.summary();
    switch (c.job) {
        case Job::kIdentify:
            EXPECT_TRUE(said(std::string("Serial number:  ") + ScriptedPeer::kSerialNumber + "\n"))
                << out;
            EXPECT_EQ(s.commands, 3u) << "\"ID\", \"SN\" and \"ST\"";
            break;
        case Job::kUpdate:
            EXPECT_EQ(s.resets, 1u);
            // A boot loader that shows its menu at once is not caught by ESC.
            EXPECT_EQ(s.escapes, c.manner.menu_at_reset ? 0u : 1u);
            EXPECT_EQ(s.keys_accepted, c.manner.menu_at_reset ? 0u : 1u);
            EXPECT_EQ(s.keys_refused, 0u);
            EXPECT_EQ(s.erases, 1u);
            EXPECT_EQ(s.records, 973u);
            EXPECT_EQ(s.record_errors, 0u);
            EXPECT_TRUE(s.programmed);
            EXPECT_EQ(s.new_firmware_starts, 1u);
            EXPECT_EQ(s.copies_stored, 5u) << "each FLASH value stored into EEPROM as read";
            break;
        case Job::kConfigure: {
            EXPECT_EQ(s.pass_throughs, 1u);
            EXPECT_EQ(s.in_pass_through, c.manner.ignore_switch_back)
                << "Return switches the clock back, unless the clock ignores it";
            // Back in its command mode is said when, and only when, the clock answered the
            // switch back, or "ID" after it; "ID" is asked only when the answer was missing,
            // and its answer is shown as received.
            const bool unanswered = c.manner.mute_switch_back || c.manner.ignore_switch_back;
            EXPECT_EQ(said("the clock is back in its own command mode"),
                      !c.manner.ignore_switch_back)
                << out;
            EXPECT_EQ(said("asking the clock \"ID\""), unanswered) << out;
            EXPECT_EQ(s.last_command == "ID", c.manner.mute_switch_back) << s.last_command;
            if (c.manner.mute_switch_back) {
                EXPECT_TRUE(said(std::string("  the clock's answer to \"ID\": \"") +
                                 ScriptedPeer::kIdentification + "\"\n"))
                    << out;
            }
            if (c.manner.ignore_switch_back) {
                EXPECT_TRUE(said("  no answer to \"ID\" within 4 ticks (1 s)\n")) << out;
            }
            // A streaming receiver's last frame may leave a printable byte before the answer.
            if (!unanswered) {
                std::size_t answer = out.find("  the clock's answer to \"@@@@\": \"");
                ASSERT_NE(answer, std::string::npos) << out;
                EXPECT_LT(out.find("Pelta\"\n", answer), out.find('\n', answer)) << out;
            }
            EXPECT_EQ(s.bad_checksums, 0u);
            if (c.manner.refuse_save) {
                EXPECT_EQ(s.acknowledged, 85u) << "85 messages, the save refused";
                EXPECT_EQ(s.refused, 1u);
                EXPECT_FALSE(s.saved);
            } else if (c.manner.refuse_message == 0) {
                EXPECT_EQ(s.acknowledged, 86u) << "85 messages and the save";
                EXPECT_TRUE(s.saved);
            } else {
                EXPECT_EQ(s.acknowledged, 2u);
                EXPECT_EQ(s.refused, 1u);
                EXPECT_FALSE(s.saved) << "a run stopped on an error saves nothing";
            }
            break;
        }
        case Job::kMonitor: {
            // Each recorded line holds the values of a monitor answer, never a stray or
            // unrequested line's.
            std::ifstream mlog(scratch.path() / "Mlog.txt", std::ios::binary);
            std::vector<std::string> lines;
            for (std::string line; std::getline(mlog, line);) lines.push_back(line);
            ASSERT_EQ(lines.size(), kSamples) << out;
            for (std::size_t i = 0; i < lines.size(); ++i)
                EXPECT_EQ(lines[i], std::to_string(i) +
                                        "\t0.0\t0.0\t  26\t  43\t  60\t  77\t  94\t 111\t 112\t "
                                        "129\r");
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Manners, JobsOnAForeignClock, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ForeignCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
