// The templates of every dialog and the main menu, declared here and defined one table per
// dialog family.
#pragma once

#include "ui/templates.h"

namespace resources {

// Links the files that define the dialog templates to find_template, which takes the address of
// each object declared here. The defining files include this header too, because a namespace-scope
// const is otherwise local to its file. A new dialog therefore needs a number in template_id, a
// definition, a declaration here and an entry in find_template's list.
extern const ui::DialogTemplate kMainPanel;         // 102
extern const ui::DialogTemplate kSerialPort;        // 123
extern const ui::DialogTemplate kAboutBox;          // 127
extern const ui::DialogTemplate kTerminal;          // 169
extern const ui::DialogTemplate kFirmwareUpdate;    // 132
extern const ui::DialogTemplate kMemoryRead;        // 105
extern const ui::DialogTemplate kMonitor;           // 107
extern const ui::DialogTemplate kMonitorPlot;       // 170
extern const ui::DialogTemplate kStatus;            // 109
extern const ui::DialogTemplate kTrackSync;         // 111
// Shares its control table with kDate, so a change to the controls of one shows in both.
extern const ui::DialogTemplate kTimeOfDay;         // 113
extern const ui::DialogTemplate kFreqSave;          // 122
extern const ui::DialogTemplate kDate;              // 130
extern const ui::DialogTemplate kViewSigma;         // 134
extern const ui::DialogTemplate kViewTau;           // 135
extern const ui::DialogTemplate kFreeze;            // 145
extern const ui::DialogTemplate kDdsFrequency;      // 108
extern const ui::DialogTemplate kDelayWidth;        // 112
extern const ui::DialogTemplate kBeating;           // 114
extern const ui::DialogTemplate kFreqCorrection;    // 115
extern const ui::DialogTemplate kTimeConstant;      // 118
extern const ui::DialogTemplate kTrackAlarmWindow;  // 119
extern const ui::DialogTemplate kComparatorOffset;  // 131
extern const ui::DialogTemplate kPulseRate;         // 167
extern const ui::DialogTemplate kReceiverConfig;    // 168
extern const ui::DialogTemplate kModuleAdjust;      // 166

extern const ui::MenuTemplate kMainMenu;  // 101

}  // namespace resources
