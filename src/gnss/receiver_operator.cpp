// The operator's buttons of the receiver configuration run as changes of the run: opening,
// CONTINUE, STEP, Repeat, OK, Reset CFG, Test box, the clock commands, CFG-RST and the ASCII
// box. The dialog procedure routes the buttons here and touches no run state itself.
#include <cstdio>

#include "gnss/receiver_controls.h"
#include "gnss/receiver_run.h"
#include "gnss/receiver_view.h"
#include "gnss/ubx_frame.h"
#include "link/link_api.h"

namespace gnss {

namespace {

void Post(ui::Dialog& d, int command) { d.post(ui::command_message(command)); }

void TakeStopFlags(ui::Dialog& d, ReceiverRun& run) {
    run.stop_on_warning = d.checked(kRcvStopOnWarning);
    run.stop_on_error = d.checked(kRcvStopOnError);
}

// CONTINUE and STEP both move a paused run on to what follows the step it paused at: the
// next CFG message after an acknowledgement or the datum, the datum after the version.
// Returns false when the run is paused anywhere else.
bool AdvancePastPause(ui::Dialog& d, ReceiverRun& run) {
    switch (run.rcv_state) {
        case RCV_AWAIT_ACK:
            Post(d, kRcvNextCfg);
            return true;
        case RCV_AWAIT_DATUM:
            run.rcv_state = RCV_AWAIT_ACK;
            Post(d, kRcvNextCfg);
            return true;
        case RCV_AWAIT_VERSION:
            run.rcv_state = RCV_AWAIT_DATUM;
            Post(d, kRcvDatumStep);
            return true;
        default:
            return false;
    }
}

// CFG-RST controlled stop or start of the GNSS part; no reply is awaited, so filter and state
// stay as they are.
void SendReset(ui::Dialog& d, const UbxFrame& frame) {
    ReceiverRun& run = receiver_run(d.host());
    SetReceiveMode(d, comm::kRxUbx);
    run.transmit = frame;
    comm::current().send_frame(run.transmit.wire(), run.filter);
}

}  // namespace

void OpenRun(ui::Dialog& d) {
    ReceiverRun& run = receiver_run(d.host());
    run.rcv_ticks = 0;
    LoadScript(script_walk(d.host()), 1);
    run.auto_run = false;
    run.stop_on_warning = false;
    run.stop_on_error = true;
    SetReceiveMode(d, comm::kRxText);
    run.reply_handled = false;
    UpdateHistory(d, kHistoryClear, "");
    Post(d, kRcvStart);
}

void ContinueRun(ui::Dialog& d) {
    ReceiverRun& run = receiver_run(d.host());
    TakeStopFlags(d, run);
    AdvancePastPause(d, run);
    run.auto_run = true;
    run.reply_handled = false;
    LockControls(d);
}

void StepRun(ui::Dialog& d) {
    ReceiverRun& run = receiver_run(d.host());
    TakeStopFlags(d, run);
    if (!AdvancePastPause(d, run) && run.rcv_state == RCV_AWAIT_SAVE) {
        run.rcv_state = RCV_SUCCESS_DUE;
        run.rcv_ticks = 0;
    }
    run.reply_handled = false;
    run.auto_run = false;
    d.set_enabled(kRcvContinue, true);
}

void RepeatStep(ui::Dialog& d) {
    ReceiverRun& run = receiver_run(d.host());
    d.set_text(kRcvReplyFrame, "");
    TakeStopFlags(d, run);
    switch (run.rcv_state) {
        case RCV_AWAIT_ACK:
            Post(d, kRcvSend);
            break;
        case RCV_AWAIT_DATUM:
            Post(d, kRcvDatumStep);
            break;
        case RCV_AWAIT_VERSION:
            Post(d, kRcvVersionStep);
            break;
        default:
            break;
    }
    run.reply_handled = false;
    run.auto_run = false;
    run.rcv_ticks = 0;
    d.set_enabled(kRcvContinue, true);
}

void StopRun(ui::Dialog& d) {
    receiver_run(d.host()).rcv_state = RCV_IDLE;
    char text[16];
    std::snprintf(text, sizeof text, "%02d", Selector(d));
    d.set_text(kRcvOtherFrame, text);
}

void ResetRun(ui::Dialog& d) {
    ReceiverRun& run = receiver_run(d.host());
    LoadScript(script_walk(d.host()), 1);
    d.set_text(kRcvOtherFrame, "00");
    run.warnings = run.errors = run.steps = 0;
    ShowCounters(d, run);
    d.set_enabled(kRcvContinue, false);
    run.auto_run = false;
    run.reply_handled = false;
    TakeStopFlags(d, run);
    run.rcv_state = RCV_IDLE;
}

void WalkByHand(ui::Dialog& d) {
    // Walks without sending; "Send" puts the frame built on the line.
    WalkToNextEntry(receiver_run(d.host()), script_walk(d.host()));
    UpdateHistory(d, kHistoryNewLine, script_walk(d.host()).entry_name);
}

void SwitchToClock(ui::Dialog& d) {
    ReceiverRun& run = receiver_run(d.host());
    SetReceiveMode(d, comm::kRxText);
    run.switch_back_sent = comm::current().send_raw(kLeavePassThrough);
    run.switch_back_answered = false;
    run.switch_back_answer.clear();
}

void SwitchToGnss(ui::Dialog& d) {
    SetReceiveMode(d, comm::kRxText);
    comm::current().send_command(kEnterPassThrough);
    d.set_text(kRcvDiagnostic, kEnterPassThrough);
}

void AskClockId(ui::Dialog& d) {
    SetReceiveMode(d, comm::kRxText);
    comm::current().send_command(kClockId);
}

void StopGnss(ui::Dialog& d) { SendReset(d, CfgRstGnssStop()); }

void StartGnss(ui::Dialog& d) { SendReset(d, CfgRstGnssStart()); }

void ToggleReceiveMode(ui::Dialog& d) {
    SetReceiveMode(d, comm::current().rx_mode() == comm::kRxUbx ? comm::kRxText : comm::kRxUbx);
}

void OnLineReceived(ui::Dialog& d, std::string_view line) {
    ReceiverRun& run = receiver_run(d.host());
    if (run.switch_back_sent && !run.switch_back_answered) {
        if (std::optional<std::string_view> answer = SwitchBackAnswer(line)) {
            run.switch_back_answered = true;
            run.switch_back_answer = std::string(*answer);
        }
    }
    UpdateHistory(d, kHistoryNewLine, line);
}

}  // namespace gnss
