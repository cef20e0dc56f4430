// The receiver run's steps, reply checks and time-outs, and the run's own changes of its state
// (the receive mode, the history and the counters), each recorded in the reaction under way.
// The operator's actions are in receiver_engine_operator.cpp.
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

// ---- Replies ---------------------------------------------------------------------------------

void ReceiverEngine::on_version_reply(const std::string& reply) {
    bool go_on = run_.auto_run;
    run_.reply_handled = true;
    version_checked_ = true;

    const VersionRecord received = ReceivedVersion(reply);
    const VersionRecord& expected = walk_.expected;
    const std::size_t span = reply.size();  // payload and checksum, as the link counts them
    show(RcvField::kDeviceSw, SoftwareText(received));
    if (span > kHardwareOffset) show(RcvField::kDeviceHw, HardwareText(received));
    if (span > kFirstExtensionOffset) show(RcvField::kDeviceExt, ExtensionsText(received, span));

    // The software and hardware versions must be the script's; every check is made and shown
    // even when an earlier one has failed.
    if (VersionFieldsMatch(expected, received, kSoftwareOffset, kSoftwareWidth))
        append(" PASS");
    else
        go_on = error_verdict(" ERROR", go_on);

    new_line("hwVERSION ?");
    if (VersionFieldsMatch(expected, received, kHardwareOffset, kHardwareWidth))
        append(" PASS");
    else
        go_on = error_verdict(" ERROR", go_on);

    new_line("Extension ?");
    if (VersionFieldsMatch(expected, received, kFirstExtensionOffset, kExtensionWidth)) {
        append(" PASS");
    } else {
        append(" WARNING");
        count_warning();
        if (run_.stop_on_warning) {
            controls(run_.auto_run ? RcvControls::kPause : RcvControls::kRun);
            return;
        }
    }
    if (go_on) {
        post(kRcvDatumStep);
        go(RCV_AWAIT_DATUM);
    }
    if (!run_.auto_run) controls(RcvControls::kRun);
}

void ReceiverEngine::on_datum_reply(const std::string& reply) {
    bool go_on = run_.auto_run;
    run_.reply_handled = true;
    // A reply too short to carry a datum number is not taken for WGS84.
    std::optional<unsigned> datum = DatumNumber(reply);
    if (datum == 0u) {
        append(" PASS WGS84");
    } else {
        append(" WARNING NOT WGS84");
        count_warning();
        if (run_.stop_on_warning) {
            if (run_.auto_run) controls(RcvControls::kPause);
            go_on = false;
        }
    }
    if (go_on) {
        post(kRcvNextCfg);
        go(RCV_AWAIT_ACK);
    }
}

void ReceiverEngine::on_configuration_reply(AckVerdict verdict) {
    bool go_on = run_.auto_run;
    run_.reply_handled = true;
    if (verdict == AckVerdict::kRejected)
        go_on = error_verdict(" NAK ERROR", go_on);
    else
        append(" ACK");
    if (go_on) {
        post(kRcvNextCfg);
        go(RCV_AWAIT_ACK);
    }
}

void ReceiverEngine::on_save_reply(AckVerdict verdict) {
    run_.reply_handled = true;
    if (verdict == AckVerdict::kRejected) {
        append(" NAK ERROR_S");
        count_error();
        if (run_.stop_on_error && run_.auto_run) controls(RcvControls::kPause);
        go(RCV_IDLE);
        end(RcvEnd::kSaveRefused);
        return;
    }
    append(" ACK");
    run_.reply_handled = false;
    run_.rcv_ticks = 0;
    go(RCV_SUCCESS_DUE);
}

// On the tick on which an unanswered configuration message has waited its limit: the same
// frame goes out again while repeats are left, then the message counts as an error.
void ReceiverEngine::on_ack_wait_over() {
    int retries = run_.retries_left--;
    if (retries > 0 && !run_.reply_handled) {
        append(" R");
        run_.rcv_ticks = 0;
        send_ubx(run_.filter);
        return;
    }
    if (retries <= 0 && !run_.reply_handled) {
        count_error();
        append(" TIMEOUT ERROR_C");
        run_.reply_handled = true;
    }
    if (run_.auto_run) {
        if (run_.stop_on_error)
            controls(RcvControls::kPause);
        else
            post(kRcvContinue);
    }
}

// ---- Steps -------------------------------------------------------------------------------------

