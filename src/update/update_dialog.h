// The firmware update dialog (132): checks the clock's identification, then drives the clock's
// boot loader through reset, erase, programming of the embedded image one S-record line per
// prompt, start, a new identification and the copy of five parameters from FLASH to EEPROM.
// The conversation is a state machine advanced by received lines, prompts and a 250 ms timer;
// every wait ends with its own time-out text, and a send that the port took only part of ends
// it at once. The link and the image walk are left to others.
#pragma once

#include <string>
#include <string_view>

#include "ui/dialog.h"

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

// The conversation state. It lives as long as the program; tests reset it.
struct UpdateRun {
    int upd_state = UPD_READ_ID;
    unsigned upd_ticks = 0;
    int upd_records_sent = 0;
    // What the sequence since Update did to the clock, for a verdict: "E" went to the boot
    // loader (from then on the flash may be erased, until a programmed image is started with
    // "S"), "S" went, the state whose wait ran out (UPD_IDLE: none), and the line the started
    // firmware answered "ID" with, as received.
    bool erase_sent = false;
    bool start_sent = false;
    int timed_out_in = UPD_IDLE;
    bool new_id_received = false;
    std::string new_id;
    bool send_cut = false;  // the port took only part of a send; the sequence ended there
};

// Whether an identification names the image's version: it begins with
// UPDATE_VERSION_PREFIX and goes on (a build date).
bool NamesImageVersion(std::string_view identification);
UpdateRun& update_run();
void reset_update_run();

// Control numbers of dialog 132.
enum UpdControl : int {
    kUpdCurrent = 1030,
    kUpdVersion = 1031,
    kUpdLoader = 1032,
    kUpdStatus = 1033,
    kUpdTrace = 1034,
    kUpdProgress = 1035,
    kUpdReadDevice = 1036,
    kUpdUpdate = 1037,
    kUpdReturn = 2,
    kUpdPlaceholderNote = 1045,  // shown only in a build that carries the placeholder image
};

bool FirmwareUpdateDialog(ui::Dialog& dialog, const ui::Message& message);

}  // namespace update
