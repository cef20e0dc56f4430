// The display's DPI on the Win32 host. A window is laid out for the DPI of the monitor it is on
// (the system's DPI where Windows does not tell a monitor's); sizes given for 96 dpi (the main
// window's 550 x 200 pixels, the fixed-pitch fonts' heights) scale with it. Dialog units stay
// the unit of every dialog: their size in pixels comes from the dialog font at that DPI. The
// functions that only newer Windows versions have are looked up at run time, so the program
// still runs where they are missing (at the system's DPI).
#pragma once

#include <windows.h>

namespace ui::win32 {

inline constexpr int kBaseDpi = 96;

// Not in the headers of the Windows version the program is built for.
inline constexpr UINT kDpiChangedMessage = 0x02E0;  // WM_DPICHANGED

// `pixels` at 96 dpi, at `dpi`, rounded to the nearest pixel.
int scale_to_dpi(int pixels, int dpi);

// The DPI of the monitor that `window` is on; of the monitor at `point` for a window not yet
// made. Both fall back on the system's DPI.
int window_dpi(HWND window);
int point_dpi(POINT point);

// The dialog-unit base of `font` (drawn on a DC of the screen), as the dialog manager takes it:
// the average width of the letters A-Z and a-z, halved and rounded up, and the font's height.
SIZE dialog_base_units(HFONT font);

// The window rectangle whose client area is `client` for a window of these styles, at `dpi`.
RECT window_rect_for_client(RECT client, DWORD style, DWORD ex_style, bool menu, int dpi);

// Tells Windows that this program lays the dialog out again itself when its DPI changes, so
// the system's own re-layout of dialogs does not scale it a second time.
void keep_own_dialog_layout(HWND dialog);

}  // namespace ui::win32
