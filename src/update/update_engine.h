// The firmware update's conversation with the clock, with no window in it: the identification
// that decides whether the update is offered, then reset into the boot loader, erase, the image
// one S-record line per prompt, start, the new identification and the copy of five parameters
// from FLASH into EEPROM. It takes the events of the conversation (a line, a prompt, a 250 ms
// tick, a send the port cut short, the operator's Read device and Update) and gives back for
// each what to send, what the fields show and which buttons the operator has; when a sequence
// ends it says how in a typed outcome. Every wait ends with its own time-out text; nothing is
// retried. It sends nothing itself (update_link.h hands a reaction to the link), and it knows
// no dialog: the update dialog and the update job both drive it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "update/srec_lines.h"

namespace update {

// State codes of the update conversation.
enum UpdCode : int {
    UPD_IDLE = 1000,
    UPD_READ_ID = 1010,
    UPD_STOP_BEAT = 1020,  // "BT0" sent before the identification; the last beats pass
    UPD_WAIT_MENU1 = 1040,
    UPD_ERASING = 1050,
    UPD_WAIT_MENU2 = 1060,
    UPD_BEFORE_SEND = 1070,
    UPD_SENDING = 1080,
    UPD_WAIT_MENU3 = 1100,
    UPD_START_DELAY = 1110,
    UPD_READ_NEW_ID = 1120,
    UPD_AFTER_RESET = 1160,
    UPD_WAIT_LOADER = 1180,
    UPD_COPY_READ_05 = 1230,
    UPD_COPY_STORE_05 = 1240,
    UPD_COPY_READ_0E = 1250,
    UPD_COPY_STORE_0E = 1260,
    UPD_COPY_READ_20 = 1270,
    UPD_COPY_STORE_20 = 1280,
    UPD_COPY_READ_21 = 1290,
    UPD_COPY_STORE_21 = 1300,
    UPD_COPY_READ_22 = 1310,
    UPD_COPY_STORE_22 = 1320,
};

// Tick limits (250 ms ticks, counted from the last progress).
inline constexpr unsigned UPD_TICK_MS = 250;
inline constexpr unsigned UPD_GUARD_TICKS = 1500;    // any state without a limit of its own
inline constexpr unsigned UPD_ANSWER_TICKS = 11;     // an answer, a menu line or a prompt
inline constexpr unsigned UPD_ERASE_TICKS = 51;      // "Erased" after "E"
inline constexpr unsigned UPD_ESC_TICKS = 3;         // ESC after "RESET" without a menu line
inline constexpr unsigned UPD_FIRST_LINE_TICKS = 5;  // first record line after "P"
inline constexpr unsigned UPD_START_TICKS = 9;       // "ID" after "S"
inline constexpr unsigned UPD_BEAT_STOP_TICKS = 2;   // "ID" after the "BT0" of a beating left on

// The status texts that end the identification and the whole update.
inline constexpr std::string_view UPD_READING_TEXT = "Reading device";
inline constexpr std::string_view UPD_POSSIBLE_TEXT = "Update possible";
inline constexpr std::string_view UPD_EVERYTHING_OK_TEXT = "!!! EVERYTHING OK !!!";

// Whether an identification names the image's version: it begins with
// UPDATE_VERSION_PREFIX and goes on (a build date).
bool NamesImageVersion(std::string_view identification);

// One item for the link, in the order given.
struct UpdSend {
    enum Kind {
        kCommand,         // text, CR LF appended
        kRaw,             // text exactly
        kAccessSequence,  // the boot loader's key of this build and CR: made only as it is sent
        kStopBeating,     // "BT0" to a clock the program left beating
    };
    Kind kind = kCommand;
    std::string text;
};

// What a field shows after an event.
enum class UpdField {
    kCurrent,   // the connected clock's identification ("?", the answer, "---")
    kVersion,   // the image's version text
    kLoader,    // the boot loader's first line
    kStatus,    // status and time-out texts
    kTrace,     // every received line, the records sent, "Receive *"
    kProgress,  // the records sent, as a count of the image's records
};
struct UpdShow {
    UpdField field;
    std::string text;  // kProgress: the count in decimal
};

enum class UpdTimer { kKeep, kStart, kStop };

// What one event asks of the link and the fields. The prompt switch goes on before the sends
// (the header record's first prompt must not arrive as text) and off after them.
struct UpdReaction {
    std::vector<UpdSend> sends;
    std::vector<UpdShow> shows;  // in the order they change
    UpdTimer timer = UpdTimer::kKeep;
    std::optional<int> prompt_switch;
    bool buttons_changed = false;  // update_offered() or operator_free() may have changed
};

// How the last identification or update ended.
enum class UpdOutcomeKind {
    kNone,                  // nothing has ended yet, or a sequence is under way
    kIdentified,            // the clock answered "ID" ("Update possible")
    kIdentificationFailed,  // no answer to "ID" in time, or a send cut short
    kCompleted,             // every step done: "!!! EVERYTHING OK !!!"
    kFailed,                // a wait of the update ran out, or a send was cut short
};

struct UpdOutcome {
    UpdOutcomeKind kind = UpdOutcomeKind::kNone;
    std::string status;        // the status text the sequence ended with
    int failed_in = UPD_IDLE;  // the state whose wait ran out or whose send was cut
    bool send_cut = false;     // the port took only part of a send; the sequence ended there
    // The identification: the answer, and whether Update is offered for it.
    std::string identification;
    bool offered = false;
    // The update: the records the progress last showed, whether "E" went to the boot loader
    // (from then on the flash may be erased, until a programmed image is started with "S"),
    // whether "S" went, and the line the started firmware answered "ID" with, as received.
    int records_sent = 0;
    bool erase_sent = false;
    bool start_sent = false;
    bool new_id_received = false;
    std::string new_id;
    bool new_id_names_image = false;

