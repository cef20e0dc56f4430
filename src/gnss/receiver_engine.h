// The receiver configuration run's conversation, with no window in it: switching the clock into
// pass-through, the version and datum checks, one configuration message at a time with its
// acknowledgement, repeats and time-outs, the save and the success report, the switch back,
// and the operator's actions (CONTINUE, STEP, Repeat, OK, Reset CFG, Test box, Test Pelta, the
// clock commands, CFG-RST, the ASCII box). It takes the events of the run (an operator action
// or a step the run posted to itself, a 250 ms tick, a line, a reply frame, another frame) and
// gives back for each what to send, how the history and the fields change, which controls the
// operator gets, which steps it posts to itself and whether the run closes; it says how the run
// went in a typed outcome. Its state is the program's ReceiverRun and ScriptWalk (they outlive
// the engine). It sends nothing itself (receiver_link.h hands a reaction to the link) and knows
// no dialog: the receiver dialog and the receiver jobs both drive it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gnss/receiver_state.h"
#include "gnss/script_walker.h"
#include "gnss/ubx_frame.h"
#include "gnss/ubx_replies.h"
#include "link/link_api.h"

namespace gnss {

// The run's changes of its history.
enum HistoryMode : int {
    kHistoryClear = 0,    // all four lines empty
    kHistoryAppend = 1,   // add to the bottom line if it then holds at most 64 characters
    kHistoryNewLine = 2,  // drop the top line; the text (cut to 63) becomes the bottom line
};

// What the operator's boxes and radio buttons say as an action reads them.
struct RcvBoxes {
    int selector = 1;  // the first ticked script button, 1 to 7
    bool stop_on_warning = false;
    bool stop_on_error = true;
    bool save_in_flash = true;
    bool back_to_clock = true;  // "Back to Pelta on Return"
    bool ctrl_down = false;     // the Ctrl key as Start is pressed
};

// One item for the link, in the order given.
struct RcvSend {
    enum Kind {
        kRxMode,      // the receive mode becomes `mode`
        kCommand,     // text, CR LF appended
        kFrame,       // frame with its reply filter (a kRxMode item sets mode 3 before it)
        kSwitchBack,  // "@@@@" exactly; whether the link took it goes back to the engine
    };
    Kind kind = kCommand;
    int mode = 0;
    std::string text;
    UbxFrame frame;
    comm::ReplyFilter filter;
};

// The fields the run writes besides its history.
enum class RcvField {
    kOtherFrame,  // class and id of the last frame that missed the filter; the selector
    kDiagnostic,  // hidden diagnostic text
    kReplyFrame,  // hidden: class and id of the last frame that passed the filter
    kExpectedSw,
    kExpectedHw,
    kExpectedExt,
    kDeviceSw,
    kDeviceHw,
    kDeviceExt,
    kSteps,  // "Steps: %d"
    kErrors,
    kWarnings,
};

struct RcvShow {
    RcvField field;
    std::string text;
};

// The groups of controls a run enables and disables.
enum class RcvControls {
    kPause,       // CONTINUE, STEP and Repeat enabled
    kLock,        // CONTINUE, STEP and Repeat disabled
    kRun,         // script choice off; run buttons and both tests on
    kSelection,   // script choice and both tests on; run buttons off
    kContinue,    // CONTINUE enabled
    kNoContinue,  // CONTINUE disabled
    kService,     // Ctrl at the start: Stop GNSS, Start GNSS, Save in flash, Back to Pelta
};

struct RcvHistoryChange {
    HistoryMode mode;
    std::string text;  // as it went into the history (a new line cut to 63); empty when dropped
};

struct RcvReaction {
    std::vector<RcvSend> sends;
    std::vector<RcvHistoryChange> history;
    std::vector<RcvShow> shows;
    std::vector<RcvControls> controls;
    // Steps the run posts to itself (the step buttons' numbers, receiver_controls.h), in order;
    // each is handed back to command() once the events before it have been taken.
    std::vector<int> posts;
    bool close = false;  // the run is over and its window closes (stop the timer first)
};

// How a run ended, as far as it has.
enum class RcvEnd {
    kNone,            // under way, waiting for the operator, or not started
    kVersionTimeout,  // " TIMEOUT ERROR_I": no version record came
    kDatumTimeout,    // " TIMEOUT ERROR_D"
    kSaveTimeout,     // " TIMEOUT ERROR_S"
    kSaveRefused,     // " NAK ERROR_S"
    kQuietEnd,        // "END" after five steps or fewer: no save and no report
    kCompleted,       // "SUCCESS %d Errors"
};

struct RcvOutcome {
    RcvEnd end = RcvEnd::kNone;
    // The version reply has been checked (or its wait is over) since the last start.
    bool version_checked = false;
    // CONTINUE is offered: after the version check, or an automatic run paused on an error or
    // a warning.
    bool continue_offered = false;
    std::string end_line;  // the history line the run ended at, with its verdicts
    int steps = 0;
    int errors = 0;
    int warnings = 0;
    SwitchBack switch_back = SwitchBack::kNotSent;
    std::string switch_back_answer;  // the clock's answer, when kAnswered
    bool ended() const { return end != RcvEnd::kNone; }
    bool completed_clean() const { return end == RcvEnd::kCompleted && errors == 0; }
};

class ReceiverEngine {
public:
    ReceiverEngine(ReceiverRun& run, ScriptWalk& walk) : run_(run), walk_(walk) {}

