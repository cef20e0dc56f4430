// What the receiver configuration dialog shows of its run: the four history lines, the step,
// error and warning counters, the groups of controls that a run enables and disables, the
// receive-mode indicator, and the script selector read from the radio buttons. The view only
// draws; the run (receiver_run.h) changes its state and then asks the view to show it.
#pragma once

#include <cstdint>
#include <string>

#include "gnss/receiver_state.h"
#include "ui/dialog.h"

namespace gnss {

// The four lines joined by CR LF.
void ShowHistory(ui::Dialog& d, const ReceiverRun& run);
// A cleared history: the field empty, not four empty lines.
void ShowClearedHistory(ui::Dialog& d);

// "Steps: %d", "Errors: %d", "Warnings: %d".
void ShowCounters(ui::Dialog& d, const ReceiverRun& run);
void ShowSteps(ui::Dialog& d, const ReceiverRun& run);
void ShowErrors(ui::Dialog& d, const ReceiverRun& run);
void ShowWarnings(ui::Dialog& d, const ReceiverRun& run);

void PauseControls(ui::Dialog& d);      // CONTINUE, STEP and Repeat enabled
void LockControls(ui::Dialog& d);       // CONTINUE, STEP and Repeat disabled
void EnableRunControls(ui::Dialog& d);  // script choice off; run buttons and both tests on
void SelectionControls(ui::Dialog& d);  // script choice and both tests on; run buttons off

// Box 1161 ticked exactly while the link's receive mode is 1 (text lines).
void ShowReceiveMode(ui::Dialog& d, int mode);

// The first ticked script button in selector order gives 1 to 7; none ticked gives 1.
int Selector(const ui::Dialog& d);

// Class and id of a frame as two-digit hex numbers, "05 01".
std::string FrameIdText(std::uintptr_t msg_class, std::intptr_t msg_id);

}  // namespace gnss
