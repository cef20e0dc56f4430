// The receiver configuration run: switching the clock into pass-through, the version and
// datum checks, one configuration message at a time with its acknowledgement, repeats and
// time-outs, the save and the success report; and the run's own changes of its state (the
// receive mode, the history and the counters), each followed by the view showing it.
#include "gnss/receiver_run.h"

#include "gnss/receiver_controls.h"
#include "gnss/receiver_view.h"
#include "gnss/ubx_replies.h"
#include "link/link_api.h"

namespace gnss {

namespace {

void Go(ReceiverRun& run, int code) { run.rcv_state = code; }

void Post(ui::Dialog& d, int command) { d.post(ui::command_message(command)); }

}  // namespace

// ---- The run's changes of its state ------------------------------------------------------------

void SetReceiveMode(ui::Dialog& d, int mode) {
    comm::current().set_rx_mode(mode);
    ShowReceiveMode(d, comm::current().rx_mode());
}

void UpdateHistory(ui::Dialog& d, HistoryMode mode, std::string_view text) {
    ReceiverRun& run = receiver_run(d.host());
    switch (mode) {
        case kHistoryClear:
            for (std::string& line : run.history) line.clear();
            ShowClearedHistory(d);
            return;
        case kHistoryAppend: {
            std::string& bottom = run.history.back();
            if (bottom.size() + text.size() <= kHistoryLineLimit) bottom += text;
            break;
        }
        case kHistoryNewLine:
            for (std::size_t i = 1; i < run.history.size(); ++i)
                run.history[i - 1] = std::move(run.history[i]);
            run.history.back() = std::string(text.substr(0, kHistoryLineLimit - 1));
            break;
    }
    ShowHistory(d, run);
}

void CountStep(ui::Dialog& d) {
    ++receiver_run(d.host()).steps;
    ShowSteps(d, receiver_run(d.host()));
}

void CountError(ui::Dialog& d) {
    ++receiver_run(d.host()).errors;
    ShowErrors(d, receiver_run(d.host()));
}

void CountWarning(ui::Dialog& d) {
    ++receiver_run(d.host()).warnings;
    ShowWarnings(d, receiver_run(d.host()));
}

namespace {

// A new frame for the transmit buffer: its copies and answers are counted from none.
void NewFrame(ReceiverRun& run, const UbxFrame& frame) {
    run.transmit = frame;
    run.copies_sent = run.answers_taken = 0;
}

// The binary hand-over: the frame goes into the transmit buffer, then filter, receive mode 3
// and the pending flag, in that order (the link's send_frame keeps the order).
void SendUbx(ui::Dialog& d, ReceiverRun& run, comm::ReplyFilter filter) {
    run.filter = filter;
    SetReceiveMode(d, comm::kRxUbx);
    if (run.transmit.empty()) return;
    comm::current().send_frame(run.transmit.wire(), run.filter);
    ++run.copies_sent;
}

// A configuration message goes out and its wait begins.
void SendConfiguration(ui::Dialog& d, ReceiverRun& run) {
    Go(run, RCV_AWAIT_ACK);
    SendUbx(d, run, kAckFilter);
    run.reply_handled = false;
    run.retries_left = RCV_RETRIES;
    run.rcv_ticks = 0;
}

// The stragglers are in, or their wait is over: the message held back goes out.
void ReleaseHeld(ui::Dialog& d, ReceiverRun& run) {
    run.taking_stragglers = false;
    NewFrame(run, run.held);
    run.held = UbxFrame{};
    SendConfiguration(d, run);
}

// A message is held back only while the run waits in state 1050; once OK, Reset CFG, Test
// Pelta or a start has moved the run elsewhere, it is no longer due.
void DropStaleHold(ReceiverRun& run) {
    if (!run.taking_stragglers || run.rcv_state == RCV_AWAIT_ACK) return;
    run.taking_stragglers = false;
    run.held = UbxFrame{};
}

// After a repeat, answers may still be on their way; one naming the class and id of the next
// message would be taken for its own.
bool MustTakeStragglers(const ReceiverRun& run, const UbxFrame& next) {
    return run.copies_sent > 1 && run.answers_taken < run.copies_sent &&
           run.transmit.msg_class() == next.msg_class() && run.transmit.msg_id() == next.msg_id();
}

void Request(ui::Dialog& d, ReceiverRun& run, const UbxFrame& frame, comm::ReplyFilter filter) {
    NewFrame(run, frame);
    SendUbx(d, run, filter);
}

void Append(ui::Dialog& d, std::string_view text) { UpdateHistory(d, kHistoryAppend, text); }

void NewLine(ui::Dialog& d, std::string_view text) { UpdateHistory(d, kHistoryNewLine, text); }

// An error verdict of a check: counted, and with stop-on-error an automatic run pauses and
// does not go on. Returns whether the run may go on.
bool ErrorVerdict(ui::Dialog& d, ReceiverRun& run, std::string_view text, bool go_on) {
    Append(d, text);
    CountError(d);
    if (run.stop_on_error) {
        if (run.auto_run) PauseControls(d);
        return false;
    }
    return go_on;
}

// ---- Replies ---------------------------------------------------------------------------------

void OnVersionReply(ui::Dialog& d, ReceiverRun& run, const std::string& reply) {
    bool go_on = run.auto_run;
    run.reply_handled = true;

    const VersionRecord received = ReceivedVersion(reply);
    const VersionRecord& expected = script_walk(d.host()).expected;
    const std::size_t span = reply.size();  // payload and checksum, as the link counts them
    d.set_text(kRcvDeviceSw, SoftwareText(received));
    if (span > kHardwareOffset) d.set_text(kRcvDeviceHw, HardwareText(received));
    if (span > kFirstExtensionOffset) d.set_text(kRcvDeviceExt, ExtensionsText(received, span));

    // The software and hardware versions must be the script's; every check is made and shown
    // even when an earlier one has failed.
    if (VersionFieldsMatch(expected, received, kSoftwareOffset, kSoftwareWidth))
        Append(d, " PASS");
    else
        go_on = ErrorVerdict(d, run, " ERROR", go_on);

    NewLine(d, "hwVERSION ?");
    if (VersionFieldsMatch(expected, received, kHardwareOffset, kHardwareWidth))
        Append(d, " PASS");
    else
        go_on = ErrorVerdict(d, run, " ERROR", go_on);

    NewLine(d, "Extension ?");
    if (VersionFieldsMatch(expected, received, kFirstExtensionOffset, kExtensionWidth)) {
        Append(d, " PASS");
    } else {
        Append(d, " WARNING");
        CountWarning(d);
        if (run.stop_on_warning) {
            if (run.auto_run)
                PauseControls(d);
            else
                EnableRunControls(d);
            return;
        }
    }
    if (go_on) {
        Post(d, kRcvDatumStep);
        Go(run, RCV_AWAIT_DATUM);
    }
    if (!run.auto_run) EnableRunControls(d);
}

void OnDatumReply(ui::Dialog& d, ReceiverRun& run, const std::string& reply) {
    bool go_on = run.auto_run;
    run.reply_handled = true;
    // A reply too short to carry a datum number is not taken for WGS84.
    std::optional<unsigned> datum = DatumNumber(reply);
    if (datum == 0u) {
        Append(d, " PASS WGS84");
    } else {
        Append(d, " WARNING NOT WGS84");
        CountWarning(d);
        if (run.stop_on_warning) {
            if (run.auto_run) PauseControls(d);
            go_on = false;
        }
    }
    if (go_on) {
        Post(d, kRcvNextCfg);
        Go(run, RCV_AWAIT_ACK);
    }
}

void OnConfigurationReply(ui::Dialog& d, ReceiverRun& run, AckVerdict verdict) {
    bool go_on = run.auto_run;
    run.reply_handled = true;
    if (verdict == AckVerdict::kRejected)
        go_on = ErrorVerdict(d, run, " NAK ERROR", go_on);
    else
        Append(d, " ACK");
    if (go_on) {
        Post(d, kRcvNextCfg);
        Go(run, RCV_AWAIT_ACK);
    }
}

void OnSaveReply(ui::Dialog& d, ReceiverRun& run, AckVerdict verdict) {
    run.reply_handled = true;
    if (verdict == AckVerdict::kRejected) {
        Append(d, " NAK ERROR_S");
        CountError(d);
        if (run.stop_on_error && run.auto_run) PauseControls(d);
        Go(run, RCV_IDLE);
        return;
    }
    Append(d, " ACK");
    run.reply_handled = false;
    run.rcv_ticks = 0;
    Go(run, RCV_SUCCESS_DUE);
}

// ---- Time-outs -------------------------------------------------------------------------------

// On the tick on which an unanswered configuration message has waited its limit: the same
// frame goes out again while repeats are left, then the message counts as an error.
void OnAckWaitOver(ui::Dialog& d, ReceiverRun& run) {
    int retries = run.retries_left--;
    if (retries > 0 && !run.reply_handled) {
        Append(d, " R");
        run.rcv_ticks = 0;
        SendUbx(d, run, run.filter);
        return;
    }
    if (retries <= 0 && !run.reply_handled) {
        CountError(d);
        Append(d, " TIMEOUT ERROR_C");
        run.reply_handled = true;
    }
    if (run.auto_run) {
        if (run.stop_on_error)
            PauseControls(d);
        else
            Post(d, kRcvContinue);
    }
}

}  // namespace

WalkResult WalkToNextEntry(ReceiverRun& run, ScriptWalk& walk) {
    WalkResult result = NextCfgMessage(walk, run.transmit);
    if (result == WalkResult::kRefused) run.transmit = UbxFrame{};
    return result;
}

// ---- Steps -------------------------------------------------------------------------------------

void SendPoll(ui::Dialog& d, const UbxFrame& frame, comm::ReplyFilter filter) {
    Request(d, receiver_run(d.host()), frame, filter);
}

bool GiveScript(ui::Host& host, std::string script) {
    if (script.size() >= kScriptBufferSize) return false;
    receiver_run(host).given_script = std::move(script);
    return true;
}

void StartRun(ui::Dialog& d) {
    ReceiverRun& run = receiver_run(d.host());
    ScriptWalk& walk = script_walk(d.host());
    if (run.given_script.empty())
        LoadScript(walk, Selector(d));
    else
        LoadScriptText(walk, run.given_script);  // it fits: GiveScript took only what does
    ReadExpectedVersion(walk);
    d.set_text(kRcvExpectedSw, SoftwareText(walk.expected));
    // Ctrl held at the start opens the service functions until the dialog closes.
    if (d.host().ctrl_down()) {
        for (int c : {kRcvStopGnss, kRcvStartGnss, kRcvSaveInFlash, kRcvBackToClock})
            d.set_enabled(c, true);
    }
    SetReceiveMode(d, comm::kRxText);
    run.rcv_ticks = 0;
    Go(run, RCV_LEAVE_CLOCK);
    run.warnings = run.errors = run.steps = 0;
    ShowCounters(d, run);
    run.reply_handled = false;
    run.auto_run = false;
    run.taking_stragglers = false;
    run.held = UbxFrame{};
    run.switch_back_sent = false;
    run.switch_back_answered = false;
    run.switch_back_answer.clear();
    // Ends a pass-through left on by an earlier run, so that "@@@@GPS" reaches the clock.
    comm::current().send_command(kLeavePassThrough);
}

void VersionStep(ui::Dialog& d) {
    ReceiverRun& run = receiver_run(d.host());
    ReadExpectedVersion(script_walk(d.host()));
    const VersionRecord& expected = script_walk(d.host()).expected;
    d.set_text(kRcvExpectedSw, SoftwareText(expected));
    d.set_text(kRcvExpectedHw, HardwareText(expected));
    d.set_text(kRcvExpectedExt, ExtensionsText(expected, expected.length));
    Go(run, RCV_AWAIT_VERSION);
    Request(d, run, MonVerPoll(), kMonVerFilter);
    NewLine(d, "swVERSION ?");
    CountStep(d);
    run.rcv_ticks = 0;
    for (int c : {kRcvDeviceSw, kRcvDeviceHw, kRcvDeviceExt}) d.set_text(c, "");
}

void DatumStep(ui::Dialog& d) {
    ReceiverRun& run = receiver_run(d.host());
    Go(run, RCV_AWAIT_DATUM);
    Request(d, run, CfgDatPoll(), kCfgDatFilter);
    CountStep(d);
    NewLine(d, "DATUM ?");
    run.reply_handled = false;
    run.rcv_ticks = 0;
}

void ConfigurationStep(ui::Dialog& d) {
    ReceiverRun& run = receiver_run(d.host());
    DropStaleHold(run);
    if (run.taking_stragglers) {
        // Pressed on while the message is held back: it goes out now.
        ReleaseHeld(d, run);
        return;
    }
    const UbxFrame previous = run.transmit;
    WalkResult result = WalkToNextEntry(run, script_walk(d.host()));
    NewLine(d, script_walk(d.host()).entry_name);
    d.set_text(kRcvReplyFrame, "");
    switch (result) {
        case WalkResult::kBuilt: {
            const UbxFrame next = run.transmit;
            run.transmit = previous;
            if (MustTakeStragglers(run, next)) {
                Go(run, RCV_AWAIT_ACK);
                run.held = next;
                run.taking_stragglers = true;
                run.reply_handled = false;
            } else {
                NewFrame(run, next);
                SendConfiguration(d, run);
            }
            if (run.auto_run) LockControls(d);
            break;
        }
        case WalkResult::kRefused: {
            // An entry that cannot be sent whole is not sent at all; it counts as an error
            // like a rejected message, and the run goes on or pauses as after a NAK.
            NewFrame(run, UbxFrame{});
            Go(run, RCV_AWAIT_ACK);
            run.reply_handled = true;
            run.retries_left = 0;
            if (run.auto_run) LockControls(d);
            if (ErrorVerdict(d, run, " LENGTH ERROR", run.auto_run)) Post(d, kRcvNextCfg);
            break;
        }
        case WalkResult::kEnd:
            if (run.steps <= RCV_QUIET_END_STEPS) {
                // A walk started by hand: it ends without save and without a report.
                Go(run, RCV_IDLE);
                run.auto_run = false;
            } else if (d.checked(kRcvSaveInFlash)) {
                Post(d, kRcvSaveStep);
            } else {
                Go(run, RCV_SUCCESS_DUE);
                run.reply_handled = false;
                run.rcv_ticks = 0;
            }
            break;
    }
    CountStep(d);
    run.rcv_ticks = 0;
}

void SaveStep(ui::Dialog& d) {
    ReceiverRun& run = receiver_run(d.host());
    Go(run, RCV_AWAIT_SAVE);
    Request(d, run, CfgCfgSaveToFlash(), kAckFilter);
    run.reply_handled = false;
    run.rcv_ticks = 0;
    CountStep(d);
    NewLine(d, "SAVE CFG ?");
}

void SendAgain(ui::Dialog& d) {
    ReceiverRun& run = receiver_run(d.host());
    DropStaleHold(run);
    if (run.taking_stragglers) {
        ReleaseHeld(d, run);
        return;
    }
    Go(run, RCV_AWAIT_ACK);
    SendUbx(d, run, kAckFilter);
}

void TestClock(ui::Dialog& d) {
    ReceiverRun& run = receiver_run(d.host());
    SetReceiveMode(d, comm::kRxText);
    comm::current().send_command(kLeavePassThrough);
    run.rcv_ticks = 0;
    Go(run, RCV_CLOCK_TEST);
}

void CloseAfterSwitchBack(ui::Dialog& d) {
    ReceiverRun& run = receiver_run(d.host());
    Post(d, kRcvSwitchToClock);
    run.reply_handled = false;
    run.rcv_ticks = 0;
    Go(run, RCV_CLOSING);
}

// ---- Inputs ------------------------------------------------------------------------------------

void OnRunTick(ui::Dialog& d) {
    ReceiverRun& run = receiver_run(d.host());
    run.rcv_ticks = run.rcv_ticks > RCV_TICK_WRAP ? 0 : run.rcv_ticks + 1;
    // A wait's limit acts on the tick on which the counter reaches it.
    auto reaches = [&run](int limit) { return run.rcv_ticks == limit; };
    switch (run.rcv_state) {
        case RCV_LEAVE_CLOCK:
            if (reaches(RCV_SWITCH_TICKS)) {
                comm::current().send_command(kEnterPassThrough);
                run.rcv_ticks = 0;
                Go(run, RCV_ENTER_GNSS);
            }
            break;
        case RCV_ENTER_GNSS:
            if (reaches(RCV_SWITCH_TICKS)) Post(d, kRcvVersionStep);
            break;
        case RCV_AWAIT_VERSION:
            if (reaches(RCV_VERSION_TICKS) && !run.reply_handled) {
                Append(d, " TIMEOUT ERROR_I");
                run.reply_handled = true;
                Go(run, RCV_REENABLE);
            }
            break;
        case RCV_AWAIT_DATUM:
            if (reaches(RCV_DATUM_TICKS) && !run.reply_handled) {
                Append(d, " TIMEOUT ERROR_D");
                run.reply_handled = true;
                Go(run, RCV_IDLE);
            }
            break;
        case RCV_AWAIT_ACK:
            if (run.taking_stragglers) {
                if (reaches(RCV_STRAGGLER_TICKS)) ReleaseHeld(d, run);
            } else if (reaches(RCV_ACK_TICKS)) {
                OnAckWaitOver(d, run);
            }
            break;
        case RCV_AWAIT_SAVE:
            if (reaches(RCV_SAVE_TICKS) && !run.reply_handled) {
                CountError(d);
                Append(d, " TIMEOUT ERROR_S");
                run.reply_handled = true;
                Go(run, RCV_IDLE);
            }
            break;
        case RCV_SUCCESS_DUE:
            if (reaches(RCV_REPORT_TICKS) && !run.reply_handled) {
                NewLine(d, "SUCCESS " + std::to_string(run.errors) + " Errors");
                run.reply_handled = true;
                Go(run, RCV_IDLE);
                LockControls(d);
            }
            break;
        case RCV_CLOCK_TEST:
            if (reaches(RCV_SWITCH_TICKS)) {
                SetReceiveMode(d, comm::kRxText);
                comm::current().send_command(kClockId);
                run.rcv_ticks = 0;
                Go(run, RCV_REENABLE);
                d.set_text(kRcvDiagnostic, "ISTEST1");
            }
            break;
        case RCV_REENABLE:
            // Entered after a version time-out with the counter already past 2: acts on the
            // next tick.
            if (run.rcv_ticks >= RCV_SWITCH_TICKS) {
                SelectionControls(d);
                Go(run, RCV_IDLE);
                run.rcv_ticks = 0;
            }
            break;
        case RCV_CLOSING:
            if (reaches(RCV_CLOSE_TICKS) && !run.reply_handled) {
                run.reply_handled = true;
                d.kill_timer(RCV_TIMER);
                d.end(1);
            }
            break;
        default:
            break;
    }
}

void OnReplyFrame(ui::Dialog& d, const ui::Message& m) {
    ReceiverRun& run = receiver_run(d.host());
    d.set_text(kRcvReplyFrame, FrameIdText(m.wparam, m.lparam));
    if (run.rcv_state == RCV_AWAIT_ACK) {
        AckVerdict v = CheckAcknowledgement(run.transmit, m.wparam, m.lparam, m.text);
        if (v == AckVerdict::kNotForFrame) return;
        // Every answer naming the frame is counted, also one after its verdict.
        ++run.answers_taken;
        if (run.taking_stragglers) {
            if (run.answers_taken >= run.copies_sent) ReleaseHeld(d, run);
            return;
        }
        if (!run.reply_handled) OnConfigurationReply(d, run, v);
        return;
    }
    // Once the awaited reply (or its time-out) has been dealt with, a further frame gives no
    // second verdict for the same step.
    if (run.reply_handled) return;
    switch (run.rcv_state) {
        case RCV_AWAIT_VERSION:
            if (m.wparam == kClassMon && m.lparam == kIdMonVer) OnVersionReply(d, run, m.text);
            break;
        case RCV_AWAIT_DATUM:
            if (m.wparam == kClassCfg && m.lparam == kIdCfgDat) OnDatumReply(d, run, m.text);
            break;
        case RCV_AWAIT_SAVE: {
            AckVerdict v = CheckAcknowledgement(run.transmit, m.wparam, m.lparam, m.text);
            if (v != AckVerdict::kNotForFrame) OnSaveReply(d, run, v);
            break;
        }
        default:
            break;
    }
}

}  // namespace gnss
