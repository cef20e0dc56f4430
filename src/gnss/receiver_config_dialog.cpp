// The dialog procedure of the receiver configuration: opening, and the routing of the
// operator's buttons, the timer and the link notifications to the run (receiver_run.h), which
// owns the run's state.
#include "gnss/receiver_config_dialog.h"

#include "gnss/receiver_controls.h"
#include "gnss/receiver_poll.h"
#include "gnss/receiver_run.h"
#include "gnss/receiver_view.h"
#include "link/link_api.h"

namespace gnss {

namespace {

void OnInit(ui::Dialog& d) {
    d.set_text(kRcvOtherFrame, "");
    comm::current().set_active_dialog(d.id());
    d.set_timer(RCV_TIMER, RCV_TICK_MS);
    d.set_checked(kRcvScript1, true);
    d.set_checked(kRcvStopOnWarning, false);
    d.set_checked(kRcvStopOnError, true);
    d.set_checked(kRcvSaveInFlash, true);
    d.set_checked(kRcvBackToClock, true);
    OpenRun(d);
}

void OnReturn(ui::Dialog& d) {
    StopPolls(d.host());
    if (d.checked(kRcvBackToClock)) {
        CloseAfterSwitchBack(d);
        return;
    }
    // Unticked, the clock is left in pass-through and the receive mode as it is.
    d.kill_timer(RCV_TIMER);
    d.end(1);
}

void OnCommand(ui::Dialog& d, int command) {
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
            ContinueRun(d);
            break;
        case kRcvStep:
            StepRun(d);
            break;
        case kRcvRepeat:
            RepeatStep(d);
            break;
        case kRcvTestClock:
            TestClock(d);
            break;
        case kRcvReturn:
            OnReturn(d);
            break;
        case kRcvSwitchToClock:
            SwitchToClock(d);
            break;
        case kRcvSwitchToGnss:
            SwitchToGnss(d);
            break;
        case kRcvClockId:
            AskClockId(d);
            break;
        case kRcvOk:
            StopRun(d);
            break;
        case kRcvResetCfg:
            ResetRun(d);
            break;
        case kRcvTestBox:
            WalkByHand(d);
            break;
        case kRcvStopGnss:
            StopGnss(d);
            break;
        case kRcvStartGnss:
            StartGnss(d);
            break;
        case kRcvAscii:
            ToggleReceiveMode(d);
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
            OnCommand(d, ui::CommandOf(m));
            return true;
        case ui::kTimer:
            if (m.wparam == static_cast<std::uintptr_t>(RCV_TIMER)) {
                OnRunTick(d);
                OnPollTick(d);
            }
            return true;
        case ui::kLineReceived:
            OnLineReceived(d, m.text);
            return true;
        case ui::kReplyFrame:
            if (PollsUnderWay(d.host()))
                OnPollReply(d, m);
            else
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
