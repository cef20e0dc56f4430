// The templates of every dialog, declared here and defined one table per dialog family.
#pragma once

#include "ui/templates.h"

namespace resources {

extern const ui::DialogTemplate kMainPanel;     // 102
extern const ui::DialogTemplate kSerialPort;    // 123
extern const ui::DialogTemplate kAboutBox;      // 127
extern const ui::DialogTemplate kTerminal;      // 169
extern const ui::DialogTemplate kMemoryRead;    // 105
extern const ui::DialogTemplate kMonitor;       // 107
extern const ui::DialogTemplate kStatus;        // 109
extern const ui::DialogTemplate kTrackSync;     // 111
extern const ui::DialogTemplate kTimeOfDay;     // 113
extern const ui::DialogTemplate kFreqSave;      // 122
extern const ui::DialogTemplate kDate;          // 130
extern const ui::DialogTemplate kViewSigma;     // 134
extern const ui::DialogTemplate kViewTau;       // 135
extern const ui::DialogTemplate kFreeze;        // 145

}  // namespace resources
