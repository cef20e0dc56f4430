// A clock at the far end of a pseudo-terminal, written from the line protocol alone and sharing
// no code with the simulator: its firmware's commands, its boot loader and the GNSS receiver
// behind its pass-through. It answers in a chosen manner, within what the protocol leaves
// open: the line end, answers cut into bursts or held back, stray lines before answers that
// their form tells apart, unrequested lines, chatter around the boot loader's texts, prompts
// glued to text, UBX replies byte by byte, unrequested frames and a refused message.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace testing_support {

// How the clock puts its answers on the line. Held back and cut answers stay sequential: one
// answer is whole on the line before the next one starts, as from one serial transmitter.
struct PeerManner {
    const char* line_end = "\r\n";  // "\r\n", "\n\r" or "\r"
    // Every answer is written in pieces of 1 to `burst` bytes, `gap_min_ms` to `gap_max_ms`
    // apart (0: whole, in one write).
    std::size_t burst = 0;
    int gap_min_ms = 5;
    int gap_max_ms = 30;
    // Every `hold_every`-th answer, and every `hold_prompt_every`-th boot-loader prompt, waits
    // `hold_min_ms` to `hold_max_ms` before it starts (0: none waits).
    int hold_every = 0;
    int hold_prompt_every = 0;
    int hold_min_ms = 100;
    int hold_max_ms = 900;
    // An empty line and a line "? busy" before each answer that is told apart by its form
    // (the monitor's values, a FLASH value, the boot loader's "Erased", menu and
    // "Programmed"), and a text line answering the switch into pass-through.
    bool stray_lines = false;
    // The clock takes its port back on "@@@@" without a word (it otherwise answers "Pelta").
    bool mute_switch_back = false;
    // The clock ignores "@@@@" in pass-through: its port stays with the receiver, which gets
    // the bytes that follow.
    bool ignore_switch_back = false;
    // A short unrequested line (a time of day) every 300 ms while the firmware runs.
    bool beats = false;
    // Extra empty lines and texts around the boot loader's banner, identification and menu.
    bool loader_chatter = false;
    // Each prompt glued to text: "ok*" followed by the line end, or the line end followed by
    // "*", in turn; the end record's prompt glued to the start of "Programmed".
    bool glued_prompts = false;
    // Each UBX acknowledgement written one byte per write, the gaps as above.
    bool acks_byte_by_byte = false;
    // Before each acknowledgement, an NMEA sentence and an unrequested UBX frame (NAV-TIMEGPS);
    // after the datum reply, an acknowledgement of the datum poll.
    bool chatty_receiver = false;
    // The receiver refuses the n-th configuration message it receives (0: none), or the save.
    int refuse_message = 0;
    bool refuse_save = false;
    // Before each acknowledgement, another that names a message the program never sends.
    bool stray_acknowledgements = false;
    // The receiver sends unrequested frames back to back, with no pause, while the clock is in
    // pass-through.
    bool streaming_receiver = false;
    // The boot loader shows its menu at once after a reset, without waiting for ESC.
    bool menu_at_reset = false;
    // Extensions the receiver's version record carries after the seven that script 1 expects.
    int extra_extensions = 0;
    unsigned seed = 1;
};

struct PeerSummary {
    unsigned commands = 0;             // command lines the firmware took
    std::string last_command;          // ... the last of them
    unsigned monitor_answers = 0;      // answers to "M"
    unsigned resets = 0;               // "RESET" commands
    unsigned escapes = 0;              // ESC caught by the boot loader
    unsigned keys_accepted = 0;        // right access sequences
    unsigned keys_refused = 0;         // wrong ones
    unsigned erases = 0;               // "E" in the menu
    unsigned records = 0;              // S-records programmed
    unsigned record_errors = 0;        // records refused (syntax or checksum)
    bool programmed = false;           // the end record came and was programmed
    unsigned new_firmware_starts = 0;  // "S" after a whole programming run
    unsigned copies_stored = 0;        // "MAS" with the value "MAF" gave for that parameter
    unsigned frames = 0;               // UBX frames from the program
    unsigned bad_checksums = 0;        // ... whose checksum was wrong
    unsigned acknowledged = 0;         // configuration messages and saves acknowledged
    unsigned refused = 0;              // configuration messages refused
    bool saved = false;                // CFG-CFG came and was acknowledged
    unsigned pass_throughs = 0;        // "@@@@GPS" taken
    bool in_pass_through = false;      // the clock is in pass-through now
};

class ScriptedPeer {
public:
    explicit ScriptedPeer(PeerManner manner);
    ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    // The slave path for the program to open; empty when no pseudo-terminal could be had.
    const std::string& device() const { return device_; }
    PeerSummary summary() const;

    // The identification, serial number and status the firmware answers, and the monitor
    // answer (eight hexadecimal values and a blank, 24 characters).
    static constexpr const char* kIdentification = "QENDYV-002/00/2.10 2017-06-19";
    static constexpr const char* kSerialNumber = "ZX-0815";
    static constexpr const char* kStatus = "3";
    static constexpr const char* kMonitorAnswer = "1A 2B 3C 4D 5E 6F 70 81 ";

    class Clock;  // the far end's behaviour, run by the peer's thread

private:
    void run();

    std::unique_ptr<Clock> clock_;
    int master_ = -1;
    std::string device_;
    mutable std::mutex mutex_;  // guards clock_ between the thread and summary()
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace testing_support
