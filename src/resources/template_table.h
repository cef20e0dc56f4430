// The templates of every dialog, declared here and defined one table per dialog family.
#pragma once

#include "ui/templates.h"

namespace resources {

extern const ui::DialogTemplate kMainPanel;     // 102
extern const ui::DialogTemplate kSerialPort;    // 123
extern const ui::DialogTemplate kAboutBox;      // 127
extern const ui::DialogTemplate kTerminal;      // 169

}  // namespace resources
