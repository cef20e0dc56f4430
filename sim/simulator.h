// The clock at the other end of the line, served on a pseudo-terminal: its command set, the
// beating lines, the numbered parameters, the boot loader and the GNSS receiver behind the
// pass-through, with pacing at 9600 baud and faults on demand. It knows nothing of the
// program's code; tests and `zelmon --simulate` link it in-process, `zelmon-sim` runs it alone.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/receiver_config.h"

namespace sim {

// Which version record the receiver reports for MON-VER.
enum class ReceiverVariant {
    kLeaM8T_0_10,  // 250-byte record, "EXT CORE 3.01 (111141)"
    kLeaM8T_0_01,  // 220-byte record, "2.30 (93796)" (no Galileo, weak BeiDou)
};

// A UBX message (by class and id) that the receiver answers badly on purpose.
struct UbxFault {
    enum class Kind {
        kNak,          // refused with ACK-NAK
        kNoAck,        // left without any answer
        kNakPoll,      // a poll of it is refused with ACK-NAK; the message itself is taken
        kCorruptPoll,  // a poll of it is answered with a wrong checksum, then acknowledged
    };
    std::uint8_t msg_class = 0;
    std::uint8_t msg_id = 0;
    Kind kind = Kind::kNak;
    int times = -1;                   // how many frames it hits; -1: every one
    std::string payload_prefix = {};  // only frames whose payload begins so (empty: all)
};

// A setting the receiver keeps other than it was sent: byte `offset` of CFG message `msg_id`
// (of the item whose key bytes `item` lead the payload, for a message of several items) is
// kept XORed with `mask`, and polls report it so.
struct StoreFault {
    std::uint8_t msg_id = 0;
    std::string item;
    std::size_t offset = 0;
    std::uint8_t mask = 0xFF;
};

// A command line answered with a line given in place of the clock's own answer.
struct GivenAnswer {
    std::string prefix;  // command lines beginning with this (the whole "MAT05", or "MAT")
    std::string answer;  // the line sent back (CR LF added); the command is not acted on
};

// Misbehaviour on demand. All of it can also be switched while the clock runs.
struct Faults {
    bool mute = false;  // every command line is lost: the clock neither acts on it nor answers
    std::vector<std::string> unanswered;     // lines beginning with one of these are lost likewise
    std::vector<GivenAnswer> answered_with;  // the first that fits a line answers it
    std::vector<UbxFault> ubx;               // NAK or silence for chosen UBX messages
    std::vector<StoreFault> stored_differently;
    int drop_prompt = 0;  // the Nth '*' of a programming run is not sent (0: none)
    // The Nth '*' of a programming run goes out twice, back to back (0: none; -1: every one),
    // as a boot loader that prompts again before it has read a record.
    int double_prompt = 0;
    int noise_interval_ms = 0;  // a line of noise every so often in command mode (0: off)
    // The clock takes its port back from the receiver on "@@@@" but says nothing.
    bool mute_switch_back = false;
    // The clock does not take its port back on "@@@@": the port stays passed through, and the
    // receiver gets every byte that follows (the "@@@@" too).
    bool ignore_switch_back = false;
    // A freshly programmed firmware, once started, puts a line of noise before its first
    // answer.
    bool noise_after_start = false;
};

struct Options {
    // Both directions at 9600 baud (10 bits a byte): answer bytes go out one by one, and the
    // clock takes the program's bytes no faster than a real line delivers them.
    bool paced = false;
    bool paced_input = false;  // only the program's bytes at 9600 baud (implied by `paced`)
    std::string id_text = "QENDYV-002/00/2.10 2017-06-19";
    std::string serial_text = "HV-10417";
    char status_override =
        0;  // '0'..'9': ST and the status lines report this; 0: follow TR/SY/FREEZE
    int beat_interval_ms = 1000;
    // A receiver that acknowledges late: each ACK-ACK and ACK-NAK goes out this long after
    // the frame it answers (0: at once).
    int ack_delay_ms = 0;
    int answer_delay_ms = 0;             // a slow clock: each answer goes out this long after
                                         // its command line has ended (beats keep their pace)
    int erase_delay_ms = 1500;           // time the boot loader takes to erase the flash
    int loader_escape_window_ms = 2000;  // after a reset, how long the boot loader waits for ESC
    int record_delay_ms = 0;             // time to program one S-record before the next '*'
    bool menu_at_reset = false;          // the boot loader shows its menu at once after a reset
    // The boot loader prompts for the first record as soon as it takes "P", before any record.
    bool prompt_at_program = false;
    std::string loader_key;  // access sequence the loader expects; empty: the build's
    ReceiverVariant receiver = ReceiverVariant::kLeaM8T_0_10;
    std::uint16_t datum = 0;  // datum number in the CFG-DAT answer (0: WGS84)
    int nav_interval_ms = 0;  // in pass-through, an unrequested NAV-TIMEGPS this often (0: off)
    // In pass-through, the receiver streams NAV-TIMEGPS frames back to back, each starting as
    // the one before has gone out, so that the line never falls silent (best paced).
    bool nav_stream = false;
    // Manners the line protocol leaves to the clock, for trying the program against another
    // clock than this one. What ends each line the clock and its boot loader send: CR LF, a CR
    // alone or LF CR (a line ends at its CR, an LF means nothing); CR LF CR LF sends a blank
    // line after each, one line more than the clock's protocol has.
    std::string line_end = "\r\n";
    // Each byte the clock sends goes out alone, this long after the one before (0: as the line
    // takes them), as a clock or adapter that dribbles its answers.
    int byte_gap_ms = 0;
    // In pass-through, the receiver sends an NMEA sentence this often (0: none).
    int nmea_interval_ms = 0;
    // The receiver acknowledges a polled CFG message before its reply, not after it.
    bool poll_ack_first = false;
    std::string transcript_path;  // where to write what crossed the line (empty: nowhere)
    Faults faults;
};

enum class Mode { kClock, kLoader, kPassThrough };

struct Summary {
    Mode mode = Mode::kClock;
    std::string id_text;            // what "ID" answers now
    unsigned commands = 0;          // command lines taken by the clock
    std::string last_command;       // the last of them, lost ones too
    unsigned unknown_commands = 0;  // command lines answered with "?"
    unsigned resets = 0;
    unsigned erases = 0;
    unsigned records_programmed = 0;  // S-records accepted by the boot loader
    unsigned checksum_errors = 0;     // S-records whose checksum did not match
    unsigned record_errors = 0;       // S-records whose text was malformed
    unsigned prompts_sent = 0;
    unsigned key_rejections = 0;        // wrong access sequences
    bool new_firmware_started = false;  // "S" started a freshly programmed image
    unsigned ubx_frames = 0;            // well-formed UBX frames received
    unsigned ubx_checksum_errors = 0;   // UBX frames dropped for a bad checksum
    unsigned ubx_acked = 0;
    unsigned ubx_naked = 0;
    unsigned ubx_unanswered = 0;      // CFG frames left without acknowledgement on purpose
    unsigned ubx_polls_answered = 0;  // MON-VER and CFG-DAT polls
    unsigned ubx_saves = 0;           // acknowledged CFG-CFG requests with a save mask set
    std::uint64_t bytes_received = 0;
    std::uint64_t bytes_sent = 0;
    std::uint64_t bytes_dropped = 0;  // output lost while nobody had the device open
    bool unplugged = false;
    // Nobody has the device open, and every byte written to it has been taken by the clock.
    bool line_quiet = false;
};

std::string format_summary(const Summary& summary);

class Simulator {
public:
    explicit Simulator(Options options = {});
    ~Simulator();  // stops
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Opens a pty pair and serves on a thread; returns the device path of the other end
    // ("" on failure, or when already started).
    std::string start();
    void stop();
    Summary summary() const;  // thread-safe
    // What the receiver was configured with, a copy; thread-safe, and published together with
    // the summary: once wait_for() has seen a frame counted, the record holds it too. After a
    // stop it keeps what the receiver last held; before the first start it is empty.
    ReceiverConfig received_cfg() const;
    // Waits until `condition` holds for the summary or the timeout passes; tells which.
    bool wait_for(const std::function<bool(const Summary&)>& condition,
                  std::chrono::milliseconds timeout) const;
    void unplug();  // closes the pty master now; the device path goes away

    // Runtime switches, thread-safe; each takes effect before the next byte is handled.
    void set_faults(Faults faults);
    void send_line(std::string text);  // the clock sends this line (CR LF added) now

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sim
