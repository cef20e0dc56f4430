// zelmon-sim: runs the simulated clock on a pseudo-terminal until SIGINT or SIGTERM, prints
// the device path to open at the start and a summary of the conversation at the end.
#include <build_settings.h>
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "sim/fault_texts.h"
#include "sim/simulator.h"
#include "version/version.h"

namespace {

// What the command line gives: the simulator's options where they are read as they stand,
// and the texts that are read into them once all are given.
struct CommandLine {
    sim::Options options;
    std::string status;
    std::string receiver = "0-10";
    std::string line_end = "crlf";
    bool refuse_key = false;
    std::vector<std::string> naks, silences, nak_polls, corrupt_polls;  // CLASS:ID
    std::vector<std::string> stored;                                    // ID:ITEM:OFFSET:MASK
    std::vector<std::string> given_answers;                             // PREFIX=LINE
    std::string link;
};

// The clock as it behaves when nothing is wrong: its pace, answers, timings and receiver.
void add_clock_options(CLI::App& app, CommandLine& line) {
    app.add_flag("--paced", line.options.paced,
                 "Send at the pace of 9600 baud, and take input no faster");
    app.add_flag("--paced-input", line.options.paced_input,
                 "Take input no faster than 9600 baud (send at once)");
    app.add_option("--id", line.options.id_text, "Answer to ID")->capture_default_str();
    app.add_option("--serial", line.options.serial_text, "Answer to SN")->capture_default_str();
    app.add_option("--status", line.status, "Fixed status digit for ST and the status lines");
    app.add_option("--answer-delay", line.options.answer_delay_ms,
                   "Milliseconds between a command line and its answer (a slow clock)")
        ->capture_default_str();
    app.add_option("--beat-interval", line.options.beat_interval_ms, "Milliseconds between beats")
        ->capture_default_str();
    app.add_option("--erase-delay", line.options.erase_delay_ms, "Milliseconds the erase takes")
        ->capture_default_str();
    app.add_option("--escape-window", line.options.loader_escape_window_ms,
                   "Milliseconds the boot loader waits for ESC after a reset")
        ->capture_default_str();
    app.add_option("--record-delay", line.options.record_delay_ms,
                   "Milliseconds to program one S-record")
        ->capture_default_str();
    app.add_flag("--menu-at-reset", line.options.menu_at_reset,
                 "The boot loader shows its menu at once after a reset");
    app.add_flag("--prompt-at-program", line.options.prompt_at_program,
                 "The boot loader prompts for the first record as soon as it takes P");
    app.add_flag("--refuse-key", line.refuse_key,
                 "The boot loader expects another access sequence than the build's");
    app.add_option("--receiver", line.receiver, "Receiver variant: 0-10 or 0-01")
        ->check(CLI::IsMember({"0-10", "0-01"}))
        ->capture_default_str();
    app.add_option("--datum", line.options.datum, "Datum number in the CFG-DAT answer")
        ->capture_default_str();
    app.add_option("--nav-interval", line.options.nav_interval_ms,
                   "Milliseconds between unrequested NAV-TIMEGPS frames in pass-through (0: none)");
    app.add_option("--line-end", line.line_end,
                   "What ends each line the clock sends: crlf, cr or lfcr; crlfcrlf puts a "
                   "blank line after each, one line more than the clock's protocol has")
        ->check(CLI::IsMember({"crlf", "cr", "lfcr", "crlfcrlf"}))
        ->capture_default_str();
    app.add_option("--byte-gap", line.options.byte_gap_ms,
                   "Milliseconds between the bytes the clock sends, each written alone (0: none)");
    app.add_option("--nmea-interval", line.options.nmea_interval_ms,
                   "Milliseconds between NMEA sentences of the receiver in pass-through (0: none)");
    app.add_flag("--poll-ack-first", line.options.poll_ack_first,
                 "The receiver acknowledges a polled CFG message before its reply");
    app.add_option("--transcript", line.options.transcript_path,
                   "Write what crosses the line here");
}

// The faults, with the receiver's acknowledgement delay and NAV stream among them where the
// help lists them.
void add_fault_options(CLI::App& app, CommandLine& line) {
    app.add_flag("--mute", line.options.faults.mute, "Fault: every command line is lost");
    app.add_flag("--mute-switch-back", line.options.faults.mute_switch_back,
                 "Fault: the switch back out of pass-through is not answered");
    app.add_flag("--ignore-switch-back", line.options.faults.ignore_switch_back,
                 "Fault: the switch back out of pass-through is ignored: the port stays passed "
                 "through to the receiver");
    app.add_flag("--noise-after-start", line.options.faults.noise_after_start,
                 "Fault: a freshly programmed firmware puts a line of noise before its first "
                 "answer");
    app.add_option("--unanswered", line.options.faults.unanswered,
                   "Fault: command lines beginning with this are lost (repeatable)");
    app.add_option("--answer", line.given_answers,
                   "Fault: command lines beginning with PREFIX are answered with LINE, given as "
                   "PREFIX=LINE (repeatable)");
    app.add_option("--ubx-nak", line.naks,
                   "Fault: refuse this UBX message, CLASS:ID in hex (repeatable)");
    app.add_option("--ubx-silent", line.silences,
                   "Fault: leave this UBX message unanswered, CLASS:ID in hex (repeatable)");
    app.add_option("--ubx-nak-poll", line.nak_polls,
                   "Fault: refuse polls of this UBX message, CLASS:ID in hex (repeatable)");
    app.add_option("--ubx-corrupt-poll", line.corrupt_polls,
                   "Fault: answer polls of this UBX message with a wrong checksum, CLASS:ID in "
                   "hex (repeatable)");
    app.add_option("--ack-delay", line.options.ack_delay_ms,
                   "Milliseconds the receiver takes to acknowledge a CFG message (0: at once)");
    app.add_option("--store-differently", line.stored,
                   "Fault: keep byte OFFSET of CFG message ID (of the item whose key bytes "
                   "ITEM lead it; - for none) with its bits flipped by MASK, all in hex: "
                   "ID:ITEM:OFFSET:MASK, as 00:01:08:01 for UART1's baud rate (repeatable)");
    app.add_option("--drop-prompt", line.options.faults.drop_prompt,
                   "Fault: the Nth '*' of a programming run is not sent");
    app.add_option("--double-prompt", line.options.faults.double_prompt,
                   "Fault: the Nth '*' of a programming run is sent twice (-1: every one)");
    app.add_flag("--nav-stream", line.options.nav_stream,
                 "In pass-through, stream NAV-TIMEGPS frames with no gap between them");
    app.add_option("--noise-interval", line.options.faults.noise_interval_ms,
                   "Fault: a line of noise this often, in milliseconds");
}

// The clock's status digit, receiver variant and boot loader key as the options give them.
// False, with the reason printed, for a status that is no digit.
bool read_clock_choices(CommandLine& line) {
    sim::Options& options = line.options;
    if (!line.status.empty()) {
        if (line.status.size() != 1 || line.status[0] < '0' || line.status[0] > '9') {
            std::fprintf(stderr, "--status takes one digit\n");
            return false;
        }
        options.status_override = line.status[0];
    }
    options.line_end = line.line_end == "cr"         ? "\r"
                       : line.line_end == "lfcr"     ? "\n\r"
                       : line.line_end == "crlfcrlf" ? "\r\n\r\n"
                                                     : "\r\n";
    options.receiver = line.receiver == "0-01" ? sim::ReceiverVariant::kLeaM8T_0_01
                                               : sim::ReceiverVariant::kLeaM8T_0_10;
    if (line.refuse_key) {
        // The build's sequence with its digit changed: certainly not what the program sends.
        std::string key = build_settings::kLoaderKey;
        if (!key.empty()) key.back() = key.back() == '9' ? '0' : static_cast<char>(key.back() + 1);
        options.loader_key = key;
    }
    return true;
}

// The faults given as texts, into the simulator's. False, with the text that does not read
// printed, at the first that does not.
bool read_faults(CommandLine& line) {
    sim::Faults& faults = line.options.faults;
    for (auto [list, kind] : {std::pair{&line.naks, sim::UbxFault::Kind::kNak},
                              std::pair{&line.silences, sim::UbxFault::Kind::kNoAck},
                              std::pair{&line.nak_polls, sim::UbxFault::Kind::kNakPoll},
                              std::pair{&line.corrupt_polls, sim::UbxFault::Kind::kCorruptPoll}}) {
        for (const auto& text : *list) {
            sim::UbxFault f;
            f.kind = kind;
            if (!sim::parse_ubx_message(text, f.msg_class, f.msg_id)) {
                std::fprintf(stderr, "not a UBX class and id: %s\n", text.c_str());
                return false;
            }
            faults.ubx.push_back(f);
        }
    }
    for (const auto& text : line.stored) {
        std::optional<sim::StoreFault> f = sim::parse_store_fault(text);
        if (!f) {
            std::fprintf(stderr, "not ID:ITEM:OFFSET:MASK: %s\n", text.c_str());
            return false;
        }
        faults.stored_differently.push_back(*f);
    }
    for (const auto& text : line.given_answers) {
        std::optional<sim::GivenAnswer> answer = sim::parse_given_answer(text);
        if (!answer) {
            std::fprintf(stderr, "not PREFIX=LINE: %s\n", text.c_str());
            return false;
        }
        faults.answered_with.push_back(*answer);
    }
    return true;
}

// Serves the line until SIGINT or SIGTERM, then prints the summary. `link`, when not empty, is
// a symbolic link made to the device for the run.
int run(const sim::Options& options, const std::string& link) {
    // The signals are taken by sigwait below; the serving thread must never see them. A shell
    // starts a background job with SIGINT ignored, and an ignored signal never reaches
    // sigwait: both get their default back first.
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    sim::Simulator simulator(options);
    std::string path = simulator.start();
    if (path.empty()) {
        std::fprintf(stderr, "could not open a pseudo-terminal%s\n",
                     options.transcript_path.empty() ? "" : " or the transcript file");
        return 1;
    }
    if (!link.empty()) {
        ::unlink(link.c_str());
        if (::symlink(path.c_str(), link.c_str()) != 0)
            std::fprintf(stderr, "could not make the link %s\n", link.c_str());
    }
    std::printf("%s\n", path.c_str());
    std::fflush(stdout);

    int signal_number = 0;
    sigwait(&stop_signals, &signal_number);
    simulator.stop();
    if (!link.empty()) ::unlink(link.c_str());
    std::printf("%s", sim::format_summary(simulator.summary()).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine line;
    CLI::App app{
        "Simulated clock on a pseudo-terminal: open the printed device as the serial port."};
    add_clock_options(app, line);
    add_fault_options(app, line);
    app.add_option("--link", line.link, "Also make this symbolic link to the device");
    app.set_version_flag("--version", version::line("zelmon-sim"));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version end with 0; every usage error with 2, as the other programs'.
        return app.exit(e) == 0 ? 0 : 2;
    }
    if (!read_clock_choices(line) || !read_faults(line)) return 2;
    return run(line.options, line.link);
}