void ReceiverEngine::start(const RcvBoxes& boxes) {
    // What was given fits: GiveScript and GiveEntries took only what does.
    if (!run_.given_entries.empty())
        LoadScriptEntries(walk_, run_.given_entries);
    else if (!run_.given_script.empty())
        LoadScriptText(walk_, run_.given_script);
    else
        LoadScript(walk_, boxes.selector);
    ReadExpectedVersion(walk_);
    show(RcvField::kExpectedSw, SoftwareText(walk_.expected));
    // Ctrl held at the start opens the service functions until the run's window closes.
    if (boxes.ctrl_down) controls(RcvControls::kService);
    set_mode(comm::kRxText);
    run_.rcv_ticks = 0;
    go(RCV_LEAVE_CLOCK);
    run_.warnings = run_.errors = run_.steps = 0;
    show_counters();
    run_.reply_handled = false;
    run_.auto_run = false;
    run_.taking_stragglers = false;
    run_.held = UbxFrame{};
    run_.switch_back_sent = false;
    run_.switch_back_answered = false;
    run_.switch_back_answer.clear();
    end_ = RcvEnd::kNone;
    end_line_.clear();
    version_checked_ = false;
    // Ends a pass-through left on by an earlier run, so that "@@@@GPS" reaches the clock.
    send_command(kLeavePassThrough);
}

void ReceiverEngine::version_step() {
    ReadExpectedVersion(walk_);
    const VersionRecord& expected = walk_.expected;
    show(RcvField::kExpectedSw, SoftwareText(expected));
    show(RcvField::kExpectedHw, HardwareText(expected));
    show(RcvField::kExpectedExt, ExtensionsText(expected, expected.length));
    go(RCV_AWAIT_VERSION);
    request(MonVerPoll(), kMonVerFilter);
    new_line("swVERSION ?");
    count_step();
    run_.rcv_ticks = 0;
    for (RcvField f : {RcvField::kDeviceSw, RcvField::kDeviceHw, RcvField::kDeviceExt}) show(f, "");
}

void ReceiverEngine::datum_step() {
    go(RCV_AWAIT_DATUM);
    request(CfgDatPoll(), kCfgDatFilter);
    count_step();
    new_line("DATUM ?");
    run_.reply_handled = false;
    run_.rcv_ticks = 0;
}

void ReceiverEngine::configuration_step(const RcvBoxes& boxes) {
    drop_stale_hold();
    if (run_.taking_stragglers) {
        // Pressed on while the message is held back: it goes out now.
        release_held();
        return;
    }
    const UbxFrame previous = run_.transmit;
    WalkResult result = WalkToNextEntry(run_, walk_);
    new_line(walk_.entry_name);
    show(RcvField::kReplyFrame, "");
    switch (result) {
        case WalkResult::kBuilt: {
            const UbxFrame next = run_.transmit;
            run_.transmit = previous;
            if (must_take_stragglers(next)) {
                go(RCV_AWAIT_ACK);
                run_.held = next;
                run_.taking_stragglers = true;
                run_.reply_handled = false;
            } else {
                new_frame(next);
                send_configuration();
            }
            if (run_.auto_run) controls(RcvControls::kLock);
            break;
        }
        case WalkResult::kRefused: {
            // An entry that cannot be sent whole is not sent at all; it counts as an error
            // like a rejected message, and the run goes on or pauses as after a NAK.
            new_frame(UbxFrame{});
            go(RCV_AWAIT_ACK);
            run_.reply_handled = true;
            run_.retries_left = 0;
            if (run_.auto_run) controls(RcvControls::kLock);
            if (error_verdict(" LENGTH ERROR", run_.auto_run)) post(kRcvNextCfg);
            break;
        }
        case WalkResult::kEnd:
            if (run_.steps <= RCV_QUIET_END_STEPS) {
                // A walk started by hand: it ends without save and without a report.
                go(RCV_IDLE);
                run_.auto_run = false;
                end(RcvEnd::kQuietEnd);
            } else if (boxes.save_in_flash) {
                post(kRcvSaveStep);
            } else {
                go(RCV_SUCCESS_DUE);
                run_.reply_handled = false;
                run_.rcv_ticks = 0;
            }
            break;
    }
    count_step();
    run_.rcv_ticks = 0;
}

void ReceiverEngine::save_step() {
    go(RCV_AWAIT_SAVE);
    request(CfgCfgSaveToFlash(), kAckFilter);
    run_.reply_handled = false;
    run_.rcv_ticks = 0;
    count_step();
    new_line("SAVE CFG ?");
}

void ReceiverEngine::send_again() {
    drop_stale_hold();
    if (run_.taking_stragglers) {
        release_held();
        return;
    }
    go(RCV_AWAIT_ACK);
    send_ubx(kAckFilter);
}

void ReceiverEngine::test_clock() {
    set_mode(comm::kRxText);
    send_command(kLeavePassThrough);
    run_.rcv_ticks = 0;
    go(RCV_CLOCK_TEST);
}

// ---- Inputs ------------------------------------------------------------------------------------

