// What the GNSS receiver was configured with: every CFG frame it took, in the order it came
// and with the answer it gave, and the setting each acknowledged one left behind, filed the
// way the receiver holds it. The receiver fills it in (ubx_receiver.h); the simulator hands
// copies of it to whoever asks (simulator.h).
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// How the receiver answered a CFG frame.
enum class CfgAnswer {
    kAcked,    // ACK-ACK: a setting taken, a save carried out, or a poll answered
    kRefused,  // ACK-NAK: unknown message, wrong length, a poll of nothing set, or a fault
    kNone,     // no acknowledgement: CFG-RST, which the receiver carries out silently, or a fault
};

// A CFG frame as it arrived (its checksum held; frames with a bad one never count as taken).
struct CfgFrame {
    std::uint8_t msg_class = 0;
    std::uint8_t msg_id = 0;
    std::string payload;
    CfgAnswer answer = CfgAnswer::kNone;
    bool operator==(const CfgFrame&) const = default;
};

// Where the receiver files a setting. Most CFG messages hold one setting each, filed by their
// id alone. A few hold one setting per item that their first payload bytes name: CFG-PRT per
// port (byte 0), CFG-INF per protocol (byte 0), CFG-TP5 per time pulse (byte 0) and CFG-MSG
// per configured message (bytes 0 and 1, its class and id). A poll carries the same key bytes;
// a CFG-PRT poll without them asks for the port it came in on (UART1), a CFG-TP5 poll without
// them for time pulse 0.
struct CfgKey {
    std::uint8_t msg_id = 0;
    std::string item;  // the key bytes of the payload; empty for a message of one setting
    auto operator<=>(const CfgKey&) const = default;
};
CfgKey cfg_key(std::uint8_t msg_id, std::string_view payload);

// The receiver keeps the list of the first kKeptCfgFrames frames; a script sends fewer than
// a hundred, so the limit only keeps a simulator that runs for days from growing without end.
inline constexpr std::size_t kKeptCfgFrames = 4096;

struct ReceiverConfig {
    std::vector<CfgFrame> frames;  // every CFG frame taken, oldest first
    unsigned frames_not_kept = 0;  // frames taken after the list was full
    // The last payload of each setting that the receiver acknowledged, as it came: a CFG-MSG
    // of three bytes (the rate on the current port) is held as those three bytes, and a
    // CFG-INF of several protocol blocks under the protocol of its first. Polls, CFG-RST and
    // CFG-CFG change nothing here: they ask, act or save, and hold no setting of their own.
    std::map<CfgKey, std::string> held;

    // Lists the frame, or only counts it once the list is full.
    void take(CfgFrame frame);
    // Every frame taken, listed or not: a stamp that moves whenever the record changes.
    std::size_t frames_taken() const { return frames.size() + frames_not_kept; }
};

}  // namespace sim
