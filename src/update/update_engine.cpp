// The update conversation: a switch on the state code for every event.
#include "update/update_engine.h"

#include "update/firmware_image.h"

namespace update {

namespace {

// The boot loader's texts, compared whole and case-sensitive.
constexpr std::string_view kMenuLine = "(E)rase (P)rogram";
constexpr std::string_view kErased = "Erased";
constexpr std::string_view kProgrammed = "Programmed";

// The text a dialog shows in its status field when it stops the beating before it asks.
constexpr std::string_view kBeatingStopped = "BT0 sent: the clock was beating";

// The parameters copied from FLASH into EEPROM after the new firmware has started, in order,
// with the states that read and store each.
struct CopyStep {
    const char* number;
    int read_state;
    int store_state;
};
constexpr CopyStep kCopySteps[] = {
    {"05", UPD_COPY_READ_05, UPD_COPY_STORE_05}, {"0E", UPD_COPY_READ_0E, UPD_COPY_STORE_0E},
    {"20", UPD_COPY_READ_20, UPD_COPY_STORE_20}, {"21", UPD_COPY_READ_21, UPD_COPY_STORE_21},
    {"22", UPD_COPY_READ_22, UPD_COPY_STORE_22},
};
constexpr std::size_t kCopyCount = sizeof kCopySteps / sizeof kCopySteps[0];

// The copy step that state `code` reads or stores, or kCopyCount.
std::size_t copy_step_of(int code) {
    for (std::size_t i = 0; i < kCopyCount; ++i)
        if (kCopySteps[i].read_state == code || kCopySteps[i].store_state == code) return i;
    return kCopyCount;
}

void send(UpdReaction& r, UpdSend::Kind kind, std::string text = {}) {
    r.sends.push_back(UpdSend{kind, std::move(text)});
}

}  // namespace

bool NamesImageVersion(std::string_view identification) {
    return identification.size() > UPDATE_VERSION_PREFIX.size() &&
           identification.substr(0, UPDATE_VERSION_PREFIX.size()) == UPDATE_VERSION_PREFIX;
}

UpdateEngine::UpdateEngine(std::span<const std::uint8_t> image, SrecWalk& walk)
    : image_(image), walk_(walk), image_records_(static_cast<int>(srec_record_count(image))) {}

// A step that makes progress: the next state, its tick limit counted afresh.
void UpdateEngine::go(int code) {
    upd_state_ = code;
    upd_ticks_ = 0;
}

void UpdateEngine::show(UpdReaction& r, UpdField field, std::string text) {
    r.shows.push_back(UpdShow{field, std::move(text)});
}

void UpdateEngine::set_status(UpdReaction& r, std::string text) {
    status_ = text;
    show(r, UpdField::kStatus, std::move(text));
}

void UpdateEngine::show_records_sent(UpdReaction& r) {
    show(r, UpdField::kTrace, std::to_string(upd_records_sent_));
    run_.records_sent = upd_records_sent_ < image_records_ ? upd_records_sent_ : image_records_;
    show(r, UpdField::kProgress, std::to_string(run_.records_sent));
}

void UpdateEngine::send_id(UpdReaction& r) {
    go(UPD_READ_ID);
    set_status(r, std::string(UPD_READING_TEXT));
    send(r, UpdSend::kCommand, "ID");
}

void UpdateEngine::start_reading(UpdReaction& r, bool clock_left_beating) {
    in_update_ = false;
    run_ = UpdOutcome{};
    outcome_ = UpdOutcome{};
    r.timer = UpdTimer::kStart;
    update_offered_ = false;
    r.buttons_changed = true;
    show(r, UpdField::kCurrent, "?");
    show(r, UpdField::kVersion, std::string(UPDATE_VERSION_TEXT));
    // The answer to "ID" is the next line: a beating that the program left on is stopped
    // first, and its last lines pass before the question.
    if (clock_left_beating) {
        send(r, UpdSend::kStopBeating);
        set_status(r, std::string(kBeatingStopped));
        go(UPD_STOP_BEAT);
        return;
    }
    send_id(r);
}

UpdReaction UpdateEngine::open(bool clock_left_beating) {
    UpdReaction r;
    show(r, UpdField::kTrace, "");
    show(r, UpdField::kProgress, "0");
    start_reading(r, clock_left_beating);
    return r;
}

UpdReaction UpdateEngine::read_device(bool clock_left_beating, bool ctrl_down) {
    UpdReaction r;
    start_reading(r, clock_left_beating);
    // Ctrl held: the update is offered at once, before any answer.
    if (ctrl_down) update_offered_ = true;
    return r;
}

UpdReaction UpdateEngine::update() {
    UpdReaction r;
    upd_ticks_ = 0;
    upd_records_sent_ = 0;
    in_update_ = true;
    run_ = UpdOutcome{};
    outcome_ = UpdOutcome{};
    show(r, UpdField::kCurrent, "---");
    update_offered_ = false;
    operator_free_ = false;
    r.buttons_changed = true;
    show(r, UpdField::kProgress, "0");
    r.timer = UpdTimer::kStart;
    send(r, UpdSend::kCommand, "RESET");
    go(UPD_AFTER_RESET);
    return r;
}

void UpdateEngine::finish(UpdReaction& r, bool timed_out) {
    r.timer = UpdTimer::kStop;
    operator_free_ = true;
    r.buttons_changed = true;
    if (timed_out) {
        update_offered_ = false;
        r.prompt_switch = 0;
    }
    UpdOutcome o = run_;
    o.status = status_;
    const bool ended_well = !timed_out && !o.send_cut;
    if (in_update_) {
        o.kind = ended_well && status_ == UPD_EVERYTHING_OK_TEXT ? UpdOutcomeKind::kCompleted
                                                                 : UpdOutcomeKind::kFailed;
    } else {
        o.kind = ended_well ? UpdOutcomeKind::kIdentified : UpdOutcomeKind::kIdentificationFailed;
        o.offered = update_offered_;
    }
    outcome_ = std::move(o);
}

// A wait that runs out ends the sequence with its own message; nothing is sent then.
void UpdateEngine::time_out(UpdReaction& r, std::string message) {
    set_status(r, std::move(message));
    run_.failed_in = upd_state_;
    go(UPD_IDLE);
}

// The steps that go once their pause has passed, not on an answer. Returns false in every other
// state.
bool UpdateEngine::paused_step(UpdReaction& r) {
    switch (upd_state_) {
        case UPD_AFTER_RESET:
            // No menu line: the clock's firmware has reset into the boot loader, which waits
            // for ESC to be caught.
            if (upd_ticks_ >= UPD_ESC_TICKS) {
                set_status(r, "!!! UPDATING FLASH !!! WJOR1");
                send(r, UpdSend::kRaw, "\x1B");
                go(UPD_WAIT_LOADER);
            }
            return true;
        case UPD_BEFORE_SEND:
            // The boot loader takes a moment after "P" before it reads the first record; the
            // header record goes as a command line, every later one raw at a prompt.
            if (upd_ticks_ >= UPD_FIRST_LINE_TICKS) {
                r.prompt_switch = 1;
                set_status(r, "!!! FLASHING IN PROGRESS !!! ***");
                if (std::optional<std::string> first = srec_emit(image_, walk_))
                    send(r, UpdSend::kCommand, std::move(*first));
                upd_records_sent_ = 1;
                show_records_sent(r);
                go(UPD_SENDING);
            }
            return true;
        case UPD_START_DELAY:
            if (upd_ticks_ >= UPD_START_TICKS) {
                set_status(r, "!!! FLASH PROGRAMMED!!! Tests ID2 (ID)");
                send(r, UpdSend::kCommand, "ID");
                go(UPD_READ_NEW_ID);
            }
            return true;
        case UPD_STOP_BEAT:
            if (upd_ticks_ >= UPD_BEAT_STOP_TICKS) send_id(r);
            return true;
        default:
            return false;
    }
}

// A wait for the clock that has run out ends the sequence with the wait's own message.
void UpdateEngine::answer_limit(UpdReaction& r) {
    auto limit = [&](unsigned ticks, std::string message) {
        if (upd_ticks_ >= ticks) time_out(r, std::move(message));
    };
    switch (upd_state_) {
        case UPD_READ_ID:
            limit(UPD_ANSWER_TICKS, "ID1 time out error");
            break;
        case UPD_WAIT_LOADER:
            limit(UPD_ANSWER_TICKS, "WJOR1 time out error");
            break;
        case UPD_WAIT_MENU1:
            limit(UPD_ANSWER_TICKS, "EP1 time out error");
            break;
        case UPD_ERASING:
            limit(UPD_ERASE_TICKS, "ERASED time out error");
            break;
        case UPD_WAIT_MENU2:
            limit(UPD_ANSWER_TICKS, "EP2 time out error");
            break;
        case UPD_SENDING:
            limit(UPD_ANSWER_TICKS, "AST time out error");
            break;
        case UPD_WAIT_MENU3:
            limit(UPD_ANSWER_TICKS, "EP3 time out error");
            break;
        case UPD_READ_NEW_ID:
            limit(UPD_ANSWER_TICKS, "ID2 time out error");
            break;
        default: {
            std::size_t step = copy_step_of(upd_state_);
            if (step == kCopyCount) break;
            const CopyStep& c = kCopySteps[step];
            bool reading = upd_state_ == c.read_state;
            limit(UPD_ANSWER_TICKS,
                  std::string(reading ? "MAF" : "MAS") + c.number + " time out error");
            break;
        }
    }
}

UpdReaction UpdateEngine::tick() {
    UpdReaction r;
    if (upd_state_ == UPD_IDLE) return r;
    ++upd_ticks_;
    if (upd_ticks_ > UPD_GUARD_TICKS) time_out(r, "Time out error");
    if (!paused_step(r)) answer_limit(r);
    if (upd_state_ == UPD_IDLE) finish(r, true);
    return r;
}

// The parameter copy: the FLASH value read, then its store acknowledged, for each parameter.
void UpdateEngine::copy_line(UpdReaction& r, const std::string& line) {
    std::size_t step = copy_step_of(upd_state_);
    if (step == kCopyCount) return;
    const CopyStep& c = kCopySteps[step];
    if (upd_state_ == c.read_state) {
        // The FLASH value: exactly two characters; any other line is not the answer.
        if (line.size() != 2) return;
        send(r, UpdSend::kCommand, std::string("MAS") + c.number + line);
        set_status(r, std::string("MAS") + c.number + " ");
        go(c.store_state);
        return;
    }
    // The store is acknowledged by a bare line end.
    if (!line.empty()) return;
    if (step + 1 < kCopyCount) {
        const CopyStep& next = kCopySteps[step + 1];
        send(r, UpdSend::kCommand, std::string("MAF") + next.number);
        set_status(r, std::string("MAF") + next.number + " ");
        go(next.read_state);
    } else {
        set_status(r, std::string(UPD_EVERYTHING_OK_TEXT));
        go(UPD_IDLE);
    }
}

// The answer to "ID": the clock's identification, and whether Update is offered for it.
void UpdateEngine::reading_line(UpdReaction& r, const std::string& line, bool ctrl_down) {
    show(r, UpdField::kCurrent, line);
    set_status(r, std::string(UPD_POSSIBLE_TEXT));
    go(UPD_IDLE);
    run_.identification = line;
    if (NamesImageVersion(line)) update_offered_ = true;
    // Ctrl held: the operator offers the update whatever the clock answered.
    if (ctrl_down) update_offered_ = true;
}

void UpdateEngine::send_erase(UpdReaction& r, std::string status) {
    set_status(r, std::move(status));
    send(r, UpdSend::kRaw, "E");
    run_.erase_sent = true;
    go(UPD_ERASING);
}

// Into the boot loader and the flash erased: its first line, the access sequence, the menu, "E"
// and "Erased".
void UpdateEngine::erase_line(UpdReaction& r, const std::string& line) {
    switch (upd_state_) {
        case UPD_AFTER_RESET:
            // The boot loader's menu came before the ESC was due: it is already caught.
            if (line == kMenuLine) send_erase(r, "!!! FLASHING IN PROGRESS !!!- ERASING");
            break;
        case UPD_WAIT_LOADER:
            show(r, UpdField::kLoader, line);
            set_status(r, "!!! FLASHING IN PROGRESS !!! EP1");
            send(r, UpdSend::kAccessSequence);
            go(UPD_WAIT_MENU1);
            break;
        case UPD_WAIT_MENU1:
            show(r, UpdField::kTrace, "");
            if (line == kMenuLine) send_erase(r, "!!! FLASHING IN PROGRESS !!! ERASING--");
            break;
        case UPD_ERASING:
            if (line == kErased) {
                set_status(r, "!!! FLASHING IN PROGRESS !!! EP2");
                go(UPD_WAIT_MENU2);
            }
            break;
        default:
            break;
    }
}

// The image programmed: "P" at the menu, then the records (one per prompt) until "Programmed".
void UpdateEngine::program_line(UpdReaction& r, const std::string& line) {
    if (upd_state_ == UPD_WAIT_MENU2 && line == kMenuLine) {
        set_status(r, "!!! FLASHING IN PROGRESS !!! W_SEND_P");
        send(r, UpdSend::kRaw, "P");
        srec_rewind(walk_);
        go(UPD_BEFORE_SEND);
    } else if (upd_state_ == UPD_SENDING && line == kProgrammed) {
        r.prompt_switch = 0;
        set_status(r, "!!! FLASH PROGRAMMED !!! EP3");
        go(UPD_WAIT_MENU3);
    }
}

// The new firmware started: "S" at the menu, then its answer to "ID", which begins the
// parameter copy.
void UpdateEngine::start_line(UpdReaction& r, const std::string& line) {
    if (upd_state_ == UPD_WAIT_MENU3) {
        if (line != kMenuLine) return;
        set_status(r, "!!! FLASH PROGRAMMED !!! RUN2");
        send(r, UpdSend::kRaw, "S");
        run_.start_sent = true;
        go(UPD_START_DELAY);
        return;
    }
    // UPD_READ_NEW_ID: any line is the answer.
    show(r, UpdField::kCurrent, line);
    run_.new_id_received = true;
    run_.new_id = line;
    run_.new_id_names_image = NamesImageVersion(line);
    upd_records_sent_ = 0;
    send(r, UpdSend::kCommand, "MAF05");
    set_status(r, "!!! FLASH PROGRAMMED SUCCESSFULLY !!! MAF05 ");
    go(UPD_COPY_READ_05);
}

UpdReaction UpdateEngine::line(std::string_view text, bool ctrl_down) {
    UpdReaction r;
    const bool was_idle = upd_state_ == UPD_IDLE;
    const std::string line(text);
    show(r, UpdField::kTrace, line);
    switch (upd_state_) {
        case UPD_READ_ID:
            reading_line(r, line, ctrl_down);
            break;
        case UPD_AFTER_RESET:
        case UPD_WAIT_LOADER:
        case UPD_WAIT_MENU1:
        case UPD_ERASING:
            erase_line(r, line);
            break;
        case UPD_WAIT_MENU2:
        case UPD_SENDING:
            program_line(r, line);
            break;
        case UPD_WAIT_MENU3:
        case UPD_READ_NEW_ID:
            start_line(r, line);
            break;
        default:
            copy_line(r, line);
            break;
    }
    // Ending on a line leaves the Update button as it is: offered for the answer, or not.
    if (!was_idle && upd_state_ == UPD_IDLE) finish(r, false);
    return r;
}

UpdReaction UpdateEngine::prompt(bool send_pending) {
    UpdReaction r;
    if (upd_state_ != UPD_SENDING) {
        show(r, UpdField::kTrace, "Receive *");
        return r;
    }
    // A second prompt while the record before is still waiting to be written hands over
    // nothing: the next record would replace the waiting one, and the boot loader would never
    // see it. The boot loader prompts again once it has taken the waiting record.
    if (send_pending) return r;
    upd_ticks_ = 0;
    ++upd_records_sent_;
    show_records_sent(r);
    // After the end record no line is left: a further prompt sends nothing.
    if (std::optional<std::string> next = srec_emit(image_, walk_))
        send(r, UpdSend::kRaw, std::move(*next));
    return r;
}

// The port took only part of what the sequence sent (a record, a key, a command): the clock
// did not get it whole, and nothing the sequence sends next can mend that. It ends now, as a
// time-out would, and says why; Read device and Update start again.
UpdReaction UpdateEngine::send_cut(std::size_t written, std::size_t total) {
    UpdReaction r;
    if (upd_state_ == UPD_IDLE) return r;
    set_status(r, "Send cut short: " + std::to_string(written) + " of " + std::to_string(total) +
                      " bytes written");
    run_.send_cut = true;
    run_.failed_in = upd_state_;
    go(UPD_IDLE);
    finish(r, true);
    return r;
}

}  // namespace update
