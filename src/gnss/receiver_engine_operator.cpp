// The receiver run's operator side: opening, the step buttons as the run posts them or the
// operator presses them, CONTINUE, STEP, Repeat, OK, Reset CFG, Test box, the clock commands,
// CFG-RST and the ASCII box, each as a change of the run.
#include <cstdio>

#include "gnss/receiver_controls.h"
#include "gnss/receiver_engine.h"

namespace gnss {

RcvReaction ReceiverEngine::open() {
    closed_ = false;
    run_.rcv_ticks = 0;
    LoadScript(walk_, 1);
    run_.auto_run = false;
    run_.stop_on_warning = false;
    run_.stop_on_error = true;
    set_mode(comm::kRxText);
    run_.reply_handled = false;
    history(kHistoryClear, "");
    post(kRcvStart);
    return take();
}

RcvReaction ReceiverEngine::command(int command, const RcvBoxes& boxes) {
    switch (command) {
        case kRcvStart:
            start(boxes);
            break;
        case kRcvVersionStep:
            version_step();
            break;
        case kRcvDatumStep:
            datum_step();
            break;
        case kRcvNextCfg:
            configuration_step(boxes);
            break;
        case kRcvSaveStep:
            save_step();
            break;
        case kRcvSend:
            send_again();
            break;
        case kRcvContinue:
            continue_run(boxes);
            break;
        case kRcvStep:
            step_run(boxes);
            break;
        case kRcvRepeat:
            repeat_step(boxes);
            break;
        case kRcvTestClock:
            test_clock();
            break;
        case kRcvReturn:
            on_return(boxes);
            break;
        case kRcvSwitchToClock:
            switch_to_clock();
            break;
        case kRcvSwitchToGnss:
            switch_to_gnss();
            break;
        case kRcvClockId:
            ask_clock_id();
            break;
        case kRcvOk:
            stop_run(boxes);
            break;
        case kRcvResetCfg:
            reset_run(boxes);
            break;
        case kRcvTestBox:
            walk_by_hand();
            break;
        case kRcvStopGnss:
            send_reset(CfgRstGnssStop());
            break;
        case kRcvStartGnss:
            send_reset(CfgRstGnssStart());
            break;
        default:
            break;
    }
    return take();
}

void ReceiverEngine::take_stop_flags(const RcvBoxes& boxes) {
    run_.stop_on_warning = boxes.stop_on_warning;
    run_.stop_on_error = boxes.stop_on_error;
}

// CONTINUE and STEP both move a paused run on to what follows the step it paused at: the
// next CFG message after an acknowledgement or the datum, the datum after the version.
// Returns false when the run is paused anywhere else.
bool ReceiverEngine::advance_past_pause() {
    switch (run_.rcv_state) {
        case RCV_AWAIT_ACK:
            post(kRcvNextCfg);
            return true;
        case RCV_AWAIT_DATUM:
            go(RCV_AWAIT_ACK);
            post(kRcvNextCfg);
            return true;
        case RCV_AWAIT_VERSION:
            go(RCV_AWAIT_DATUM);
            post(kRcvDatumStep);
            return true;
        default:
            return false;
    }
}

// Return: with "Back to Pelta on Return" the clock is switched back and the run closes 2 ticks
// later; unticked, it closes at once, the clock left in pass-through and the receive mode as
// it is.
void ReceiverEngine::on_return(const RcvBoxes& boxes) {
    if (!boxes.back_to_clock) {
        closed_ = true;
        r_.close = true;
        return;
    }
    post(kRcvSwitchToClock);
    run_.reply_handled = false;
    run_.rcv_ticks = 0;
    go(RCV_CLOSING);
}

void ReceiverEngine::continue_run(const RcvBoxes& boxes) {
    take_stop_flags(boxes);
    advance_past_pause();
    run_.auto_run = true;
    run_.reply_handled = false;
    controls(RcvControls::kLock);
}

void ReceiverEngine::step_run(const RcvBoxes& boxes) {
    take_stop_flags(boxes);
    if (!advance_past_pause() && run_.rcv_state == RCV_AWAIT_SAVE) {
        go(RCV_SUCCESS_DUE);
        run_.rcv_ticks = 0;
    }
    run_.reply_handled = false;
    run_.auto_run = false;
    controls(RcvControls::kContinue);
}

void ReceiverEngine::repeat_step(const RcvBoxes& boxes) {
    show(RcvField::kReplyFrame, "");
    take_stop_flags(boxes);
    switch (run_.rcv_state) {
        case RCV_AWAIT_ACK:
            post(kRcvSend);
            break;
        case RCV_AWAIT_DATUM:
            post(kRcvDatumStep);
            break;
        case RCV_AWAIT_VERSION:
            post(kRcvVersionStep);
            break;
        default:
            break;
    }
    run_.reply_handled = false;
    run_.auto_run = false;
    run_.rcv_ticks = 0;
    controls(RcvControls::kContinue);
}

void ReceiverEngine::stop_run(const RcvBoxes& boxes) {
    go(RCV_IDLE);
    char text[16];
    std::snprintf(text, sizeof text, "%02d", boxes.selector);
    show(RcvField::kOtherFrame, text);
}

void ReceiverEngine::reset_run(const RcvBoxes& boxes) {
    LoadScript(walk_, 1);
    show(RcvField::kOtherFrame, "00");
    run_.warnings = run_.errors = run_.steps = 0;
    show_counters();
    controls(RcvControls::kNoContinue);
    run_.auto_run = false;
    run_.reply_handled = false;
    take_stop_flags(boxes);
    go(RCV_IDLE);
}

void ReceiverEngine::walk_by_hand() {
    // Walks without sending; "Send" puts the frame built on the line.
    WalkToNextEntry(run_, walk_);
    new_line(walk_.entry_name);
}

void ReceiverEngine::switch_to_clock() {
    set_mode(comm::kRxText);
    RcvSend s;
    s.kind = RcvSend::kSwitchBack;
    s.text = kLeavePassThrough;
    r_.sends.push_back(std::move(s));
    // Whether it went out is known once the link has been handed it (switch_back_taken).
    run_.switch_back_sent = false;
    run_.switch_back_answered = false;
    run_.switch_back_answer.clear();
}

void ReceiverEngine::switch_back_taken(bool taken) { run_.switch_back_sent = taken; }

void ReceiverEngine::switch_to_gnss() {
    set_mode(comm::kRxText);
    send_command(kEnterPassThrough);
    show(RcvField::kDiagnostic, kEnterPassThrough);
}

void ReceiverEngine::ask_clock_id() {
    set_mode(comm::kRxText);
    send_command(kClockId);
}

// CFG-RST controlled stop or start of the GNSS part; no reply is awaited, so filter and state
// stay as they are.
void ReceiverEngine::send_reset(const UbxFrame& frame) {
    set_mode(comm::kRxUbx);
    run_.transmit = frame;
    RcvSend s;
    s.kind = RcvSend::kFrame;
    s.frame = run_.transmit;
    s.filter = run_.filter;
    r_.sends.push_back(std::move(s));
}

RcvReaction ReceiverEngine::toggle_receive_mode(int link_mode) {
    set_mode(link_mode == comm::kRxUbx ? comm::kRxText : comm::kRxUbx);
    return take();
}

}  // namespace gnss
