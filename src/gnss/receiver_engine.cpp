// The receiver run's own changes of its state (the receive mode, the sends, the history, the
// counters and the controls), each recorded in the reaction under way; the tables of which
// control shows a field and which controls a group enables; and the typed outcome. The steps,
// reply checks and time-outs are in receiver_engine_steps.cpp, the operator's actions in
// receiver_engine_operator.cpp.
#include "gnss/receiver_engine.h"

#include <cstdio>

#include "gnss/receiver_controls.h"
#include "gnss/ubx_replies.h"

namespace gnss {

std::string FrameIdText(std::uintptr_t msg_class, std::intptr_t msg_id) {
    char text[48];
    std::snprintf(text, sizeof text, "%02lX %02lX", static_cast<unsigned long>(msg_class),
                  static_cast<unsigned long>(msg_id));
    return text;
}

int ControlOf(RcvField field) {
    switch (field) {
        case RcvField::kOtherFrame:
            return kRcvOtherFrame;
        case RcvField::kDiagnostic:
            return kRcvDiagnostic;
        case RcvField::kReplyFrame:
            return kRcvReplyFrame;
        case RcvField::kExpectedSw:
            return kRcvExpectedSw;
        case RcvField::kExpectedHw:
            return kRcvExpectedHw;
        case RcvField::kExpectedExt:
            return kRcvExpectedExt;
        case RcvField::kDeviceSw:
            return kRcvDeviceSw;
        case RcvField::kDeviceHw:
            return kRcvDeviceHw;
        case RcvField::kDeviceExt:
            return kRcvDeviceExt;
        case RcvField::kSteps:
            return kRcvSteps;
        case RcvField::kErrors:
            return kRcvErrors;
        case RcvField::kWarnings:
            return kRcvWarnings;
    }
    return kRcvDiagnostic;
}

std::vector<std::pair<int, bool>> ControlChanges(RcvControls group) {
    std::vector<std::pair<int, bool>> changes;
    auto set = [&changes](std::initializer_list<int> controls, bool on) {
        for (int c : controls) changes.emplace_back(c, on);
    };
    auto scripts = [&changes](bool on) {
        for (int c : kRcvScriptButtons) changes.emplace_back(c, on);
    };
    switch (group) {
        case RcvControls::kPause:
            set({kRcvContinue, kRcvStep, kRcvRepeat}, true);
            break;
        case RcvControls::kLock:
            set({kRcvContinue, kRcvStep, kRcvRepeat}, false);
            break;
        case RcvControls::kRun:
            scripts(false);
            set({kRcvContinue, kRcvTestClock, kRcvStart, kRcvStep, kRcvRepeat}, true);
            break;
        case RcvControls::kSelection:
            scripts(true);
            set({kRcvTestClock, kRcvStart}, true);
            set({kRcvContinue, kRcvStep, kRcvRepeat}, false);
            break;
        case RcvControls::kContinue:
            set({kRcvContinue}, true);
            break;
        case RcvControls::kNoContinue:
            set({kRcvContinue}, false);
            break;
        case RcvControls::kService:
            set({kRcvStopGnss, kRcvStartGnss, kRcvSaveInFlash, kRcvBackToClock}, true);
            break;
    }
    return changes;
}

WalkResult WalkToNextEntry(ReceiverRun& run, ScriptWalk& walk) {
    WalkResult result = NextCfgMessage(walk, run.transmit);
    if (result == WalkResult::kRefused) run.transmit = UbxFrame{};
    return result;
}

// ---- The run's changes of its state ------------------------------------------------------------

RcvReaction ReceiverEngine::take() {
    RcvReaction r = std::move(r_);
    r_ = RcvReaction{};
    return r;
}

void ReceiverEngine::set_mode(int mode) {
    RcvSend s;
    s.kind = RcvSend::kRxMode;
    s.mode = mode;
    r_.sends.push_back(std::move(s));
}

void ReceiverEngine::send_command(std::string_view text) {
    RcvSend s;
    s.kind = RcvSend::kCommand;
    s.text = std::string(text);
    r_.sends.push_back(std::move(s));
}

void ReceiverEngine::history(HistoryMode mode, std::string_view text) {
    switch (mode) {
        case kHistoryClear:
            for (std::string& line : run_.history) line.clear();
            r_.history.push_back({mode, ""});
            return;
        case kHistoryAppend: {
            std::string& bottom = run_.history.back();
            const bool fits = bottom.size() + text.size() <= kHistoryLineLimit;
            if (fits) bottom += text;
            r_.history.push_back({mode, fits ? std::string(text) : std::string()});
            return;
        }
        case kHistoryNewLine:
            for (std::size_t i = 1; i < run_.history.size(); ++i)
                run_.history[i - 1] = std::move(run_.history[i]);
            run_.history.back() = std::string(text.substr(0, kHistoryLineLimit - 1));
            r_.history.push_back({mode, run_.history.back()});
            return;
    }
}

void ReceiverEngine::controls(RcvControls group) {
    switch (group) {
        case RcvControls::kPause:
        case RcvControls::kRun:
        case RcvControls::kContinue:
            continue_offered_ = true;
            break;
        case RcvControls::kLock:
        case RcvControls::kSelection:
        case RcvControls::kNoContinue:
            continue_offered_ = false;
            break;
        case RcvControls::kService:
            break;
    }
    r_.controls.push_back(group);
}

void ReceiverEngine::count_step() {
    ++run_.steps;
    show(RcvField::kSteps, "Steps: " + std::to_string(run_.steps));
}

void ReceiverEngine::count_error() {
    ++run_.errors;
    show(RcvField::kErrors, "Errors: " + std::to_string(run_.errors));
}

void ReceiverEngine::count_warning() {
    ++run_.warnings;
    show(RcvField::kWarnings, "Warnings: " + std::to_string(run_.warnings));
}

void ReceiverEngine::show_counters() {
    show(RcvField::kWarnings, "Warnings: " + std::to_string(run_.warnings));
    show(RcvField::kErrors, "Errors: " + std::to_string(run_.errors));
    show(RcvField::kSteps, "Steps: " + std::to_string(run_.steps));
}

void ReceiverEngine::end(RcvEnd how) {
    end_ = how;
    end_line_ = run_.history.back();
}

// A new frame for the transmit buffer: its copies and answers are counted from none.
void ReceiverEngine::new_frame(const UbxFrame& frame) {
    run_.transmit = frame;
    run_.copies_sent = run_.answers_taken = 0;
}

// The binary hand-over: the frame goes into the transmit buffer, then filter, receive mode 3
// and the pending flag, in that order (the link's send_frame keeps the order).
void ReceiverEngine::send_ubx(comm::ReplyFilter filter) {
    run_.filter = filter;
    set_mode(comm::kRxUbx);
    if (run_.transmit.empty()) return;
    RcvSend s;
    s.kind = RcvSend::kFrame;
    s.frame = run_.transmit;
    s.filter = run_.filter;
    r_.sends.push_back(std::move(s));
    ++run_.copies_sent;
}

// A configuration message goes out and its wait begins.
void ReceiverEngine::send_configuration() {
    go(RCV_AWAIT_ACK);
    send_ubx(kAckFilter);
    run_.reply_handled = false;
    run_.retries_left = RCV_RETRIES;
    run_.rcv_ticks = 0;
}

// The stragglers are in, or their wait is over: the message held back goes out.
void ReceiverEngine::release_held() {
    run_.taking_stragglers = false;
    new_frame(run_.held);
    run_.held = UbxFrame{};
    send_configuration();
}

// A message is held back only while the run waits in state 1050; once OK, Reset CFG, Test
// Pelta or a start has moved the run elsewhere, it is no longer due.
void ReceiverEngine::drop_stale_hold() {
    if (!run_.taking_stragglers || run_.rcv_state == RCV_AWAIT_ACK) return;
    run_.taking_stragglers = false;
    run_.held = UbxFrame{};
}

// After a repeat, answers may still be on their way; one naming the class and id of the next
// message would be taken for its own.
bool ReceiverEngine::must_take_stragglers(const UbxFrame& next) const {
    return run_.copies_sent > 1 && run_.answers_taken < run_.copies_sent &&
           run_.transmit.msg_class() == next.msg_class() && run_.transmit.msg_id() == next.msg_id();
}

void ReceiverEngine::request(const UbxFrame& frame, comm::ReplyFilter filter) {
    new_frame(frame);
    send_ubx(filter);
}

// An error verdict of a check: counted, and with stop-on-error an automatic run pauses and
// does not go on. Returns whether the run may go on.
bool ReceiverEngine::error_verdict(std::string_view text, bool go_on) {
    append(text);
    count_error();
    if (run_.stop_on_error) {
        if (run_.auto_run) controls(RcvControls::kPause);
        return false;
    }
    return go_on;
}

RcvOutcome ReceiverEngine::outcome() const {
    RcvOutcome o;
    o.end = end_;
    o.version_checked = version_checked_;
    o.continue_offered = continue_offered_;
    o.end_line = end_line_;
    o.steps = run_.steps;
    o.errors = run_.errors;
    o.warnings = run_.warnings;
    o.switch_back = SwitchBackOutcome(run_);
    o.switch_back_answer = run_.switch_back_answer;
    return o;
}

bool ReceiverEngine::settled() const {
    if (run_.rcv_state == RCV_IDLE) return true;
    return run_.reply_handled && !run_.auto_run && run_.rcv_state != RCV_CLOSING;
}

}  // namespace gnss
