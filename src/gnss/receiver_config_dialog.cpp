// The dialog procedure of the receiver configuration: opening, the operator's buttons, and the
// routing of the timer and the link notifications to the run.
#include "gnss/receiver_config_dialog.h"

#include <cstdio>

#include "gnss/receiver_controls.h"
#include "gnss/receiver_run.h"
#include "gnss/receiver_view.h"
#include "gnss/script_walker.h"
#include "link/link_api.h"

namespace gnss {

namespace {

void TakeStopFlags(ui::Dialog& d, ReceiverRun& run) {
    run.stop_on_warning = d.checked(kRcvStopOnWarning);
    run.stop_on_error = d.checked(kRcvStopOnError);
}

void Post(ui::Dialog& d, int command) { d.post(ui::command_message(command)); }

void OnInit(ui::Dialog& d) {
    ReceiverRun& run = receiver_run();
    d.set_text(kRcvOtherFrame, "");
    comm::current().set_active_dialog(d.id());
    d.set_timer(RCV_TIMER, RCV_TICK_MS);
    run.rcv_ticks = 0;
    d.set_checked(kRcvScript1, true);
    LoadScript(1);
    run.auto_run = false;
    run.stop_on_warning = false;
    run.stop_on_error = true;
    d.set_checked(kRcvStopOnWarning, false);
    d.set_checked(kRcvStopOnError, true);
    d.set_checked(kRcvSaveInFlash, true);
    d.set_checked(kRcvBackToClock, true);
    SetReceiveMode(d, comm::kRxText);
    run.reply_handled = false;
    UpdateHistory(d, kHistoryClear, "");
    Post(d, kRcvStart);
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

void OnContinue(ui::Dialog& d, ReceiverRun& run) {
    TakeStopFlags(d, run);
    AdvancePastPause(d, run);
    run.auto_run = true;
    run.reply_handled = false;
    LockControls(d);
}

void OnStep(ui::Dialog& d, ReceiverRun& run) {
    TakeStopFlags(d, run);
    if (!AdvancePastPause(d, run) && run.rcv_state == RCV_AWAIT_SAVE) {
        run.rcv_state = RCV_SUCCESS_DUE;
        run.rcv_ticks = 0;
    }
    run.reply_handled = false;
    run.auto_run = false;
    d.set_enabled(kRcvContinue, true);
}

void OnRepeat(ui::Dialog& d, ReceiverRun& run) {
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

void OnReturn(ui::Dialog& d) {
    if (d.checked(kRcvBackToClock)) {
        CloseAfterSwitchBack(d);
        return;
    }
    // Unticked, the clock is left in pass-through and the receive mode as it is.
    d.kill_timer(RCV_TIMER);
    d.end(1);
}

void OnOk(ui::Dialog& d, ReceiverRun& run) {
    run.rcv_state = RCV_IDLE;
    char text[16];
    std::snprintf(text, sizeof text, "%02d", Selector(d));
    d.set_text(kRcvOtherFrame, text);
}

void OnResetCfg(ui::Dialog& d, ReceiverRun& run) {
    LoadScript(1);
    d.set_text(kRcvOtherFrame, "00");
    run.warnings = run.errors = run.steps = 0;
    ShowCounters(d);
    d.set_enabled(kRcvContinue, false);
    run.auto_run = false;
    run.reply_handled = false;
    TakeStopFlags(d, run);
    run.rcv_state = RCV_IDLE;
}

// CFG-RST controlled stop or start of the GNSS part; no reply is awaited, so filter and state
// stay as they are.
void SendReset(ui::Dialog& d, ReceiverRun& run, const UbxFrame& frame) {
    SetReceiveMode(d, comm::kRxUbx);
    run.transmit = frame;
    comm::current().send_frame(run.transmit.wire(), run.filter);
}

void OnCommand(ui::Dialog& d, int command) {
    ReceiverRun& run = receiver_run();
    comm::LinkApi& link = comm::current();
    switch (command) {
        case kRcvStart:
            StartRun(d);
            break;
        case kRcvVersionStep:
            VersionStep(d);
            break;
        case kRcvDatumStep:
            DatumStep(d);
            break;
        case kRcvNextCfg:
            ConfigurationStep(d);
            break;
        case kRcvSaveStep:
            SaveStep(d);
            break;
        case kRcvSend:
            SendAgain(d);
            break;
        case kRcvContinue:
            OnContinue(d, run);
            break;
        case kRcvStep:
            OnStep(d, run);
            break;
        case kRcvRepeat:
            OnRepeat(d, run);
            break;
        case kRcvTestClock:
            TestClock(d);
            break;
        case kRcvReturn:
            OnReturn(d);
            break;
        case kRcvSwitchToClock:
            SetReceiveMode(d, comm::kRxText);
            link.send_raw("@@@@");
            break;
        case kRcvSwitchToGnss:
            SetReceiveMode(d, comm::kRxText);
            link.send_command("@@@@GPS");
            d.set_text(kRcvDiagnostic, "@@@@GPS");
            break;
        case kRcvClockId:
            SetReceiveMode(d, comm::kRxText);
            link.send_command("ID");
            break;
        case kRcvOk:
            OnOk(d, run);
            break;
        case kRcvResetCfg:
            OnResetCfg(d, run);
            break;
        case kRcvTestBox:
            // Walks without sending; "Send" puts the frame built on the line.
            WalkToNextEntry(run);
            UpdateHistory(d, kHistoryNewLine, script_walk().entry_name);
            break;
        case kRcvStopGnss:
            SendReset(d, run, CfgRstGnssStop());
            break;
        case kRcvStartGnss:
            SendReset(d, run, CfgRstGnssStart());
            break;
        case kRcvAscii:
            SetReceiveMode(d, link.rx_mode() == comm::kRxUbx ? comm::kRxText : comm::kRxUbx);
            break;
        default:
            break;
    }
}

}  // namespace

bool ReceiverConfigDialog(ui::Dialog& d, const ui::Message& m) {
    switch (m.id) {
        case ui::kInitDialog:
            OnInit(d);
            return true;
        case ui::kCommand:
            OnCommand(d, static_cast<int>(m.wparam & 0xFFFF));
            return true;
        case ui::kTimer:
            if (m.wparam == static_cast<std::uintptr_t>(RCV_TIMER)) OnRunTick(d);
            return true;
        case ui::kLineReceived:
            UpdateHistory(d, kHistoryNewLine, m.text);
            return true;
        case ui::kReplyFrame:
            OnReplyFrame(d, m);
            return true;
        case ui::kOtherFrame:
            d.set_text(kRcvOtherFrame, FrameIdText(m.wparam, m.lparam));
            return true;
        default:
            return false;
    }
}

}  // namespace gnss