RcvReaction ReceiverEngine::tick() {
    ReceiverRun& run = run_;
    run.rcv_ticks = run.rcv_ticks > RCV_TICK_WRAP ? 0 : run.rcv_ticks + 1;
    // A wait's limit acts on the tick on which the counter reaches it.
    auto reaches = [&run](int limit) { return run.rcv_ticks == limit; };
    switch (run.rcv_state) {
        case RCV_LEAVE_CLOCK:
            if (reaches(RCV_SWITCH_TICKS)) {
                send_command(kEnterPassThrough);
                run.rcv_ticks = 0;
                go(RCV_ENTER_GNSS);
            }
            break;
        case RCV_ENTER_GNSS:
            if (reaches(RCV_SWITCH_TICKS)) post(kRcvVersionStep);
            break;
        case RCV_AWAIT_VERSION:
            if (reaches(RCV_VERSION_TICKS) && !run.reply_handled) {
                append(" TIMEOUT ERROR_I");
                run.reply_handled = true;
                go(RCV_REENABLE);
                version_checked_ = true;
                end(RcvEnd::kVersionTimeout);
            }
            break;
        case RCV_AWAIT_DATUM:
            if (reaches(RCV_DATUM_TICKS) && !run.reply_handled) {
                append(" TIMEOUT ERROR_D");
                run.reply_handled = true;
                go(RCV_IDLE);
                end(RcvEnd::kDatumTimeout);
            }
            break;
        case RCV_AWAIT_ACK:
            if (run.taking_stragglers) {
                if (reaches(RCV_STRAGGLER_TICKS)) release_held();
            } else if (reaches(RCV_ACK_TICKS)) {
                on_ack_wait_over();
            }
            break;
        case RCV_AWAIT_SAVE:
            if (reaches(RCV_SAVE_TICKS) && !run.reply_handled) {
                count_error();
                append(" TIMEOUT ERROR_S");
                run.reply_handled = true;
                go(RCV_IDLE);
                end(RcvEnd::kSaveTimeout);
            }
            break;
        case RCV_SUCCESS_DUE:
            if (reaches(RCV_REPORT_TICKS) && !run.reply_handled) {
                new_line("SUCCESS " + std::to_string(run.errors) + " Errors");
                run.reply_handled = true;
                go(RCV_IDLE);
                controls(RcvControls::kLock);
                end(RcvEnd::kCompleted);
            }
            break;
        case RCV_CLOCK_TEST:
            if (reaches(RCV_SWITCH_TICKS)) {
                set_mode(comm::kRxText);
                send_command(kClockId);
                run.rcv_ticks = 0;
                go(RCV_REENABLE);
                show(RcvField::kDiagnostic, "ISTEST1");
            }
            break;
        case RCV_REENABLE:
            // Entered after a version time-out with the counter already past 2: acts on the
            // next tick.
            if (run.rcv_ticks >= RCV_SWITCH_TICKS) {
                controls(RcvControls::kSelection);
                go(RCV_IDLE);
                run.rcv_ticks = 0;
            }
            break;
        case RCV_CLOSING:
            if (reaches(RCV_CLOSE_TICKS) && !run.reply_handled) {
                run.reply_handled = true;
                closed_ = true;
                r_.close = true;
            }
            break;
        default:
            break;
    }
    return take();
}

RcvReaction ReceiverEngine::reply_frame(std::uintptr_t msg_class, std::intptr_t msg_id,
                                        const std::string& reply) {
    show(RcvField::kReplyFrame, FrameIdText(msg_class, msg_id));
    if (run_.rcv_state == RCV_AWAIT_ACK) {
        AckVerdict v = CheckAcknowledgement(run_.transmit, msg_class, msg_id, reply);
        if (v == AckVerdict::kNotForFrame) return take();
        // Every answer naming the frame is counted, also one after its verdict.
        ++run_.answers_taken;
        if (run_.taking_stragglers) {
            if (run_.answers_taken >= run_.copies_sent) release_held();
            return take();
        }
        if (!run_.reply_handled) on_configuration_reply(v);
        return take();
    }
    // Once the awaited reply (or its time-out) has been dealt with, a further frame gives no
    // second verdict for the same step.
    if (run_.reply_handled) return take();
    switch (run_.rcv_state) {
        case RCV_AWAIT_VERSION:
            if (msg_class == kClassMon && msg_id == kIdMonVer) on_version_reply(reply);
            break;
        case RCV_AWAIT_DATUM:
            if (msg_class == kClassCfg && msg_id == kIdCfgDat) on_datum_reply(reply);
            break;
        case RCV_AWAIT_SAVE: {
            AckVerdict v = CheckAcknowledgement(run_.transmit, msg_class, msg_id, reply);
            if (v != AckVerdict::kNotForFrame) on_save_reply(v);
            break;
        }
        default:
            break;
    }
    return take();
}

RcvReaction ReceiverEngine::other_frame(std::uintptr_t msg_class, std::intptr_t msg_id) {
    show(RcvField::kOtherFrame, FrameIdText(msg_class, msg_id));
    return take();
}

RcvReaction ReceiverEngine::line(std::string_view text) {
    if (run_.switch_back_sent && !run_.switch_back_answered) {
        if (std::optional<std::string_view> answer = SwitchBackAnswer(text)) {
            run_.switch_back_answered = true;
            run_.switch_back_answer = std::string(*answer);
        }
    }
    new_line(text);
    return take();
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
