// zelmon-sim: runs the simulated clock on a pseudo-terminal until SIGINT or SIGTERM, prints
// the device path to open at the start and a summary of the conversation at the end.
#include <build_settings.h>
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "sim/simulator.h"
#include "version/version.h"

namespace {

// "06:13" or "0x06:0x13": a UBX class and id in hexadecimal.
bool parse_message(const std::string& text, std::uint8_t& msg_class, std::uint8_t& msg_id) {
    auto colon = text.find(':');
    if (colon == std::string::npos) return false;
    try {
        std::size_t used = 0;
        unsigned long c = std::stoul(text.substr(0, colon), &used, 16);
        if (used != colon || c > 0xFF) return false;
        std::string rest = text.substr(colon + 1);
        unsigned long i = std::stoul(rest, &used, 16);
        if (used != rest.size() || i > 0xFF) return false;
        msg_class = static_cast<std::uint8_t>(c);
        msg_id = static_cast<std::uint8_t>(i);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    sim::Options options;
    std::vector<std::string> naks, silences, nak_polls, corrupt_polls;
    std::string receiver = "0-10";
    std::string status;
    std::string link;
    bool refuse_key = false;

    CLI::App app{
        "Simulated clock on a pseudo-terminal: open the printed device as the serial port."};
    app.add_flag("--paced", options.paced,
                 "Send at the pace of 9600 baud, and take input no faster");
    app.add_flag("--paced-input", options.paced_input,
                 "Take input no faster than 9600 baud (send at once)");
    app.add_option("--id", options.id_text, "Answer to ID")->capture_default_str();
    app.add_option("--serial", options.serial_text, "Answer to SN")->capture_default_str();
    app.add_option("--status", status, "Fixed status digit for ST and the status lines");
    app.add_option("--answer-delay", options.answer_delay_ms,
                   "Milliseconds between a command line and its answer (a slow clock)")
        ->capture_default_str();
    app.add_option("--beat-interval", options.beat_interval_ms, "Milliseconds between beats")
        ->capture_default_str();
    app.add_option("--erase-delay", options.erase_delay_ms, "Milliseconds the erase takes")
        ->capture_default_str();
    app.add_option("--escape-window", options.loader_escape_window_ms,
                   "Milliseconds the boot loader waits for ESC after a reset")
        ->capture_default_str();
    app.add_option("--record-delay", options.record_delay_ms,
                   "Milliseconds to program one S-record")
        ->capture_default_str();
    app.add_flag("--menu-at-reset", options.menu_at_reset,
                 "The boot loader shows its menu at once after a reset");
    app.add_flag("--refuse-key", refuse_key,
                 "The boot loader expects another access sequence than the build's");
    app.add_option("--receiver", receiver, "Receiver variant: 0-10 or 0-01")
        ->check(CLI::IsMember({"0-10", "0-01"}))
        ->capture_default_str();
    app.add_option("--datum", options.datum, "Datum number in the CFG-DAT answer")
        ->capture_default_str();
    app.add_option("--nav-interval", options.nav_interval_ms,
                   "Milliseconds between unrequested NAV-TIMEGPS frames in pass-through (0: none)");
    app.add_option("--transcript", options.transcript_path, "Write what crosses the line here");
    app.add_flag("--mute", options.faults.mute, "Fault: every command line is lost");
    app.add_flag("--mute-switch-back", options.faults.mute_switch_back,
                 "Fault: the switch back out of pass-through is not answered");
    app.add_flag("--ignore-switch-back", options.faults.ignore_switch_back,
                 "Fault: the switch back out of pass-through is ignored: the port stays passed "
                 "through to the receiver");
    app.add_flag("--noise-after-start", options.faults.noise_after_start,
                 "Fault: a freshly programmed firmware puts a line of noise before its first "
                 "answer");
    app.add_option("--unanswered", options.faults.unanswered,
                   "Fault: command lines beginning with this are lost (repeatable)");
    std::vector<std::string> given_answers;
    app.add_option("--answer", given_answers,
                   "Fault: command lines beginning with PREFIX are answered with LINE, given as "
                   "PREFIX=LINE (repeatable)");
    app.add_option("--ubx-nak", naks,
                   "Fault: refuse this UBX message, CLASS:ID in hex (repeatable)");
    app.add_option("--ubx-silent", silences,
                   "Fault: leave this UBX message unanswered, CLASS:ID in hex (repeatable)");
    app.add_option("--ubx-nak-poll", nak_polls,
                   "Fault: refuse polls of this UBX message, CLASS:ID in hex (repeatable)");
    app.add_option("--ubx-corrupt-poll", corrupt_polls,
                   "Fault: answer polls of this UBX message with a wrong checksum, CLASS:ID in "
                   "hex (repeatable)");
    app.add_option("--ack-delay", options.ack_delay_ms,
                   "Milliseconds the receiver takes to acknowledge a CFG message (0: at once)");
    std::vector<std::string> stored;
    app.add_option("--store-differently", stored,
                   "Fault: keep byte OFFSET of CFG message ID (of the item whose key bytes "
                   "ITEM lead it; - for none) with its bits flipped by MASK, all in hex: "
                   "ID:ITEM:OFFSET:MASK, as 00:01:08:01 for UART1's baud rate (repeatable)");
    app.add_option("--drop-prompt", options.faults.drop_prompt,
                   "Fault: the Nth '*' of a programming run is not sent");
    app.add_option("--double-prompt", options.faults.double_prompt,
                   "Fault: the Nth '*' of a programming run is sent twice (-1: every one)");
    app.add_flag("--nav-stream", options.nav_stream,
                 "In pass-through, stream NAV-TIMEGPS frames with no gap between them");
    app.add_option("--noise-interval", options.faults.noise_interval_ms,
                   "Fault: a line of noise this often, in milliseconds");
    app.add_option("--link", link, "Also make this symbolic link to the device");
    app.set_version_flag("--version", version::line("zelmon-sim"));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version end with 0; every usage error with 2, as the other programs'.
        return app.exit(e) == 0 ? 0 : 2;
    }

    if (!status.empty()) {
        if (status.size() != 1 || status[0] < '0' || status[0] > '9') {
            std::fprintf(stderr, "--status takes one digit\n");
            return 2;
        }
        options.status_override = status[0];
    }
    options.receiver = receiver == "0-01" ? sim::ReceiverVariant::kLeaM8T_0_01
                                          : sim::ReceiverVariant::kLeaM8T_0_10;
    if (refuse_key) {
        // The build's sequence with its digit changed: certainly not what the program sends.
        std::string key = build_settings::kLoaderKey;
        if (!key.empty()) key.back() = key.back() == '9' ? '0' : static_cast<char>(key.back() + 1);
        options.loader_key = key;
    }
    for (auto [list, kind] : {std::pair{&naks, sim::UbxFault::Kind::kNak},
                              std::pair{&silences, sim::UbxFault::Kind::kNoAck},
                              std::pair{&nak_polls, sim::UbxFault::Kind::kNakPoll},
                              std::pair{&corrupt_polls, sim::UbxFault::Kind::kCorruptPoll}}) {
        for (const auto& text : *list) {
            sim::UbxFault f;
            f.kind = kind;
            if (!parse_message(text, f.msg_class, f.msg_id)) {
                std::fprintf(stderr, "not a UBX class and id: %s\n", text.c_str());
                return 2;
            }
            options.faults.ubx.push_back(f);
        }
    }

    for (const auto& text : stored) {
        unsigned id = 0, offset = 0, mask = 0;
        char item[16] = {};
        sim::StoreFault f;
        if (std::sscanf(text.c_str(), "%x:%15[^:]:%x:%x", &id, item, &offset, &mask) != 4 ||
            id > 0xFF || mask > 0xFF) {
            std::fprintf(stderr, "not ID:ITEM:OFFSET:MASK: %s\n", text.c_str());
            return 2;
        }
        f.msg_id = static_cast<std::uint8_t>(id);
        if (std::string(item) != "-") {
            for (std::size_t i = 0; item[i] && item[i + 1]; i += 2) {
                unsigned byte = 0;
                std::sscanf(item + i, "%2x", &byte);
                f.item += static_cast<char>(byte);
            }
        }
        f.offset = offset;
        f.mask = static_cast<std::uint8_t>(mask);
        options.faults.stored_differently.push_back(f);
    }

    for (const auto& text : given_answers) {
        std::size_t equals = text.find('=');
        if (equals == std::string::npos || equals == 0) {
            std::fprintf(stderr, "not PREFIX=LINE: %s\n", text.c_str());
            return 2;
        }
        options.faults.answered_with.push_back({text.substr(0, equals), text.substr(equals + 1)});
    }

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
