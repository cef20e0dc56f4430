// The scripted clock: its firmware's command lines, its boot loader, the receiver behind its
// pass-through, and the thread that reads what the program writes and writes each answer
// piece when it is due. Written from the line protocol only; the simulator is the program's
// own habit and is not used here.
#include "support/scripted_peer.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <random>
#include <string_view>

#include "build_settings.h"

namespace testing_support {

namespace {

using Time = std::chrono::steady_clock::time_point;
using Millis = std::chrono::milliseconds;

// In kCatch mode this is the one byte that gets an answer; it moves the clock on to reading the
// key.
constexpr char kEscape = 0x1B;
constexpr char kMenu[] = "(E)rase (P)rogram";
constexpr char kStray[] = "? busy";
constexpr Millis kResetTime{150};  // from "RESET" to the boot loader's banner
constexpr Millis kEraseTime{400};
constexpr Millis kStartTime{200};  // from "S" to the firmware's first words
constexpr Millis kBeatPeriod{300};
// Beats begin with this command: a line before the identification's answers would be taken
// for one of them.
constexpr unsigned kFirstBeatingCommand = 4;

// The FLASH values of the parameters that an update copies into EEPROM.
struct Parameter {
    std::string_view number;
    std::string_view flash;
};
constexpr Parameter kParameters[] = {
    {"05", "A5"}, {"0E", "3C"}, {"20", "7E"}, {"21", "01"}, {"22", "FF"}};

// Builds a whole frame: two sync bytes, class, id, payload length with the low byte first,
// payload, two checksum bytes. The answers are made with it, and the checksums of incoming frames
// are checked against it.
std::string ubx(std::uint8_t cls, std::uint8_t id, const std::string& payload) {
    std::string f = {'\xB5',
                     '\x62',
                     static_cast<char>(cls),
                     static_cast<char>(id),
                     static_cast<char>(payload.size() & 0xFF),
                     static_cast<char>(payload.size() >> 8)};
    f += payload;
    std::uint8_t a = 0, b = 0;
    // Starts at 2 to leave out the sync bytes. For class 0A, id 04 and no payload, a runs 0A, 0E,
    // 0E, 0E and b runs 0A, 18, 26, 34, so the frame ends in 0E 34.
    for (std::size_t i = 2; i < f.size(); ++i) {
        a = static_cast<std::uint8_t>(a + static_cast<std::uint8_t>(f[i]));
        b = static_cast<std::uint8_t>(b + a);
    }
    f += static_cast<char>(a);
    f += static_cast<char>(b);
    return f;
}

std::string padded(std::string_view text, std::size_t width) {
    std::string s(text);
    // Fills up with zero bytes, and cuts a text that is longer than the field.
    s.resize(width, '\0');
    return s;
}

// The version record of the receiver variant that script 1 expects: software and hardware
// version and seven extensions, each a zero-padded field.
std::string version_record(int extra_extensions) {
    // Without extras the record is 30 + 10 + 7 * 30 = 250 bytes; each extra extension adds 30, so
    // two of them already need the second length byte.
    std::string r = padded("EXT CORE 3.01 (111141)", 30) + padded("00080000", 10);
    for (const char* e :
         {"ROM BASE 2.01 (75331)", "FWVER=TIM 1.10", "PROTVER=22.00", "MOD=LEA-M8T-0",
          "FIS=0xEF4015 (100111)", "GPS;GLO;GAL;BDS", "SBAS;IMES;QZSS"})
        r += padded(e, 30);
    for (int i = 0; i < extra_extensions; ++i) r += padded("EXTRA=" + std::to_string(i), 30);
    return r;
}

// The datum record of WGS84: number 0, the name, the ellipsoid, no shift, rotation or scale.
std::string datum_record() {
    std::string r(52, '\0');
    // Replaces five bytes by five, so the record keeps its 52 bytes and the numbers below keep
    // their places at 8 and 16.
    r.replace(2, 5, "WGS84");
    const double major = 6378137.0, flattening = 298.257223563;
    // Copied in the host's byte order, which has to be little-endian to match the frame's.
    std::memcpy(&r[8], &major, sizeof major);
    std::memcpy(&r[16], &flattening, sizeof flattening);
    return r;
}

// An NMEA sentence with its checksum and line end.
std::string nmea(std::string_view body) {
    // The sum is the XOR of the characters between "$" and "*", neither of them included.
    std::uint8_t sum = 0;
    for (char c : body) sum ^= static_cast<std::uint8_t>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + std::string(body) + tail;
}

// An unrequested NAV-TIMEGPS frame, as a receiver sends one every second.
std::string time_frame() {
    // The length is given because the payload holds zero bytes; taken as a plain C string it would
    // end at the first of them.
    return ubx(0x01, 0x20,
               std::string("\x10\x27\x00\x00\x00\x00\x00\x00\x4C\x08\x12\x07\x07"
                           "\x00\x00\x00",
                           16));
}

// Takes both letter cases; -1 marks a character that is no hex digit, which record_byte() uses to
// refuse a record.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

// The clock as a state machine without input or output of its own: receive() takes one byte and
// hands it to the code for the current mode, answers are queued through put() as pieces with a due
// time, and the peer's thread writes them out. tick() adds what the clock sends unasked. It has no
// lock itself: once the thread runs, every use of it, the summary included, has to hold the peer's
// mutex_.
class ScriptedPeer::Clock {
public:
    // Holds, burst sizes and gaps are all drawn from this one generator, so the same seed and the
    // same order of draws repeat them.
    explicit Clock(const PeerManner& manner) : manner_(manner), random_(manner.seed) {}

