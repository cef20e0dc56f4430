// What the receiver configuration dialog shows of its run: the four history lines, the step,
// error and warning counters, the groups of controls that a run enables and disables, the
// receive-mode indicator, and the script selector read from the radio buttons. The run's
// decisions are in receiver_run.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/dialog.h"

namespace gnss {

inline constexpr std::size_t kHistoryLineLimit = 64;

enum HistoryMode : int {
    kHistoryClear = 0,    // all four lines empty
    kHistoryAppend = 1,   // add to the bottom line if it then holds at most 64 characters
    kHistoryNewLine = 2,  // drop the top line; the text (cut to 63) becomes the bottom line
};
void UpdateHistory(ui::Dialog& d, int mode, std::string_view text);

void ShowCounters(ui::Dialog& d);  // "Steps: %d", "Errors: %d", "Warnings: %d"
void CountStep(ui::Dialog& d);
void CountError(ui::Dialog& d);
void CountWarning(ui::Dialog& d);

void PauseControls(ui::Dialog& d);      // CONTINUE, STEP and Repeat enabled
void LockControls(ui::Dialog& d);       // CONTINUE, STEP and Repeat disabled
void EnableRunControls(ui::Dialog& d);  // script choice off; run buttons and both tests on
void SelectionControls(ui::Dialog& d);  // script choice and both tests on; run buttons off

// The link's receive mode, and box 1161 ticked exactly while it is 1 (text lines).
void SetReceiveMode(ui::Dialog& d, int mode);
void ShowReceiveMode(ui::Dialog& d);

// The first ticked script button in selector order gives 1 to 7; none ticked gives 1.
int Selector(const ui::Dialog& d);

// Class and id of a frame as two-digit hex numbers, "05 01".
std::string FrameIdText(std::uintptr_t msg_class, std::intptr_t msg_id);

}  // namespace gnss
