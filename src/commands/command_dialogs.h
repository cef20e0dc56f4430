// The clock command dialogs that the menu opens, one procedure per dialog; each keeps its
// state in its dialog while it is open. The procedures live in one file per family. The small
// dialogs run their conversations (command_conversations.h) through the command engine
// (exchange/command_dialog.h) and map their own controls; the memory read and the monitor
// follow the shared pattern (exchange/command_pattern.h) themselves.
#pragma once

#include "ui/dialog.h"

namespace commands {

// ---- Status dialogs: ST, TR SY, FS, FREEZE, VS, VT ------------------------------------------
bool StatusDialog(ui::Dialog& d, const ui::Message& m);     // 109
bool TrackSyncDialog(ui::Dialog& d, const ui::Message& m);  // 111
bool FreqSaveDialog(ui::Dialog& d, const ui::Message& m);   // 122
bool FreezeDialog(ui::Dialog& d, const ui::Message& m);     // 145
bool ViewSigmaDialog(ui::Dialog& d, const ui::Message& m);  // 134
bool ViewTauDialog(ui::Dialog& d, const ui::Message& m);    // 135

// ---- Memory read and monitor: R L, M --------------------------------------------------------
bool MemoryReadDialog(ui::Dialog& d, const ui::Message& m);  // 105
bool MonitorDialog(ui::Dialog& d, const ui::Message& m);     // 107

// ---- Time of day and date: TD, DT (no state beyond their fields) ---------------------------
bool TimeOfDayDialog(ui::Dialog& d, const ui::Message& m);  // 113
bool DateDialog(ui::Dialog& d, const ui::Message& m);       // 130

// ---- Pulse and tracking settings: DE PW, TW AW, TC, CO, PP ---------------------------------
bool DelayWidthDialog(ui::Dialog& d, const ui::Message& m);        // 112
bool TrackAlarmWindowDialog(ui::Dialog& d, const ui::Message& m);  // 119
bool TimeConstantDialog(ui::Dialog& d, const ui::Message& m);      // 118
bool ComparatorOffsetDialog(ui::Dialog& d, const ui::Message& m);  // 131
bool PulseRateDialog(ui::Dialog& d, const ui::Message& m);         // 167

// ---- Beating output setup and record: BTx ---------------------------------------------------
bool BeatingDialog(ui::Dialog& d, const ui::Message& m);  // 114

// ---- Frequency settings with computation: T, FC -------------------------------------------
bool DdsFrequencyDialog(ui::Dialog& d, const ui::Message& m);    // 108
bool FreqCorrectionDialog(ui::Dialog& d, const ui::Message& m);  // 115

}  // namespace commands
