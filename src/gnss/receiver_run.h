// The receiver configuration run: the steps, reply checks and time-outs that advance it, and
// the operator's buttons as far as they change it. The run is the only owner of its state
// (receiver_state.h) and the only one that sets the link's receive mode; after each change it
// has the view (receiver_view.h) show what changed. Every step is started by a command the
// dialog posts to itself; replies arrive as link notifications; a 250 ms timer paces the waits.
#pragma once

#include <string>
#include <string_view>

#include "gnss/receiver_state.h"
#include "gnss/script_walker.h"
#include "gnss/ubx_frame.h"
#include "ui/dialog.h"

namespace gnss {

// The run's changes of its history, counters and receive mode, each shown by the view.
enum HistoryMode : int {
    kHistoryClear = 0,    // all four lines empty
    kHistoryAppend = 1,   // add to the bottom line if it then holds at most 64 characters
    kHistoryNewLine = 2,  // drop the top line; the text (cut to 63) becomes the bottom line
};
void UpdateHistory(ui::Dialog& d, HistoryMode mode, std::string_view text);
void CountStep(ui::Dialog& d);
void CountError(ui::Dialog& d);
void CountWarning(ui::Dialog& d);
// The one place where the link's receive mode is set; box 1161 follows.
void SetReceiveMode(ui::Dialog& d, int mode);

// A poll of the receiver's settings while the run is idle (receiver_poll.h): the frame goes
// into the transmit buffer with its reply filter, in receive mode 3.
void SendPoll(ui::Dialog& d, const UbxFrame& frame, comm::ReplyFilter filter);

// From now on each start loads `script` (the built-in text format) in place of the script
// whose button is ticked; an empty text gives the buttons back their say. A text that does
// not fit the script buffer is refused (false) and nothing changes.
bool GiveScript(ui::Host& host, std::string script);

// Steps (each the handler of the command the run posts for it).
void StartRun(ui::Dialog& d);              // 19: "@@@@", then "@@@@GPS", then the version step
void VersionStep(ui::Dialog& d);           // 7: MON-VER poll
void DatumStep(ui::Dialog& d);             // 5: CFG-DAT poll
void ConfigurationStep(ui::Dialog& d);     // 16: the script's next CFG message, or its end
void SaveStep(ui::Dialog& d);              // 10: CFG-CFG save
void SendAgain(ui::Dialog& d);             // 11: the frame in the transmit buffer once more
void TestClock(ui::Dialog& d);             // 18: "@@@@", then "ID"
void CloseAfterSwitchBack(ui::Dialog& d);  // 2 with "Back to Pelta on Return" ticked

// The operator's side (the dialog procedure routes its buttons here).
void OpenRun(ui::Dialog& d);            // the dialog has opened: script 1, flags, mode 1, start
void ContinueRun(ui::Dialog& d);        // 17 CONTINUE
void StepRun(ui::Dialog& d);            // 20 STEP
void RepeatStep(ui::Dialog& d);         // 21 Repeat
void StopRun(ui::Dialog& d);            // 1 OK
void ResetRun(ui::Dialog& d);           // 8 Reset CFG
void WalkByHand(ui::Dialog& d);         // 9 Test box: the next entry, not sent
void SwitchToClock(ui::Dialog& d);      // 6: "@@@@" without line end
void SwitchToGnss(ui::Dialog& d);       // 4: "@@@@GPS"
void AskClockId(ui::Dialog& d);         // 12: "ID"
void StopGnss(ui::Dialog& d);           // 13: CFG-RST controlled stop
void StartGnss(ui::Dialog& d);          // 14: CFG-RST controlled start
void ToggleReceiveMode(ui::Dialog& d);  // 1161 ASCII

// Walks to the next script entry into the transmit buffer (also "Test box"); an entry that is
// refused leaves the transmit buffer empty, so that nothing stale is sent or acknowledged.
WalkResult WalkToNextEntry(ReceiverRun& run, ScriptWalk& walk);

// Inputs.
void OnRunTick(ui::Dialog& d);
void OnLineReceived(ui::Dialog& d, std::string_view line);  // 1025
void OnReplyFrame(ui::Dialog& d, const ui::Message& m);     // 1029

}  // namespace gnss