    struct Piece {
        Time due;
        std::string bytes;
    };

    void receive(std::uint8_t b, Time now);
    void tick(Time now);

    // In order of due time, because put() never starts a piece before the one queued ahead of it;
    // the thread therefore needs to look at the front only.
    std::deque<Piece> pieces;
    PeerSummary summary;

private:
    // "RESET" leads from kFirmware to kCatch, an escape to kKey, the right key to kMenu and a
    // wrong one back to kCatch. From the menu, "P" leads to kProgram, whose end record returns to
    // the menu, and "S" leads to kFirmware. "@@@@GPS" and "@@@@" switch between kFirmware and
    // kPassThrough.
    enum class Mode { kFirmware, kCatch, kKey, kMenu, kProgram, kPassThrough };

    // ---- Output ----
    int between(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }
    // Which answers the manner may hold back.
    enum class Hold { kAnswer, kPrompt, kNever };
    // One answer: it starts `after` from now (and maybe later, as the manner holds it), once
    // what is on the line before it is out; its bytes from `single_from` on go one by one.
    void put(Time now, const std::string& bytes, Millis after = Millis(0),
             Hold hold = Hold::kAnswer, std::size_t single_from = std::string::npos);
    std::string line(std::string_view text) const { return std::string(text) + manner_.line_end; }
    // An answer told apart by its form: stray lines may come before it.
    std::string filtered(std::string_view text) const {
        return (manner_.stray_lines ? line("") + line(kStray) : std::string()) + line(text);
    }
    void say(Time now, std::string_view text, Millis after = Millis(0)) {
        put(now, line(text), after);
    }

    // ---- The firmware ----
    void firmware_byte(char c, Time now);
    void command(const std::string& text, Time now);

    // ---- The boot loader ----
    void show_menu(Time now, Millis after = Millis(0));
    void menu_key(char c, Time now);
    void record_byte(char c, Time now);
    void record_done(Time now);
    void prompt(Time now);

    // ---- The receiver ----
    void pass_through_byte(std::uint8_t b, Time now);
    void frame_done(Time now);
    void acknowledge(std::uint8_t cls, std::uint8_t id, bool accepted, Time now);

    PeerManner manner_;
    std::mt19937 random_;
    // Starts at the clock's zero point, so the first answer does not wait for anything.
    Time line_free_{};  // when the last piece on the line has gone out
    unsigned answers_ = 0;
    unsigned held_prompts_ = 0;
    Time next_beat_{};
    unsigned beat_ = 0;

    Mode mode_ = Mode::kFirmware;
    std::string command_;
    std::string key_;
    // Set by "E" and used up by "P", so each programming needs an erase of its own.
    bool erased_ = false;
    // False from an erase until a good end record has arrived; "S" is refused in between.
    bool firmware_valid_ = true;
    // Tells a start of newly programmed firmware from a start of the firmware that was there
    // before.
    bool freshly_programmed_ = false;
    std::string record_;
    unsigned prompts_ = 0;

