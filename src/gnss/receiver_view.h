// What the receiver configuration dialog shows of its run: the reaction of the receiver engine
// drawn on the dialog's controls (the four history lines, the fields, the counters, the groups
// of controls a run enables and disables), the receive-mode indicator, and the boxes and radio
// buttons read back as the engine's view of them. The view only draws and reads controls; the
// engine (receiver_engine.h) changes the run.
#pragma once

#include "gnss/receiver_engine.h"
#include "gnss/receiver_state.h"
#include "ui/dialog.h"

namespace gnss {

// The history, fields and controls the reaction changed. The posts and the closing are the
// dialog procedure's.
void ShowReaction(ui::Dialog& d, const ReceiverRun& run, const RcvReaction& reaction);

// Box 1161 ticked exactly while the link's receive mode is 1 (text lines).
void ShowReceiveMode(ui::Dialog& d, int mode);

// The first ticked script button in selector order gives 1 to 7; none ticked gives 1.
int Selector(const ui::Dialog& d);

// The boxes and radio buttons as an action reads them, with the host's Ctrl key.
RcvBoxes BoxesOf(ui::Dialog& d);

}  // namespace gnss