    // The run's window has opened: script 1, the stop flags as the boxes start, receive mode 1,
    // a cleared history, and the start posted.
    RcvReaction open();
    // A step button pressed or posted (receiver_controls.h numbers), with the boxes as they are.
    RcvReaction command(int command, const RcvBoxes& boxes);
    RcvReaction tick();
    RcvReaction line(std::string_view text);  // a line received
    RcvReaction reply_frame(std::uintptr_t msg_class, std::intptr_t msg_id,
                            const std::string& reply);
    RcvReaction other_frame(std::uintptr_t msg_class, std::intptr_t msg_id);
    // ASCII: the receive mode flips from `link_mode`, the mode the link has now.
    RcvReaction toggle_receive_mode(int link_mode);
    // Whether the link took the switch back of the last kSwitchBack send.
    void switch_back_taken(bool taken);

    RcvOutcome outcome() const;
    const ReceiverRun& run() const { return run_; }
    // The run waits for nothing and moves on by nothing: a Return now cuts no exchange with
    // the receiver short.
    bool settled() const;
    // From the start's "@@@@GPS" on the clock may be in pass-through, until the run closes.
    bool open_for_pass_through() const { return !closed_; }
    bool closed() const { return closed_; }

private:
    void start(const RcvBoxes& boxes);
    void version_step();
    void datum_step();
    void configuration_step(const RcvBoxes& boxes);
    void save_step();
    void send_again();
    void test_clock();
    void on_return(const RcvBoxes& boxes);
    void continue_run(const RcvBoxes& boxes);
    void step_run(const RcvBoxes& boxes);
    void repeat_step(const RcvBoxes& boxes);
    void stop_run(const RcvBoxes& boxes);
    void reset_run(const RcvBoxes& boxes);
    void walk_by_hand();
    void switch_to_clock();
    void switch_to_gnss();
    void ask_clock_id();
    void send_reset(const UbxFrame& frame);

    void on_version_reply(const std::string& reply);
    void on_datum_reply(const std::string& reply);
    void on_configuration_reply(AckVerdict verdict);
    void on_save_reply(AckVerdict verdict);
    void on_ack_wait_over();

    // Changes of state, each recorded in the reaction under way.
    void go(int code) { run_.rcv_state = code; }
    void post(int command) { r_.posts.push_back(command); }
    void set_mode(int mode);
    void send_command(std::string_view text);
    void history(HistoryMode mode, std::string_view text);
    void append(std::string_view text) { history(kHistoryAppend, text); }
    void new_line(std::string_view text) { history(kHistoryNewLine, text); }
    void show(RcvField field, std::string text) { r_.shows.push_back({field, std::move(text)}); }
    void controls(RcvControls group);
    void count_step();
    void count_error();
    void count_warning();
    void show_counters();
    void take_stop_flags(const RcvBoxes& boxes);
    bool advance_past_pause();
    bool error_verdict(std::string_view text, bool go_on);
    void end(RcvEnd how);

    void new_frame(const UbxFrame& frame);
    void send_ubx(comm::ReplyFilter filter);
    void send_configuration();
    void release_held();
    void drop_stale_hold();
    bool must_take_stragglers(const UbxFrame& next) const;
    void request(const UbxFrame& frame, comm::ReplyFilter filter);

    RcvReaction take();

    ReceiverRun& run_;
    ScriptWalk& walk_;
    RcvReaction r_;
    RcvEnd end_ = RcvEnd::kNone;
    std::string end_line_;
    bool version_checked_ = false;
    bool continue_offered_ = true;  // CONTINUE as the template gives it
    bool closed_ = false;
};

// The control of the receiver dialog (receiver_controls.h) that shows `field`.
int ControlOf(RcvField field);
// The controls `group` enables (true) or disables (false), in the order they are set: a
// disabled button passes its focus on.
std::vector<std::pair<int, bool>> ControlChanges(RcvControls group);

// Class and id of a frame as two-digit hex numbers, "05 01".
std::string FrameIdText(std::uintptr_t msg_class, std::intptr_t msg_id);

// Walks to the next script entry into the transmit buffer (also "Test box"); an entry that is
// refused leaves the transmit buffer empty, so that nothing stale is sent or acknowledged.
WalkResult WalkToNextEntry(ReceiverRun& run, ScriptWalk& walk);

}  // namespace gnss
