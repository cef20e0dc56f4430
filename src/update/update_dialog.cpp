// The firmware update dialog and its conversation with the clock's boot loader.
#include "update/update_dialog.h"

#include <string>
#include <string_view>

#include "build_settings.h"
#include "commands/command_pattern.h"
#include "link/link_api.h"
#include "link/wipe.h"
#include "update/firmware_image.h"
#include "update/srec_lines.h"

namespace update {

namespace {

constexpr int kTimer = 1;

// The boot loader's texts, compared whole and case-sensitive.
constexpr std::string_view kMenuLine = "(E)rase (P)rogram";
constexpr std::string_view kErased = "Erased";
constexpr std::string_view kProgrammed = "Programmed";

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

// A step that makes progress: the next state, its tick limit counted afresh.
void go(UpdateRun& run, int code) {
    run.upd_state = code;
    run.upd_ticks = 0;
}

void status(ui::Dialog& d, std::string_view text) { d.set_text(kUpdStatus, text); }

// The number of records in the image, the full scale of the progress bar.
int image_records() {
    static const int records = static_cast<int>(srec_record_count(firmware_image()));
    return records;
}

void show_records_sent(ui::Dialog& d, const UpdateRun& run) {
    d.set_text(kUpdTrace, std::to_string(run.upd_records_sent));
    d.set_progress(kUpdProgress, run.upd_records_sent, image_records());
}

// The boot loader's access sequence: the key of this build followed by CR, no line feed. Built
// here when it is sent and handed to the link; it is never shown or written anywhere else.
void send_access_sequence() {
    std::string sequence(build_settings::kLoaderKey);
    sequence += '\r';
    comm::current().send_raw(sequence);
    // The link holds its own copy until it has written it, and wipes that one then.
    comm::WipeString(sequence);
}

void send_escape() {
    const char escape[] = {'\x1B', '\0'};
    comm::current().send_raw(escape);
}

void start_timer(ui::Dialog& d) { d.set_timer(kTimer, UPD_TICK_MS); }

void send_id(ui::Dialog& d, UpdateRun& run) {
    go(run, UPD_READ_ID);
    status(d, "Reading device");
    comm::current().send_command("ID");
}

void start_reading_id(ui::Dialog& d, UpdateRun& run) {
    start_timer(d);
    d.set_enabled(kUpdUpdate, false);
    d.set_text(kUpdCurrent, "?");
    d.set_text(kUpdVersion, UPDATE_VERSION_TEXT);
    // The answer to "ID" is the next line: a beating that the program left on is stopped
    // first, and its last lines pass before the question.
    if (commands::StopBeatingLeftOn(d, kUpdStatus)) {
        go(run, UPD_STOP_BEAT);
        return;
    }
    send_id(d, run);
}

// The clock runs the model and version that this image updates: more than the prefix, which
// the answer must begin with.
bool offers_update(std::string_view answer) { return NamesImageVersion(answer); }

void on_init(ui::Dialog& d, UpdateRun& run) {
    comm::current().set_active_dialog(d.id());
    d.set_text(kUpdTrace, "");
    d.set_progress(kUpdProgress, 0, image_records());
    // A build without a firmware image embeds a test pattern for the simulator; say so where
    // the operator decides to update.
    d.set_visible(kUpdPlaceholderNote, build_settings::kPlaceholderImage);
    start_reading_id(d, run);
}

void on_update_pressed(ui::Dialog& d, UpdateRun& run) {
    run.upd_ticks = 0;
    run.upd_records_sent = 0;
    run.erase_sent = run.start_sent = run.new_id_received = false;
    run.timed_out_in = UPD_IDLE;
    run.send_cut = false;
    run.new_id.clear();
    d.set_text(kUpdCurrent, "---");
    d.set_enabled(kUpdReadDevice, false);
    d.set_enabled(kUpdUpdate, false);
    d.set_enabled(kUpdReturn, false);
    d.set_progress(kUpdProgress, 0, image_records());
    start_timer(d);
    comm::current().send_command("RESET");
    go(run, UPD_AFTER_RESET);
}

void on_tick(ui::Dialog& d, UpdateRun& run) {
    comm::LinkApi& link = comm::current();
    ++run.upd_ticks;
    if (run.upd_ticks > UPD_GUARD_TICKS) {
        run.timed_out_in = run.upd_state;
        go(run, UPD_IDLE);
        status(d, "Time out error");
    }
    // A wait that runs out ends the sequence with its own message; nothing is sent then.
    auto limit = [&](unsigned ticks, std::string_view message) {
        if (run.upd_ticks < ticks) return;
        status(d, message);
        run.timed_out_in = run.upd_state;
        go(run, UPD_IDLE);
    };
    switch (run.upd_state) {
        case UPD_READ_ID:
            limit(UPD_ANSWER_TICKS, "ID1 time out error");
            break;
        case UPD_AFTER_RESET:
            // No menu line: the clock's firmware has reset into the boot loader, which waits
            // for ESC to be caught.
            if (run.upd_ticks >= UPD_ESC_TICKS) {
                status(d, "!!! UPDATING FLASH !!! WJOR1");
                send_escape();
                go(run, UPD_WAIT_LOADER);
            }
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
        case UPD_BEFORE_SEND:
            // The boot loader takes a moment after "P" before it reads the first record; the
            // header record goes as a command line, every later one raw at a prompt.
            if (run.upd_ticks >= UPD_FIRST_LINE_TICKS) {
                link.set_prompt_switch(1);
                status(d, "!!! FLASHING IN PROGRESS !!! ***");
                if (srec_emit(1) == 1) link.send_command(srec_walk().srec_line);
                run.upd_records_sent = 1;
                show_records_sent(d, run);
                go(run, UPD_SENDING);
            }
            break;
        case UPD_SENDING:
            limit(UPD_ANSWER_TICKS, "AST time out error");
            break;
        case UPD_WAIT_MENU3:
            limit(UPD_ANSWER_TICKS, "EP3 time out error");
            break;
        case UPD_START_DELAY:
            if (run.upd_ticks >= UPD_START_TICKS) {
                status(d, "!!! FLASH PROGRAMMED!!! Tests ID2 (ID)");
                link.send_command("ID");
                go(run, UPD_READ_NEW_ID);
            }
            break;
        case UPD_READ_NEW_ID:
            limit(UPD_ANSWER_TICKS, "ID2 time out error");
            break;
        case UPD_STOP_BEAT:
            if (run.upd_ticks >= UPD_BEAT_STOP_TICKS) send_id(d, run);
            break;
        default: {
            std::size_t step = copy_step_of(run.upd_state);
            if (step == kCopyCount) break;
            const CopyStep& c = kCopySteps[step];
            bool reading = run.upd_state == c.read_state;
            limit(UPD_ANSWER_TICKS,
                  std::string(reading ? "MAF" : "MAS") + c.number + " time out error");
            break;
        }
    }
    if (run.upd_state == UPD_IDLE) {
        d.kill_timer(kTimer);
        d.set_enabled(kUpdReadDevice, true);
        d.set_enabled(kUpdReturn, true);
        d.set_enabled(kUpdUpdate, false);
        link.set_prompt_switch(0);
    }
}

// The port took only part of what the sequence sent (a record, a key, a command): the clock
// did not get it whole, and nothing the sequence sends next can mend that. It ends now, as a
// time-out would, and says why; Read device and Update start again.
void on_send_cut(ui::Dialog& d, UpdateRun& run, const ui::Message& m) {
    if (run.upd_state == UPD_IDLE) return;
    status(d, "Send cut short: " + std::to_string(m.wparam) + " of " + std::to_string(m.lparam) +
                  " bytes written");
    run.send_cut = true;
    go(run, UPD_IDLE);
    d.kill_timer(kTimer);
    d.set_enabled(kUpdReadDevice, true);
    d.set_enabled(kUpdReturn, true);
    d.set_enabled(kUpdUpdate, false);
    comm::current().set_prompt_switch(0);
}

void on_line(ui::Dialog& d, UpdateRun& run, const std::string& line) {
    comm::LinkApi& link = comm::current();
    d.set_text(kUpdTrace, line);
    switch (run.upd_state) {
        case UPD_READ_ID:
            d.set_text(kUpdCurrent, line);
            d.kill_timer(kTimer);
            status(d, "Update possible");
            go(run, UPD_IDLE);
            if (offers_update(line)) d.set_enabled(kUpdUpdate, true);
            // Ctrl held: the operator offers the update whatever the clock answered.
            if (d.host().ctrl_down()) d.set_enabled(kUpdUpdate, true);
            d.set_enabled(kUpdReadDevice, true);
            d.set_enabled(kUpdReturn, true);
            break;
        case UPD_AFTER_RESET:
            // The boot loader's menu came before the ESC was due: it is already caught.
            if (line == kMenuLine) {
                status(d, "!!! FLASHING IN PROGRESS !!!- ERASING");
                link.send_raw("E");
                run.erase_sent = true;
                go(run, UPD_ERASING);
            }
            break;
        case UPD_WAIT_LOADER:
            d.set_text(kUpdLoader, line);
            status(d, "!!! FLASHING IN PROGRESS !!! EP1");
            send_access_sequence();
            go(run, UPD_WAIT_MENU1);
            break;
        case UPD_WAIT_MENU1:
            d.set_text(kUpdTrace, "");
            if (line == kMenuLine) {
                status(d, "!!! FLASHING IN PROGRESS !!! ERASING--");
                link.send_raw("E");
                run.erase_sent = true;
                go(run, UPD_ERASING);
            }
            break;
        case UPD_ERASING:
            if (line == kErased) {
                status(d, "!!! FLASHING IN PROGRESS !!! EP2");
                go(run, UPD_WAIT_MENU2);
            }
            break;
        case UPD_WAIT_MENU2:
            if (line == kMenuLine) {
                status(d, "!!! FLASHING IN PROGRESS !!! W_SEND_P");
                link.send_raw("P");
                srec_emit(0);
                go(run, UPD_BEFORE_SEND);
            }
            break;
        case UPD_SENDING:
            if (line == kProgrammed) {
                link.set_prompt_switch(0);
                status(d, "!!! FLASH PROGRAMMED !!! EP3");
                go(run, UPD_WAIT_MENU3);
            }
            break;
        case UPD_WAIT_MENU3:
            if (line == kMenuLine) {
                status(d, "!!! FLASH PROGRAMMED !!! RUN2");
                link.send_raw("S");
                run.start_sent = true;
                go(run, UPD_START_DELAY);
            }
            break;
        case UPD_READ_NEW_ID:
            d.set_text(kUpdCurrent, line);
            run.new_id_received = true;
            run.new_id = line;
            run.upd_records_sent = 0;
            link.send_command("MAF05");
            status(d, "!!! FLASH PROGRAMMED SUCCESSFULLY !!! MAF05 ");
            go(run, UPD_COPY_READ_05);
            break;
        default: {
            std::size_t step = copy_step_of(run.upd_state);
            if (step == kCopyCount) break;
            const CopyStep& c = kCopySteps[step];
            if (run.upd_state == c.read_state) {
                // The FLASH value: exactly two characters; any other line is not the answer.
                if (line.size() != 2) break;
                link.send_command(std::string("MAS") + c.number + line);
                status(d, std::string("MAS") + c.number + " ");
                go(run, c.store_state);
            } else {
                // The store is acknowledged by a bare line end.
                if (!line.empty()) break;
                if (step + 1 < kCopyCount) {
                    const CopyStep& next = kCopySteps[step + 1];
                    link.send_command(std::string("MAF") + next.number);
                    status(d, std::string("MAF") + next.number + " ");
                    go(run, next.read_state);
                } else {
                    status(d, "!!! EVERYTHING OK !!!");
                    go(run, UPD_IDLE);
                }
            }
            break;
        }
    }
    if (run.upd_state == UPD_IDLE) {
        d.kill_timer(kTimer);
        d.set_enabled(kUpdReadDevice, true);
        d.set_enabled(kUpdReturn, true);
    }
}

void on_prompt(ui::Dialog& d, UpdateRun& run) {
    if (run.upd_state != UPD_SENDING) {
        d.set_text(kUpdTrace, "Receive *");
        return;
    }
    // A second prompt while the record before is still waiting to be written hands over
    // nothing: the next record would replace the waiting one, and the boot loader would never
    // see it. The boot loader prompts again once it has taken the waiting record.
    if (comm::current().send_pending()) return;
    run.upd_ticks = 0;
    ++run.upd_records_sent;
    show_records_sent(d, run);
    // After the end record no line is left: a further prompt sends nothing.
    if (srec_emit(1) == 1) comm::current().send_raw(srec_walk().srec_line);
}

// Return and the close box end the dialog only between sequences.
bool close_if_idle(ui::Dialog& d, const UpdateRun& run) {
    if (run.upd_state == UPD_IDLE) {
        d.kill_timer(kTimer);
        d.end(1);
    }
    return true;
}

}  // namespace

UpdateRun& update_run() {
    static UpdateRun run;
    return run;
}

void reset_update_run() { update_run() = UpdateRun{}; }

bool NamesImageVersion(std::string_view identification) {
    return identification.size() > UPDATE_VERSION_PREFIX.size() &&
           identification.substr(0, UPDATE_VERSION_PREFIX.size()) == UPDATE_VERSION_PREFIX;
}

bool FirmwareUpdateDialog(ui::Dialog& d, const ui::Message& m) {
    UpdateRun& run = update_run();
    switch (m.id) {
        case ui::kInitDialog:
            on_init(d, run);
            return true;
        case ui::kTimer:
            if (m.wparam != kTimer) return false;
            on_tick(d, run);
            return true;
        case ui::kLineReceived:
            on_line(d, run, m.text);
            return true;
        case ui::kPromptReceived:
            on_prompt(d, run);
            return true;
        case ui::kSendCut:
            on_send_cut(d, run, m);
            return true;
        case ui::kClose:
            return close_if_idle(d, run);
        case ui::kCommand:
            switch (ui::CommandOf(m)) {
                case kUpdReadDevice:
                    start_reading_id(d, run);
                    // Ctrl held: the update is offered at once, before any answer.
                    if (d.host().ctrl_down()) d.set_enabled(kUpdUpdate, true);
                    return true;
                case kUpdUpdate:
                    on_update_pressed(d, run);
                    return true;
                case kUpdReturn:
                    return close_if_idle(d, run);
                default:
                    return false;
            }
        default:
            return false;
    }
}

}  // namespace update