    int at_signs_ = 0;
    // The part of a frame that is expected next: 0 and 1 the sync bytes, 2 class, 3 id, 4 and 5
    // length, 6 payload, 7 and 8 checksum.
    int ubx_state_ = 0;
    std::uint8_t cls_ = 0, id_ = 0;
    std::size_t length_ = 0;
    std::string payload_;
    std::uint8_t ck_a_ = 0;
    // Runs on over several pass-throughs; it is not set back when a new one begins.
    int configuration_messages_ = 0;
};

void ScriptedPeer::Clock::put(Time now, const std::string& bytes, Millis after, Hold hold,
                              std::size_t single_from) {
    bool held = false;
    if (hold == Hold::kAnswer && manner_.hold_every > 0)
        held = ++answers_ % static_cast<unsigned>(manner_.hold_every) == 0;
    if (hold == Hold::kPrompt && manner_.hold_prompt_every > 0)
        held = ++held_prompts_ % static_cast<unsigned>(manner_.hold_prompt_every) == 0;
    Time start = now + after;
    if (held) start += Millis(between(manner_.hold_min_ms, manner_.hold_max_ms));
    // An answer waits for the one before it, whatever its own delay. After an erase, "Erased" is
    // due at 400 ms, and the menu queued at the same moment with no delay still comes out behind
    // it.
    Time at = std::max(start, line_free_);
    // With 10 bytes, single_from 6 and burst 4, the first 6 bytes go in random pieces of 1 to 4
    // and the last 4 one by one. With burst 0 the first 6 would be one piece.
    for (std::size_t done = 0; done < bytes.size();) {
        const bool single = done >= single_from;
        std::size_t size = bytes.size() - done;
        if (single) {
            size = 1;
        } else {
            if (manner_.burst > 0)
                size = std::min<std::size_t>(size, between(1, static_cast<int>(manner_.burst)));
            // Ends the piece where the single bytes begin, so that none of them leaves within a
            // larger piece.
            if (single_from != std::string::npos) size = std::min(size, single_from - done);
        }
        // The first piece starts on time; a gap comes only between two pieces of the same answer.
        if (done > 0 && (single || manner_.burst > 0))
            at += Millis(between(manner_.gap_min_ms, manner_.gap_max_ms));
        pieces.push_back(Piece{at, bytes.substr(done, size)});
        done += size;
    }
    line_free_ = at;
}

void ScriptedPeer::Clock::tick(Time now) {
    // Sends only when the line is idle. Without that test each pass of the thread would queue one
    // more frame and real answers would fall ever further behind. kNever keeps these frames out of
    // the count that picks the held answers.
    if (manner_.streaming_receiver && mode_ == Mode::kPassThrough && line_free_ <= now)
        put(now, time_frame(), Millis(0), Hold::kNever);
    // Beats stop in the boot loader and in pass-through, where their text would get among the
    // other side's answers.
    if (!manner_.beats || mode_ != Mode::kFirmware || summary.commands < kFirstBeatingCommand ||
        now < next_beat_)
        return;
    // Counts from now and not from the last due time, so beats left out during another mode are
    // not made up for in a burst.
    next_beat_ = now + kBeatPeriod;
    char text[16];
    std::snprintf(text, sizeof text, "12:00:%02u", beat_++ % 60);
    put(now, line(text), Millis(0), Hold::kNever);
}

void ScriptedPeer::Clock::receive(std::uint8_t b, Time now) {
    const char c = static_cast<char>(b);
    // The mode is looked up for each byte, so the rest of a read goes to the new mode. After
    // "RESET" with CR LF, the CR runs the command and the LF reaches kCatch, which ignores it.
    switch (mode_) {
        case Mode::kFirmware:
            firmware_byte(c, now);
            break;
        case Mode::kCatch:
            if (c == kEscape) {
                ++summary.escapes;
                key_.clear();
                mode_ = Mode::kKey;
                if (manner_.loader_chatter)
                    put(now, line("") + line("Boot loader 2.3") + line("Key ?"));
                else
                    say(now, "Boot loader 2.3");
            }
            break;
        case Mode::kKey:
            // Only CR ends the key. An LF or a further escape counts as part of it, and characters
            // beyond 32 are dropped.
            if (c != '\r') {
                if (key_.size() < 32) key_ += c;
                break;
            }
            if (key_ == build_settings::kLoaderKey) {
                ++summary.keys_accepted;
                show_menu(now);
            } else {
                ++summary.keys_refused;
                say(now, "Denied");
                // A refused key needs a new escape before the next try.
                mode_ = Mode::kCatch;
            }
            key_.clear();
            break;
        case Mode::kMenu:
            menu_key(c, now);
            break;
        case Mode::kProgram:
            record_byte(c, now);
            break;
        case Mode::kPassThrough:
            pass_through_byte(b, now);
            break;
    }
}

// ---- The firmware ------------------------------------------------------------------------------

void ScriptedPeer::Clock::firmware_byte(char c, Time now) {
    // Commands end with CR, LF or both; an empty line is no command.
    if (c != '\r' && c != '\n') {
        // Characters beyond 300 are dropped, but the line end still runs what was kept.
        if (command_.size() < 300) command_ += c;
        return;
    }
    std::string text;
    // Empties the buffer before the command runs, so the LF of a CR LF pair finds an empty line
    // and is ignored.
    text.swap(command_);
    if (!text.empty()) command(text, now);
}

void ScriptedPeer::Clock::command(const std::string& text, Time now) {
    // Unknown commands count as well, also towards the number at which the beats begin.
    ++summary.commands;
    summary.last_command = text;
    if (text == "ID") {
        say(now, kIdentification);
    } else if (text == "SN") {
        say(now, kSerialNumber);
    } else if (text == "ST") {
        say(now, kStatus);
    } else if (text == "M") {
        ++summary.monitor_answers;
        put(now, filtered(kMonitorAnswer));
    } else if (text.size() == 5 && text.starts_with("MAF")) {
        // "MAF0E" looks up "0E" and answers "3C"; a number that is not in the table gets a bare
        // "?" without stray lines.
        const Parameter* p =
            std::find_if(std::begin(kParameters), std::end(kParameters),
                         [&](const Parameter& q) { return q.number == text.substr(3); });
        put(now, p == std::end(kParameters) ? line("?") : filtered(p->flash));
    } else if (text.size() == 7 && text.starts_with("MAS")) {
        // "MAS0E3C" stores 3C in parameter 0E and is counted, as that is its FLASH value. Another
        // value or number is acknowledged just the same but not counted, so the summary shows
        // whether the right copies were made.
        for (const Parameter& p : kParameters)
            if (p.number == text.substr(3, 2) && p.flash == text.substr(5)) ++summary.copies_stored;
        say(now, "");  // a store is acknowledged by a bare line end
    } else if (text == "RESET") {
        ++summary.resets;
        // The mode changes at once although the banner is due later. An escape sent early is
        // accepted, and its answer queues up behind the banner.
        mode_ = Mode::kCatch;
        if (manner_.loader_chatter) {
            put(now,
                line("RESET") + line("") + line("  Halvorn   boot  ") + line("") + line("(c) 2017"),
                kResetTime);
        } else {
            say(now, "Halvorn boot", kResetTime);
        }
        // Skips escape and key: show_menu() replaces the kCatch mode set above.
        if (manner_.menu_at_reset) show_menu(now);
    } else if (text == "@@@@GPS") {
        ++summary.pass_throughs;
        summary.in_pass_through = true;
        mode_ = Mode::kPassThrough;
        // A frame cut off in an earlier pass-through must not swallow the first bytes of this one.
        ubx_state_ = 0;
        at_signs_ = 0;
        if (manner_.stray_lines) say(now, "GNSS");
    } else if (text == "@@@@") {
        if (manner_.stray_lines) say(now, "?");  // no pass-through to end
    } else if (text.starts_with("BT")) {
        // Beating outputs are not modelled; the command is taken silently.
    } else {
        say(now, "?");
    }
}

// ---- The boot loader ---------------------------------------------------------------------------

void ScriptedPeer::Clock::show_menu(Time now, Millis after) {
    // Set when the menu is queued and not when it is out, so a letter sent ahead of the menu text
    // is still taken.
    mode_ = Mode::kMenu;
    std::string text = manner_.loader_chatter ? filtered(kMenu) + line("Choose:") : filtered(kMenu);
    put(now, text, after);
}

void ScriptedPeer::Clock::menu_key(char c, Time now) {
    // Single letters in upper case, taken without a line end; a CR or LF sent after one does
    // nothing while the menu is up.
    switch (c) {
        case 'E':
            ++summary.erases;
            erased_ = true;
            // From here the clock cannot start until a whole programming has ended well, as on a
            // device whose update was broken off.
            firmware_valid_ = false;
            freshly_programmed_ = false;
            put(now, filtered("Erased"), kEraseTime);
            show_menu(now);
            break;
        case 'P':
            // Refused without an erase. The menu is shown again, so the program can still send
            // "E".
            if (!erased_) {
                say(now, "Erase first");
                show_menu(now);
                break;
            }
            erased_ = false;
            record_.clear();
            prompts_ = 0;
            mode_ = Mode::kProgram;
            if (manner_.loader_chatter) say(now, "Send records");
            break;
        case 'S':
            if (!firmware_valid_) {
                say(now, "No firmware");
                show_menu(now);
                break;
            }
            // Counted once for each programming; a later reset and "S" start the same firmware
            // without adding to it.
            if (freshly_programmed_) ++summary.new_firmware_starts;
            freshly_programmed_ = false;
            mode_ = Mode::kFirmware;
            command_.clear();
            if (manner_.loader_chatter) put(now, line("") + line("Halvorn  started"), kStartTime);
            break;
        default:
            break;  // the menu waits for its letters
    }
}

// S-records arrive without line ends (the first one with CR LF): a record ends where its count
// says.
void ScriptedPeer::Clock::record_byte(char c, Time now) {
    // Waits for the "S" that opens a record. This also skips what is left of a record dropped in
    // the middle, up to the next "S".
    if (record_.empty()) {
        if (c == 'S') record_.push_back('S');
        return;  // line ends and anything else between records
    }
    // The digits are checked from the count onwards; the type character before it is taken as it
    // comes. After an error the mode stays kProgram and the next record can follow.
    if (record_.size() >= 2 && hex_value(c) < 0) {
        ++summary.record_errors;
        record_.clear();
        say(now, "Record error");
        return;
    }
    record_ += c;
    if (record_.size() < 4) return;
    // The count covers address, data and checksum, two characters to a byte. "S9030000FC" has
    // count 03, so it is complete at 4 + 2 * 3 = 10 characters.
    const std::size_t count =
        static_cast<std::size_t>(hex_value(record_[2]) * 16 + hex_value(record_[3]));
    if (record_.size() == 4 + 2 * count) record_done(now);
}

void ScriptedPeer::Clock::record_done(Time now) {
    unsigned sum = 0;
    std::size_t bytes = (record_.size() - 2) / 2;  // count, address, data, checksum
    // Leaves out the last byte, the checksum itself. For "S9030000FC" the sum is 03 + 00 + 00 =
    // 03, whose complement is FC, so the record is good.
    for (std::size_t i = 0; i + 1 < bytes; ++i)
        sum += static_cast<unsigned>(hex_value(record_[2 + 2 * i]) * 16 +
                                     hex_value(record_[3 + 2 * i]));
    const unsigned checksum = static_cast<unsigned>(hex_value(record_[record_.size() - 2]) * 16 +
                                                    hex_value(record_.back()));
    // Type and checksum are read before the record is cleared below, as the buffer is used again
    // for the next record.
    const bool end = record_[1] == '9';
    record_.clear();
    // A count of 00 leaves no room for a checksum and is refused here too.
    if (bytes < 2 || ((~sum) & 0xFF) != checksum) {
        ++summary.record_errors;
        say(now, "Checksum error");
        return;
    }
    ++summary.records;
    // Only type 9 ends the programming; a good record of another type gets just its prompt.
    if (!end) {
        prompt(now);
        return;
    }
    summary.programmed = true;
    firmware_valid_ = true;
    freshly_programmed_ = true;
    // The end record's prompt, then "Programmed"; glued, the prompt is the line's first byte.
    // (Appended rather than `"*" + ...`: GCC 12 warns falsely on that shape when optimising.)
    if (manner_.glued_prompts) {
        put(now, std::string("*").append(line("Programmed")), Millis(0), Hold::kPrompt);
    } else {
        prompt(now);
        put(now, filtered("Programmed"));
    }
    // The menu comes back by itself after the end record; the new firmware runs only once "S" is
    // sent.
    show_menu(now);
}

void ScriptedPeer::Clock::prompt(Time now) {
    std::string text = "*";
    // The two glued forms take turns: the first prompt is "ok*" with a line end after it, the
    // second a line end and then "*". A reader that expects "*" alone on its line finds it in
    // neither place reliably.
    if (manner_.glued_prompts)
        text = ++prompts_ % 2 ? "ok*" + std::string(manner_.line_end) : line("") + "*";
    put(now, text, Millis(0), Hold::kPrompt);
}

// ---- The receiver
// --------------------------------------------------------------------------------

void ScriptedPeer::Clock::pass_through_byte(std::uint8_t b, Time now) {
    // "@@@@" between frames ends the pass-through; the clock takes its own commands again.
    if (ubx_state_ == 0 && b == '@' && !manner_.ignore_switch_back) {
        if (++at_signs_ == 4) {
            at_signs_ = 0;
            mode_ = Mode::kFirmware;
            summary.in_pass_through = false;
            command_.clear();
            if (!manner_.mute_switch_back) say(now, "Pelta");
        }
        return;
    }
    // The four signs have to follow each other directly; another byte in between starts the count
    // again.
    at_signs_ = 0;
    switch (ubx_state_) {
        case 0:
            if (b == 0xB5) ubx_state_ = 1;
            break;
        case 1:
            // A second B5 may be the true start of a frame, so it keeps this state: B5 B5 62 is
            // still recognised.
            ubx_state_ = b == 0x62 ? 2 : (b == 0xB5 ? 1 : 0);
            break;
        case 2:
            cls_ = b;
            ubx_state_ = 3;
            break;
        case 3:
            id_ = b;
            ubx_state_ = 4;
            break;
        case 4:
            length_ = b;
            ubx_state_ = 5;
            break;
        case 5:
            // The low byte came first: 26 then 02 gives 0x0226, which is 550.
            length_ |= static_cast<std::size_t>(b) << 8;
            payload_.clear();
            // A length over 1024 is taken as noise and the search for a frame starts again. With
            // length 0 the payload state is left out, since it would take the first checksum byte
            // as payload.
            ubx_state_ = length_ > 1024 ? 0 : (length_ == 0 ? 7 : 6);
            break;
        case 6:
            payload_ += static_cast<char>(b);
            if (payload_.size() == length_) ubx_state_ = 7;
            break;
        case 7:
            ck_a_ = b;
            ubx_state_ = 8;
            break;
        case 8: {
            ubx_state_ = 0;
            // Builds the frame anew from its parts and compares the last two bytes, so both
            // directions use the same checksum code.
            const std::string expected = ubx(cls_, id_, payload_);
            ++summary.frames;
            if (static_cast<std::uint8_t>(expected[expected.size() - 2]) != ck_a_ ||
                static_cast<std::uint8_t>(expected.back()) != b) {
                ++summary.bad_checksums;  // a receiver drops a frame it cannot trust
                break;
            }
            frame_done(now);
            break;
        }
    }
}

void ScriptedPeer::Clock::frame_done(Time now) {
    // An empty payload makes the frame a request, answered with a frame of the same class and id.
    if (cls_ == 0x0A && id_ == 0x04 && payload_.empty()) {
        put(now, ubx(0x0A, 0x04, version_record(manner_.extra_extensions)));
    } else if (cls_ == 0x06 && id_ == 0x06 && payload_.empty()) {
        put(now, ubx(0x06, 0x06, datum_record()));
        if (manner_.chatty_receiver) acknowledge(0x06, 0x06, true, now);
    } else if (cls_ == 0x06 && id_ == 0x04) {
        // A reset of the receiver is not answered.
    } else if (cls_ == 0x06 && id_ == 0x09) {
        summary.saved = !manner_.refuse_save;
        ++(manner_.refuse_save ? summary.refused : summary.acknowledged);
        acknowledge(cls_, id_, !manner_.refuse_save, now);
    } else if (cls_ == 0x06) {
        // The count starts at 1: refuse_message 3 refuses the third setting, and 0 refuses none.
        bool refuse = ++configuration_messages_ == manner_.refuse_message;
        if (refuse)
            ++summary.refused;
        else
            ++summary.acknowledged;
        acknowledge(cls_, id_, !refuse, now);
    }
}

void ScriptedPeer::Clock::acknowledge(std::uint8_t cls, std::uint8_t id, bool accepted, Time now) {
    std::string before;
    if (manner_.chatty_receiver) {
        before = nmea("GPZDA,120000.00,24,12,2026,00,00") + time_frame();
    }
    // CFG 0xFE: an id that no message of the program has.
    if (manner_.stray_acknowledgements) before += ubx(0x05, 0x01, std::string("\x06\xFE", 2));
    // The id of the answer says accepted or refused, and its two payload bytes name the message it
    // belongs to; a reader has to compare them to tell it from a stray one.
    std::string ack = ubx(0x05, accepted ? 0x01 : 0x00,
                          std::string{static_cast<char>(cls), static_cast<char>(id)});
    // One put() for everything keeps the extra sentences and frames directly ahead of the answer.
    // Only the answer itself, which begins at before.size(), is sent byte by byte.
    put(now, before + ack, Millis(0), Hold::kAnswer,
        manner_.acks_byte_by_byte ? before.size() : std::string::npos);
}

// ---- The peer's thread
// -----------------------------------------------------------------------------

ScriptedPeer::ScriptedPeer(PeerManner manner) : clock_(std::make_unique<Clock>(manner)) {
    // Without O_CLOEXEC a program started by the test would inherit the master and keep the line
    // open after the peer has closed it.
    int fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    char name[128];
    // The slave side can be opened only after grantpt and unlockpt. On failure the constructor
    // returns without a thread or a device name.
    if (::grantpt(fd) != 0 || ::unlockpt(fd) != 0 || ::ptsname_r(fd, name, sizeof name) != 0) {
        ::close(fd);
        return;
    }
    termios tio{};
    if (::tcgetattr(fd, &tio) == 0) {
        // Raw mode has to be in place before bytes pass: echo would return the clock's answers to
        // it as commands, and line editing or CR and LF translation would spoil the binary frames.
        cfmakeraw(&tio);
        ::tcsetattr(fd, TCSANOW, &tio);
    }
    master_ = fd;
    device_ = name;
    // Started last, as run() uses the master and the clock from its first pass.
    thread_ = std::thread([this] { run(); });
}

ScriptedPeer::~ScriptedPeer() {
    stop_.store(true);
    // Joined before the master is closed, because the thread reads and writes that descriptor
    // until it ends.
    if (thread_.joinable()) thread_.join();
    if (master_ >= 0) ::close(master_);
}

PeerSummary ScriptedPeer::summary() const {
    std::lock_guard lock(mutex_);
    // Returned as a copy made under the lock, so the caller's counts stay as they were at this
    // moment.
    return clock_->summary;
}

void ScriptedPeer::run() {
    while (!stop_.load()) {
        Time now = std::chrono::steady_clock::now();
        int timeout_ms = 10;
        {
            std::lock_guard lock(mutex_);
            // Ahead of the writing, so a beat or time frame that starts now can go out in the same
            // pass.
            clock_->tick(now);
            while (!clock_->pieces.empty() && clock_->pieces.front().due <= now) {
                const std::string& bytes = clock_->pieces.front().bytes;
                std::size_t done = 0;
                while (done < bytes.size()) {
                    // A write may take only part of the piece; the loop goes on from where it
                    // stopped.
                    ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
                    if (n <= 0) break;
                    done += static_cast<std::size_t>(n);
                }
                clock_->pieces.pop_front();
            }
            if (!clock_->pieces.empty()) {
                auto left = std::chrono::duration_cast<Millis>(clock_->pieces.front().due - now);
                // Waits until the next piece is due but at most 10 ms: 4 ms left gives 4, 37 ms
                // gives 10, an overdue piece gives 0. The upper limit also lets the thread notice
                // stop_ and beats in time.
                timeout_ms = static_cast<int>(std::clamp<long long>(left.count(), 0, 10));
            }
        }
        // Waits without the lock, so summary() is not held up by an idle line.
        pollfd p{master_, POLLIN, 0};
        int ready = ::poll(&p, 1, timeout_ms);
        if (ready <= 0) continue;
        // With the other side closed, poll reports the hang-up and returns at once each time; the
        // short sleep keeps the loop from spinning.
        if (!(p.revents & POLLIN)) {
            // No program on the other side yet (or any more): nothing to read.
            std::this_thread::sleep_for(Millis(2));
            continue;
        }
        char buffer[512];
        ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) continue;
        std::lock_guard lock(mutex_);
        // Read again because poll may have waited since the pass began; the delays of the answers
        // count from the arrival of the bytes.
        now = std::chrono::steady_clock::now();
        for (ssize_t i = 0; i < n; ++i) clock_->receive(static_cast<std::uint8_t>(buffer[i]), now);
    }
}

}  // namespace testing_support