    // The clock may be left in its boot loader without firmware.
    bool left_in_boot_loader() const { return erase_sent && !start_sent; }
};

class UpdateEngine {
public:
    // `walk` outlives the engine: the image walk's cursor survives the conversation.
    UpdateEngine(std::span<const std::uint8_t> image, SrecWalk& walk);

    // The dialog opens, or Read device is pressed: asks "ID" (after "BT0" and a short pause
    // when the program left the clock beating). `ctrl_down` on Read device offers Update at
    // once; the opening does not look at the Ctrl key.
    UpdReaction open(bool clock_left_beating);
    UpdReaction read_device(bool clock_left_beating, bool ctrl_down);
    // Update is pressed: "RESET", and the sequence runs.
    UpdReaction update();
    // The events of the link and the timer. `ctrl_down` on a line: held while the
    // identification answer arrives, it offers Update whatever the clock answered.
    // `send_pending` on a prompt: the record before is still waiting to be written.
    UpdReaction tick();
    UpdReaction line(std::string_view text, bool ctrl_down);
    UpdReaction prompt(bool send_pending);
    UpdReaction send_cut(std::size_t written, std::size_t total);

    int upd_state() const { return upd_state_; }
    unsigned upd_ticks() const { return upd_ticks_; }
    int upd_records_sent() const { return upd_records_sent_; }
    // The update is under way: past the identification, not yet idle.
    bool updating() const { return upd_state_ != UPD_IDLE && upd_state_ != UPD_READ_ID; }
    // Between sequences the dialog may close.
    bool idle() const { return upd_state_ == UPD_IDLE; }
    // The Update button: offered for the clock's answer, or with the Ctrl key.
    bool update_offered() const { return update_offered_; }
    // Read device and Return: taken away while an update runs.
    bool operator_free() const { return operator_free_; }
    const std::string& status() const { return status_; }
    // The records of the image, the full scale of the progress.
    int image_records() const { return image_records_; }
    // How the last identification or update ended; kNone while one is under way.
    const UpdOutcome& outcome() const { return outcome_; }

private:
    void go(int code);
    void show(UpdReaction& r, UpdField field, std::string text);
    void set_status(UpdReaction& r, std::string text);
    void show_records_sent(UpdReaction& r);
    void start_reading(UpdReaction& r, bool clock_left_beating);
    void send_id(UpdReaction& r);
    // The state is now idle: the sequence ends with its outcome.
    void finish(UpdReaction& r, bool timed_out);
    void time_out(UpdReaction& r, std::string message);
    // tick(): a step due after its pause, or else the limit of the wait under way.
    bool paused_step(UpdReaction& r);
    void answer_limit(UpdReaction& r);
    // line(), by the part of the conversation the state belongs to.
    void reading_line(UpdReaction& r, const std::string& line, bool ctrl_down);
    void erase_line(UpdReaction& r, const std::string& line);
    void send_erase(UpdReaction& r, std::string status);
    void program_line(UpdReaction& r, const std::string& line);
    void start_line(UpdReaction& r, const std::string& line);
    void copy_line(UpdReaction& r, const std::string& line);

    std::span<const std::uint8_t> image_;
    SrecWalk& walk_;
    int image_records_ = 0;

    int upd_state_ = UPD_IDLE;
    unsigned upd_ticks_ = 0;
    int upd_records_sent_ = 0;
    bool update_offered_ = false;
    bool operator_free_ = true;
    bool in_update_ = false;  // the sequence under way began with Update
    std::string status_;
    UpdOutcome run_;  // what the sequence under way has done so far
    UpdOutcome outcome_;
};

}  // namespace update
