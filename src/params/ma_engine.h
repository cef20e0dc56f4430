// The module parameter editor's conversation with the clock, with no window in it: reading a
// parameter (its description, the eight bit descriptions, the type, the FLASH, EEPROM and RAM
// values and BFlag, one answer after another), writing a RAM value, storing an EEPROM value or
// BFlag, and the timed re-read after each. It takes the events of the conversation (a line, a
// timer tick, the operator's Refresh, "+", "-", Write, Store, StoBF, BFlag and bit buttons)
// and gives back for each what to send, what the fields show, whether the timer runs and
// whether a read is to follow; when an exchange ends it says how in a typed outcome. It sends
// nothing itself and knows no dialog: the editor (module_adjust_dialog.h) maps its fields to
// controls. What a value looks like is ma_values.h.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "params/ma_values.h"

namespace params {

// The exchange states, spaced as the other long conversations of the program are.
enum MaCode : int {
    MA_IDLE = 1000,
    MA_STOP_BEAT = 1050,  // "BT0" sent at opening; the last beat lines pass before the read
    MA_READ_DESC = 1100,
    MA_READ_TYPE = 1200,
    MA_READ_FLASH = 1300,
    MA_READ_EEPROM = 1400,
    MA_READ_RAM = 1500,
    MA_READ_BFLAG = 1600,
    MA_STORE_TYPE = 1700,
    MA_WAIT_REFRESH = 2000,
    MA_WRITE_TYPE = 2200,
};

// ma_desc_count while the parameter description is awaited; 16 + k while bit k's is.
inline constexpr int MA_DESC_PARAM = 0;
inline constexpr int MA_DESC_BIT0 = 16;

// The pause before the re-read that follows a write, a store and a BFlag store, in ms: the
// clock takes longer to program its EEPROM than to change a RAM value.
inline constexpr unsigned MA_WRITE_SETTLE_MS = 50;
inline constexpr unsigned MA_STORE_SETTLE_MS = 250;
// The clock answers a write and a store with a line. The pause runs from that answer, so a
// slow clock's answer is never taken for the re-read's first one; this is the wait for an
// answer that does not come.
inline constexpr unsigned MA_SETTING_ANSWER_MS = 1000;
// After the "BT0" that stops a beating the program left on, the time the last beat lines in
// flight take to arrive before the first question.
inline constexpr unsigned MA_BEAT_STOP_MS = 500;

// The texts the editor shows of its own.
inline constexpr std::string_view MA_EMPTY_TEXT = "--";  // a field of no parameter yet
inline constexpr std::string_view MA_NO_LOADING_TEXT = "No loading";
inline constexpr std::string_view MA_ERROR_1_TEXT = "Error 1";

// What outlives a closed editor, in the program object: the parameter shown last (the
// opening sets it back to 0) and its last type answer.
struct ModuleAdjustState {
    int ma_param = 0;            // 0 to 255
    std::uint32_t ma_flags = 0;  // the last type answer (type code and memories)
};

// The editor's fields as the conversation names them.
enum class MaItem {
    kNumber,          // the parameter number
    kTypeText,        // "Data Type:"
    kDescription,     // the parameter's description
    kBitDescription,  // bit `bit`'s description
    kValue,           // the value field of `memory`
    kBit,             // bit `bit` of `memory`'s bit buttons
    kBFlag,
    kWrite,  // the Write and Store buttons
    kStore,
    kError,  // the error text
};
struct MaField {
    MaItem item = MaItem::kNumber;
    MaMemory memory = MaMemory::kRam;  // kValue, kBit
    int bit = 0;                       // kBitDescription, kBit
    friend bool operator==(const MaField&, const MaField&) = default;
};

// One change of a field, in the order the changes are made (a control that is disabled
// hands its focus on, so the order is kept).
struct MaShow {
    enum Change { kText, kEnabled, kChecked };
    Change change = kText;
    MaField field;
    std::string text;  // kText
    bool on = false;   // kEnabled, kChecked
};

// One command line for the link, CR LF appended there.
struct MaSend {
    enum Kind {
        kCommand,      // text
        kStopBeating,  // "BT0" to a clock the program left beating
    };
    Kind kind = kCommand;
    std::string text;
};

// The editor's one timer (window timer 1): started with `timer_ms`, or stopped.
enum class MaTimer { kKeep, kStart, kStop };

// What one event asks of the link, the fields and the timer.
struct MaReaction {
    std::vector<MaSend> sends;
    std::vector<MaShow> shows;
    MaTimer timer = MaTimer::kKeep;
    unsigned timer_ms = 0;
    // A read of the number field's parameter is to follow, as "Refresh" pressed after this
    // event: the editor posts it to itself, so what is already queued comes first.
    bool post_refresh = false;
};

// What the entry fields hold as typed when an event comes.
struct MaTyped {
    std::string_view number;  // the parameter number field
    std::string_view ram;     // the RAM value field
    std::string_view eeprom;  // the EEPROM value field
};

// A parameter as the clock described it over one read.
struct MaParameter {
    int param = 0;
    std::uint32_t flags = 0;  // the type answer
    std::string description;
    std::array<std::string, 8> bit_descriptions;
    // Each memory's answer as it came, indexed by MaMemory; none where the parameter lacks
    // the memory or its value is never loaded (a binary string).
    std::array<std::optional<std::string>, 3> values;
    bool bflag = false;
};

// How the last exchange ended.
enum class MaOutcomeKind {
    kNone,           // nothing has ended yet, or an exchange is under way
    kRead,           // a parameter was read through to its BFlag
    kSettingSent,    // a write, a store or a BFlag store went out; the re-read follows
    kValueRejected,  // the typed value was no number or out of range: nothing sent, re-read
    kNotWritable,    // the type cannot be written: nothing sent, the fields stay
    kMissingMemory,  // the parameter lacks a memory the setting needs: nothing sent, re-read
};

enum class MaSettingKind { kWrite, kStore, kBFlag };

struct MaOutcome {
    MaOutcomeKind kind = MaOutcomeKind::kNone;
    MaParameter parameter;                          // kRead
    MaSettingKind setting = MaSettingKind::kWrite;  // the other kinds
    std::string command;                            // kSettingSent: what went out
    bool error_shown = false;                       // kValueRejected: "Error 1" is shown for it
};

class MaEngine {
public:
    // `program` outlives the engine: the parameter number and the type answer survive it.
    explicit MaEngine(ModuleAdjustState& program);

