// The receiver configuration run: its state (kept for the life of the program, reset by
// tests), the state codes and tick limits, and the steps, reply checks and time-outs that
// advance it. Every step is started by a command the dialog posts to itself; replies arrive as
// link notifications; a 250 ms timer paces the waits. Controls are touched only through the
// dialog (receiver_view.h); the operator's buttons are the dialog procedure's.
#pragma once

#include <array>
#include <string>

#include "gnss/script_walker.h"
#include "gnss/ubx_frame.h"
#include "link/link_api.h"
#include "ui/dialog.h"

namespace gnss {

enum RcvCode : int {
    RCV_IDLE = 1000,
    RCV_AWAIT_ACK = 1050,      // a configuration message is out
    RCV_AWAIT_DATUM = 1060,    // the CFG-DAT poll is out
    RCV_AWAIT_VERSION = 1070,  // the MON-VER poll is out
    RCV_CLOCK_TEST = 1100,     // "@@@@" sent by Test Pelta
    RCV_LEAVE_CLOCK = 1200,    // "@@@@" sent at the start
    RCV_ENTER_GNSS = 1210,     // "@@@@GPS" sent at the start
    RCV_REENABLE = 1510,       // the script choice is to be offered again
    RCV_AWAIT_SAVE = 1600,     // the CFG-CFG save is out
    RCV_SUCCESS_DUE = 1650,    // the success line is due
    RCV_CLOSING = 1700,        // "@@@@" sent on Return; the dialog closes
};

inline constexpr int RCV_TIMER = 1;
inline constexpr unsigned RCV_TICK_MS = 250;
inline constexpr int RCV_TICK_WRAP = 100;      // a counter above this goes back to 0
inline constexpr int RCV_SWITCH_TICKS = 2;     // after a clock command ("@@@@", "@@@@GPS", "ID")
inline constexpr int RCV_VERSION_TICKS = 4;    // MON-VER reply
inline constexpr int RCV_DATUM_TICKS = 4;      // CFG-DAT reply
inline constexpr int RCV_ACK_TICKS = 6;        // acknowledgement of a configuration message
inline constexpr int RCV_SAVE_TICKS = 6;       // acknowledgement of the save
inline constexpr int RCV_REPORT_TICKS = 2;     // success line
inline constexpr int RCV_CLOSE_TICKS = 2;      // closing after "@@@@"
inline constexpr int RCV_RETRIES = 2;          // repeats of an unanswered configuration message
inline constexpr int RCV_QUIET_END_STEPS = 5;  // "END" with no more steps ends without a report
inline constexpr int RCV_HISTORY_LINES = 4;

struct ReceiverRun {
    int rcv_state = RCV_IDLE;
    int rcv_ticks = 0;           // ticks since the last reset, 0 to 101
    bool reply_handled = false;  // the awaited reply or its time-out has been dealt with
    int retries_left = 0;        // repeats left for the current configuration message
    bool auto_run = false;       // CONTINUE: every successful step posts the next
    bool stop_on_warning = false;
    bool stop_on_error = true;
    int steps = 0;
    int errors = 0;
    int warnings = 0;
    std::array<std::string, RCV_HISTORY_LINES> history;  // top to bottom, newest last
    UbxFrame transmit;         // the frame in the link's binary transmit buffer
    comm::ReplyFilter filter;  // the reply filter last set
};
ReceiverRun& receiver_run();
void reset_receiver_run();

// Steps (each the handler of the command the run posts for it).
void StartRun(ui::Dialog& d);              // 19: "@@@@", then "@@@@GPS", then the version step
void VersionStep(ui::Dialog& d);           // 7: MON-VER poll
void DatumStep(ui::Dialog& d);             // 5: CFG-DAT poll
void ConfigurationStep(ui::Dialog& d);     // 16: the script's next CFG message, or its end
void SaveStep(ui::Dialog& d);              // 10: CFG-CFG save
void SendAgain(ui::Dialog& d);             // 11: the frame in the transmit buffer once more
void TestClock(ui::Dialog& d);             // 18: "@@@@", then "ID"
void CloseAfterSwitchBack(ui::Dialog& d);  // 2 with "Back to Pelta on Return" ticked

// Walks to the next script entry into the transmit buffer (also "Test box"); an entry that is
// refused leaves the transmit buffer empty, so that nothing stale is sent or acknowledged.
WalkResult WalkToNextEntry(ReceiverRun& run);

// Inputs.
void OnRunTick(ui::Dialog& d);
void OnReplyFrame(ui::Dialog& d, const ui::Message& m);  // 1029

}  // namespace gnss
