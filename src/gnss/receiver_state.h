// The receiver configuration run's state: the state codes and tick limits, and the run state
// and script walk kept for the life of the program, in the program object the host hands to
// the dialog and the jobs. Only the receiver engine (receiver_engine.h) and the polls'
// hand-over (receiver_run.h) change it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gnss/config_file.h"
#include "gnss/script_walker.h"
#include "gnss/ubx_frame.h"
#include "link/link_api.h"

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

// The clock's commands for its pass-through to the receiver.
inline constexpr const char* kLeavePassThrough = "@@@@";
inline constexpr const char* kEnterPassThrough = "@@@@GPS";
inline constexpr const char* kClockId = "ID";

inline constexpr int RCV_TIMER = 1;
inline constexpr unsigned RCV_TICK_MS = 250;
inline constexpr int RCV_TICK_WRAP = 100;    // a counter above this goes back to 0
inline constexpr int RCV_SWITCH_TICKS = 2;   // after a clock command ("@@@@", "@@@@GPS", "ID")
inline constexpr int RCV_VERSION_TICKS = 4;  // MON-VER reply
inline constexpr int RCV_DATUM_TICKS = 4;    // CFG-DAT reply
inline constexpr int RCV_ACK_TICKS = 6;      // acknowledgement of a configuration message
inline constexpr int RCV_SAVE_TICKS = 6;     // acknowledgement of the save
inline constexpr int RCV_REPORT_TICKS = 2;   // success line
inline constexpr int RCV_CLOSE_TICKS = 2;    // closing after "@@@@"
// The stragglers of a repeated message are awaited one whole wait limit: a wait of 6 ticks
// lasts 1.25 s to 1.5 s as the first tick comes, and the last copy went out on a tick, so the
// extra tick keeps its answer from falling just past the end of the wait.
inline constexpr int RCV_STRAGGLER_TICKS = RCV_ACK_TICKS + 1;
inline constexpr int RCV_RETRIES = 2;          // repeats of an unanswered configuration message
inline constexpr int RCV_QUIET_END_STEPS = 5;  // "END" with no more steps ends without a report
inline constexpr int RCV_HISTORY_LINES = 4;
inline constexpr std::size_t kHistoryLineLimit = 64;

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
    // A script given to the program that each start loads in place of the ticked one: the text
    // of a built-in script whose button the dialog hides, or the entries of a configuration
    // file; both empty: none.
    std::string given_script;
    std::vector<ConfigFileEntry> given_entries;
    UbxFrame transmit;         // the frame in the link's binary transmit buffer
    comm::ReplyFilter filter;  // the reply filter last set
    // The acknowledgements of a repeated configuration message can come after its verdict,
    // and one naming its class and id would be taken for the next message of the same class
    // and id. The run counts the copies of the frame sent and the ACKs and NAKs that named it;
    // after a repeat, the next message of the same class and id is held back until they match
    // or one more wait limit has passed.
    int copies_sent = 0;
    int answers_taken = 0;
    bool taking_stragglers = false;  // `held` waits for the stragglers of `transmit`
    UbxFrame held;
    // The switch back ("@@@@" without line end): whether it went to the link, and the first
    // line after it that the clock itself can have sent (SwitchBackAnswer).
    bool switch_back_sent = false;
    bool switch_back_answered = false;
    std::string switch_back_answer;
};

// How the switch back out of pass-through went, as far as the program saw it.
enum class SwitchBack {
    kNotSent,     // "@@@@" never went to the link (the port was closed, or no Return came)
    kUnanswered,  // it was sent, and no answer of the clock's came before the dialog closed
    kAnswered,    // the clock answered: it has its port back
};
SwitchBack SwitchBackOutcome(const ReceiverRun& run);

// The clock's own answer in a line received after the switch back, or nothing: the printable
// text that ends the line, at least two characters and no NMEA sentence ("$...", or a text
// that ends in a sentence's "*" and checksum, or in its two checksum digits alone). The bytes of
// a receiver frame still on its way when the clock took its port back come glued before the
// answer and are left out. A receiver still passed through sends NMEA sentences, and its binary
// frames read as text give lines that end in other bytes; an empty line proves nothing.
std::optional<std::string_view> SwitchBackAnswer(std::string_view line);

}  // namespace gnss
