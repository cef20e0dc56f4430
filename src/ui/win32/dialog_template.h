// In-memory dialog templates (DLGTEMPLATEEX) built from the program's template tables, in
// dialog units with "MS Sans Serif" 8, as a resource compiler would lay them out.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "ui/templates.h"

namespace ui::win32 {

// The window styles a control of the table gets (kind and style flags). `group_start` is set
// for the control that begins a new group (a radio group or the control after one).
DWORD control_style(const ControlTemplate& control, bool group_start);
DWORD dialog_style(const DialogTemplate& dialog);

// The template of `dialog`, DWORD-aligned, ready for DialogBoxIndirectParamA or
// CreateDialogIndirectParamA.
std::vector<std::uint16_t> build_dialog_template(const DialogTemplate& dialog);

inline constexpr int kProgramIconId = 126;

}  // namespace ui::win32
