// The receiver run's steps (the start, the version, datum, configuration and save steps), the
// checks of the receiver's replies, the time-outs on the 250 ms ticks, and the lines and frames
// the link brings.
#include "gnss/receiver_controls.h"
#include "gnss/receiver_engine.h"
#include "gnss/ubx_replies.h"

namespace gnss {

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

}  // namespace gnss
