// DPI of windows and monitors, and the dialog-unit base of a font.
#include "ui/win32/win32_dpi.h"

namespace ui::win32 {

namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetDpiForSystemFn = UINT(WINAPI*)();
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
using SetDialogDpiChangeBehaviorFn = BOOL(WINAPI*)(HWND, int, int);
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

constexpr int kDialogDpiChangeDisableAll = 0x0001;  // DDC_DISABLE_ALL
constexpr int kEffectiveDpi = 0;                    // MDT_EFFECTIVE_DPI

template <typename Fn>
Fn user32_function(const char* name) {
    // GetModuleHandleA takes no reference, so there is nothing to free here. The result is null
    // where this Windows lacks the function, so callers test it before the call.
    HMODULE user32 = GetModuleHandleA("user32.dll");
    return user32 ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(user32, name)))
                  : nullptr;
}

int system_dpi() {
    // A missing function or an answer of 0 falls through to the screen DC's vertical DPI, then to
    // 96, so the result is always positive.
    if (auto fn = user32_function<GetDpiForSystemFn>("GetDpiForSystem"))
        if (UINT dpi = fn()) return static_cast<int>(dpi);
    HDC screen = GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : kBaseDpi;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kBaseDpi;
}

}  // namespace

// MulDiv keeps a 64-bit product before dividing and rounds to nearest: 13 pixels at 120 dpi give
// 16.25, so 16.
int scale_to_dpi(int pixels, int dpi) { return MulDiv(pixels, dpi, kBaseDpi); }

int window_dpi(HWND window) {
    if (window)
        if (auto fn = user32_function<GetDpiForWindowFn>("GetDpiForWindow"))
            if (UINT dpi = fn(window)) return static_cast<int>(dpi);
    return system_dpi();
}

int point_dpi(POINT point) {
    // shcore.dll (Windows 8.1 on) knows each monitor's DPI.
    int dpi = 0;
    if (HMODULE shcore = LoadLibraryA("shcore.dll")) {
        auto fn = reinterpret_cast<GetDpiForMonitorFn>(
            reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")));
        UINT x = 0, y = 0;
        // A point outside every monitor counts as on the primary one. On failure `dpi` stays 0,
        // which selects the system's DPI below.
        if (fn &&
            fn(MonitorFromPoint(point, MONITOR_DEFAULTTOPRIMARY), kEffectiveDpi, &x, &y) == S_OK)
            dpi = static_cast<int>(y);
        FreeLibrary(shcore);
    }
    return dpi > 0 ? dpi : system_dpi();
}

SIZE dialog_base_units(HFONT font) {
    SIZE base{8, 16};
    HDC dc = GetDC(nullptr);
    if (!dc) return base;
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA metrics{};
    SIZE letters{};
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    if (GetTextMetricsA(dc, &metrics) && GetTextExtentPoint32A(dc, kLetters, 52, &letters)) {
        // With a total width of 290 for the 52 letters, 290 / 26 is 11 and (11 + 1) / 2 gives 6.
        base.cx = (letters.cx / 26 + 1) / 2;
        base.cy = metrics.tmHeight;
    }
    // The font must leave the DC before its owner can delete it.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // A base of 0 would make relayout() size every control to nothing.
    if (base.cx < 1) base.cx = 1;
    if (base.cy < 1) base.cy = 1;
    return base;
}

RECT window_rect_for_client(RECT client, DWORD style, DWORD ex_style, bool menu, int dpi) {
    RECT r = client;
    auto fn = user32_function<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");
    if (!fn || !fn(&r, style, menu ? TRUE : FALSE, ex_style, static_cast<UINT>(dpi))) {
        // The failed call may have altered `r`, so start again from the client rectangle. This
        // fallback takes no account of `dpi`.
        r = client;
        AdjustWindowRectEx(&r, style, menu ? TRUE : FALSE, ex_style);
    }
    return r;
}

void keep_own_dialog_layout(HWND dialog) {
    // The first flag argument selects which bits to change and the second gives their new values,
    // so passing the same flag twice turns it on.
    if (auto fn = user32_function<SetDialogDpiChangeBehaviorFn>("SetDialogDpiChangeBehavior"))
        fn(dialog, kDialogDpiChangeDisableAll, kDialogDpiChangeDisableAll);
}

}  // namespace ui::win32