    // The editor opens: parameter 00 with empty fields, and its read (after "BT0" and a short
    // pause when the program left the clock beating).
    MaReaction open(bool clock_left_beating);
    // "Refresh": the number field's parameter (the shown one stays when the field holds none
    // below 256) is shown and read. Any state; a re-read that is due is dropped.
    MaReaction refresh(const MaTyped& typed);
    // "+" (by +1) and "-" (by -1): the parameter shown, stepped within 00 to FF, then read.
    MaReaction step(int by);
    // "Write" and "Store": the number field's parameter, whose type answer decides what is
    // sent from the RAM or EEPROM field.
    MaReaction write(const MaTyped& typed);
    MaReaction store(const MaTyped& typed);
    // "StoBF": sets or clears BFlag of the number field's parameter as the BFlag button
    // shows it; the parameter shown stays. Nothing when the field holds no number below 256.
    MaReaction store_bflag(const MaTyped& typed);
    // The BFlag button and a RAM or EEPROM bit button: each toggles what it shows (a bit
    // button also the byte in its value field). Nothing is sent.
    MaReaction toggle_bflag();
    MaReaction toggle_bit(MaMemory memory, int bit);
    // A line from the clock: the answer to what `ma_state` awaits, whatever its form. A type
    // answer without a hexadecimal number counts as type 15 without memories, a value is
    // shown as it came, and BFlag is set by a first character "1". After a write or store the
    // first line is its answer and starts the pause before the re-read; in MA_IDLE,
    // MA_STOP_BEAT and the rest of MA_WAIT_REFRESH lines are ignored.
    MaReaction line(std::string_view text, const MaTyped& typed);
    // The timer: after a write or store, the re-read; after the opening's "BT0", the read.
    MaReaction tick();

    int ma_state() const { return ma_state_; }
    int ma_desc_count() const { return ma_desc_count_; }
    int ma_param() const { return program_.ma_param; }
    std::uint32_t ma_flags() const { return program_.ma_flags; }
    bool idle() const { return ma_state_ == MA_IDLE; }
    // What the BFlag button and the RAM and EEPROM bit buttons show.
    bool bflag() const { return bflag_; }
    std::uint8_t bits_of(MaMemory memory) const;
    const MaOutcome& outcome() const { return outcome_; }

private:
    void show_text(MaReaction& r, MaField field, std::string_view text);
    void show_enabled(MaReaction& r, MaField field, bool on);
    void show_checked(MaReaction& r, MaField field, bool on);
    void show_bits(MaReaction& r, MaMemory memory, std::uint8_t byte);
    void enable_bits(MaReaction& r, MaMemory memory, bool on);
    void send(MaReaction& r, std::string command);
    void clear_parameter_fields(MaReaction& r);
    void take_param_number(MaReaction& r, std::string_view number_field);
    void ask_description(MaReaction& r);
    MaReaction start_setting(const MaTyped& typed, MaCode type_state);
    void continue_reading(MaReaction& r, MaMemory from);
    void show_value(MaReaction& r, MaMemory memory, std::string_view line);
    void on_description(MaReaction& r, std::string_view line);
    void on_setting_type(MaReaction& r, std::string_view line, const MaTyped& typed,
                         MaSetting setting);
    void end(MaOutcomeKind kind);

    ModuleAdjustState& program_;
    int ma_state_ = MA_IDLE;
    int ma_desc_count_ = MA_DESC_PARAM;
    // In MA_WAIT_REFRESH after "MAW" or "MAS": the clock's answer to it is still to come.
    bool ma_setting_answer_ = false;
    unsigned ma_settle_ms_ = MA_WRITE_SETTLE_MS;  // the pause that follows that answer

    // What the bit buttons and BFlag show. They are toggled by the editor, not by the host,
    // so the engine keeps the byte each row forms and sets every button from it.
    std::uint8_t ram_bits_ = 0;
    std::uint8_t eeprom_bits_ = 0;
    std::uint8_t flash_bits_ = 0;
    bool bflag_ = false;

    MaParameter reading_;  // what the read under way has had so far
    MaOutcome outcome_;
};

}  // namespace params
