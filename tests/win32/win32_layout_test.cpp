// The Win32 host's layout at the display's DPI (run under Wine on a virtual X display, once
// for each DPI the prefix is set to; ZELMON_TEST_DPI names it): the main window is 550 x 200
// pixels at 96 dpi and scales with the DPI, its menu bar stays on one line and its panel's
// controls inside it; every control of the dialogs lies inside its window and every label's
// text, wrapped at its width in its own font, fits its height; the fixed-pitch fonts scale with
// the DPI; a DPI change lays a dialog and the main window out again at the new DPI; a modeless
// window owned by a modal dialog takes Escape and Tab; a button that disables or hides itself
// passes the focus on, and Tab and Escape still work.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "resources/tables.h"
#include "ui/templates.h"
#include "ui/win32/win32_host.h"

namespace {

constexpr UINT kDpiChanged = 0x02E0;  // WM_DPICHANGED
constexpr int kSafetyTimer = 99;      // ends a dialog whose check never finishes
constexpr int kStepTimer = 1;

ui::win32::Win32Host& host() {
    static std::unique_ptr<ui::Host> h =
        ui::win32::make_host(GetModuleHandleA(nullptr), resources::tables());
    if (!h) {
        std::fprintf(stderr, "the Win32 host could not set up its windows\n");
        std::abort();
    }
    return static_cast<ui::win32::Win32Host&>(*h);
}

// The DPI the prefix was set to for this run.
int run_dpi() {
    const char* dpi = std::getenv("ZELMON_TEST_DPI");
    return dpi ? std::atoi(dpi) : 96;
}

int at_dpi(int pixels, int dpi) { return MulDiv(pixels, dpi, 96); }

RECT rect_in(HWND parent, HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::string text_of(HWND h) {
    char buffer[512] = {};
    GetWindowTextA(h, buffer, sizeof buffer);
    return buffer;
}

// Every visible control of `window` inside its client area; every static text, wrapped at the
// control's width in the control's font, no taller than the control.
void expect_inside_and_legible(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    int controls = 0;
    for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!(GetWindowLongA(c, GWL_STYLE) & WS_VISIBLE)) continue;
        ++controls;
        std::string text = text_of(c);
        SCOPED_TRACE("control " + std::to_string(GetDlgCtrlID(c)) + " \"" + text + "\"");
        RECT r = rect_in(window, c);
        EXPECT_GE(r.left, client.left);
        EXPECT_GE(r.top, client.top);
        EXPECT_LE(r.right, client.right);
        EXPECT_LE(r.bottom, client.bottom);
        char cls[32] = {};
        GetClassNameA(c, cls, sizeof cls);
        LONG style = GetWindowLongA(c, GWL_STYLE);
        bool text_static = lstrcmpiA(cls, "Static") == 0 && (style & SS_TYPEMASK) <= SS_RIGHT;
        if (!text_static || text.empty()) continue;
        HDC dc = GetDC(c);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(c, WM_GETFONT, 0, 0)));
        RECT need{0, 0, r.right - r.left, 0};
        DrawTextA(dc, text.c_str(), -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        SelectObject(dc, old);
        ReleaseDC(c, dc);
        EXPECT_LE(need.bottom - need.top, r.bottom - r.top) << "the text needs more height";
        EXPECT_LE(need.right - need.left, r.right - r.left) << "the text needs more width";
    }
    EXPECT_GT(controls, 0);
}

// A procedure that runs `steps` on its first tick once the dialog is on screen.
std::function<void(ui::Dialog&)> g_steps;
std::vector<ui::Message> g_seen;
bool g_timed_out = false;

bool StepsProc(ui::Dialog& d, const ui::Message& m) {
    if (m.id == ui::kInitDialog) {
        d.set_timer(kSafetyTimer, 10000);
        d.set_timer(kStepTimer, 50);
        return true;
    }
    if (m.id == ui::kTimer && m.wparam == kSafetyTimer) {
        g_timed_out = true;
        d.end(-1);
        return true;
    }
    if (m.id == ui::kTimer && m.wparam == kStepTimer) {
        d.kill_timer(kStepTimer);
        if (auto steps = std::move(g_steps)) steps(d);
        return true;
    }
    g_seen.push_back(m);
    return false;
}

int run_dialog(int template_id, std::function<void(ui::Dialog&)> steps) {
    g_steps = std::move(steps);
    g_seen.clear();
    g_timed_out = false;
    int result = host().run_modal(template_id, StepsProc);
    EXPECT_FALSE(g_timed_out);
    EXPECT_NE(result, -1) << "dialog " << template_id << " did not open";
    return result;
}

TEST(Win32Layout, ThePrefixGivesTheDpiOfThisRun) {
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), run_dpi());
    ReleaseDC(nullptr, screen);
}

TEST(Win32Layout, EveryControlOfTheDialogsIsInsideItsWindowAndItsLabelFits) {
    // The Serial Port dialog, FREEZE, the update, the monitor and the Terminal.
    for (int id : {123, 145, 132, 107, 169}) {
        SCOPED_TRACE("dialog " + std::to_string(id));
        run_dialog(id, [](ui::Dialog& d) {
            expect_inside_and_legible(host().window_handle(d.id()));
            d.end(1);
        });
    }
}

TEST(Win32Layout, TheFixedPitchFontsScaleWithTheDpi) {
    LONG terminal = 0, parameter = 0;
    auto height = [](HWND dialog, int control) {
        LOGFONTA f{};
        HFONT font =
            reinterpret_cast<HFONT>(SendDlgItemMessageA(dialog, control, WM_GETFONT, 0, 0));
        GetObjectA(font, sizeof f, &f);
        return f.lfHeight;
    };
    run_dialog(169, [&](ui::Dialog& d) {
        terminal = height(host().window_handle(d.id()), 1003);
        d.end(1);
    });
    run_dialog(166, [&](ui::Dialog& d) {
        parameter = height(host().window_handle(d.id()), 1095);
        d.end(1);
    });
    EXPECT_EQ(terminal, -at_dpi(13, run_dpi()));
    EXPECT_EQ(parameter, -at_dpi(18, run_dpi()));
}

// A dialog moved to a monitor of twice the DPI: its controls and fonts twice as large, all
// still inside the window, which is placed where the system suggests.
TEST(Win32Layout, ADpiChangeLaysADialogOutAgain) {
    const int twice = 2 * run_dpi();
    RECT before{}, after{}, return_before{}, return_after{};
    LONG fixed_after = 0;
    RECT suggested{30, 40, 0, 0};
    run_dialog(169, [&](ui::Dialog& d) {
        HWND h = host().window_handle(d.id());
        GetWindowRect(h, &before);
        return_before = rect_in(h, GetDlgItem(h, 2));
        suggested.right = suggested.left + 2 * (before.right - before.left);
        suggested.bottom = suggested.top + 2 * (before.bottom - before.top);
        SendMessageA(h, kDpiChanged, MAKEWPARAM(twice, twice),
                     reinterpret_cast<LPARAM>(&suggested));
        GetWindowRect(h, &after);
        return_after = rect_in(h, GetDlgItem(h, 2));
        LOGFONTA f{};
        GetObjectA(reinterpret_cast<HFONT>(SendDlgItemMessageA(h, 1003, WM_GETFONT, 0, 0)),
                   sizeof f, &f);
        fixed_after = f.lfHeight;
        expect_inside_and_legible(h);
        d.end(1);
    });
    EXPECT_EQ(after.left, suggested.left);
    EXPECT_EQ(after.top, suggested.top);
    auto ratio = [](LONG a, LONG b) { return static_cast<double>(a) / b; };
    EXPECT_NEAR(
        ratio(return_after.right - return_after.left, return_before.right - return_before.left),
        2.0, 0.25);
    EXPECT_NEAR(ratio(return_after.top, return_before.top), 2.0, 0.25);
    EXPECT_GT(after.right - after.left, 3 * (before.right - before.left) / 2);
    EXPECT_EQ(fixed_after, -at_dpi(13, twice));
}

// ---- The main window --------------------------------------------------------------------------

bool MainProc(ui::Dialog&, const ui::Message& m) { return m.id == ui::kClose; }
bool PanelProc(ui::Dialog&, const ui::Message&) { return true; }

void expect_menu_on_one_line(HWND main) {
    HMENU menu = GetMenu(main);
    ASSERT_NE(menu, nullptr);
    int titles = GetMenuItemCount(menu);
    RECT first{}, last{};
    ASSERT_TRUE(GetMenuItemRect(main, menu, 0, &first));
    ASSERT_TRUE(GetMenuItemRect(main, menu, static_cast<UINT>(titles - 1), &last));
    EXPECT_EQ(last.top, first.top) << "the menu bar wraps";
}

TEST(Win32Layout, TheMainWindowScalesWithTheDpiAndHoldsItsMenuAndPanel) {
    ui::WindowId main = host().create_main_window("Main", MainProc);
    ASSERT_NE(main, ui::kNoWindow);
    ui::WindowId panel = host().create_panel(102, PanelProc);
    ASSERT_NE(panel, ui::kNoWindow);
    HWND h = host().window_handle(main);
    HWND p = host().window_handle(panel);
    // The panel fitted to the main window once it was made.
    SendMessageA(h, WM_SIZE, 0, 0);
    RECT r{};
    GetWindowRect(h, &r);
    EXPECT_EQ(r.left, 80);
    EXPECT_EQ(r.top, 70);
    // 550 x 200 at 96 dpi; wider only as the menu bar needs, taller only as the panel needs.
    EXPECT_GE(r.right - r.left, at_dpi(550, run_dpi()));
    EXPECT_GE(r.bottom - r.top, at_dpi(200, run_dpi()));
    if (run_dpi() == 96) {
        EXPECT_EQ(r.right - r.left, 550);
        EXPECT_EQ(r.bottom - r.top, 200);
    }
    expect_menu_on_one_line(h);
    expect_inside_and_legible(p);
    RECT refresh = rect_in(p, GetDlgItem(p, 1000));

    // Onto a monitor of another DPI: 144 from 96, 96 from the others (a window may not grow
    // past the screen).
    const int other = run_dpi() == 96 ? 144 : 96;
    const double ratio = static_cast<double>(other) / run_dpi();
    RECT suggested{100, 90, 100 + MulDiv(r.right - r.left, other, run_dpi()),
                   90 + MulDiv(r.bottom - r.top, other, run_dpi())};
    SendMessageA(h, kDpiChanged, MAKEWPARAM(other, other), reinterpret_cast<LPARAM>(&suggested));
    RECT moved{};
    GetWindowRect(h, &moved);
    EXPECT_EQ(moved.left, 100);
    EXPECT_EQ(moved.top, 90);
    EXPECT_GE(moved.right - moved.left, at_dpi(550, other));
    EXPECT_GE(moved.bottom - moved.top, at_dpi(200, other));
    expect_menu_on_one_line(h);
    expect_inside_and_legible(p);
    RECT refresh_after = rect_in(p, GetDlgItem(p, 1000));
    EXPECT_NEAR(static_cast<double>(refresh_after.right - refresh_after.left) /
                    (refresh.right - refresh.left),
                ratio, 0.15 * ratio);
    host().destroy_window(main);
}

// ---- A modeless window owned by a modal dialog takes the dialog keys ----------------------------

std::vector<ui::Message> g_plot_seen;

bool PlotProc(ui::Dialog& d, const ui::Message& m) {
    g_plot_seen.push_back(m);
    if (m.id == ui::kCommand && m.wparam == ui::kIdCancel) {
        d.end(0);
        return true;
    }
    return m.id == ui::kInitDialog;
}

void post_key(UINT vk) {
    HWND to = GetFocus();
    PostMessageA(to, WM_KEYDOWN, vk, 1);
    PostMessageA(to, WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u));
}

// What the owner's ticks saw, one step a tick, so that each key passes through the modal
// dialog's own loop before the next step looks.
struct ModelessRun {
    int step = 0;
    HWND plot = nullptr;
    int focus_first = 0, focus_after_tab = 0;
    bool focus_in_plot = false;
} g_modeless;

bool OwnerProc(ui::Dialog& d, const ui::Message& m) {
    if (m.id == ui::kInitDialog) {
        d.set_timer(kSafetyTimer, 10000);
        d.set_timer(kStepTimer, 100);
        return true;
    }
    if (m.id == ui::kTimer && m.wparam == kSafetyTimer) {
        g_timed_out = true;
        d.end(-1);
        return true;
    }
    if (m.id != ui::kTimer || m.wparam != kStepTimer) return false;
    ModelessRun& r = g_modeless;
    switch (r.step++) {
        case 0: {
            ui::WindowId plot = host().open_modeless(170, PlotProc, d.id());
            r.plot = host().window_handle(plot);
            if (r.plot) SetForegroundWindow(r.plot);
            break;
        }
        case 1:
            r.focus_first = GetDlgCtrlID(GetFocus());
            post_key(VK_TAB);
            break;
        case 2:
            r.focus_after_tab = GetDlgCtrlID(GetFocus());
            r.focus_in_plot = r.plot && IsChild(r.plot, GetFocus());
            post_key(VK_ESCAPE);
            break;
        default:
            d.end(1);
            break;
    }
    return true;
}

TEST(Win32Layout, AModelessWindowOwnedByAModalDialogTakesTabAndEscape) {
    g_plot_seen.clear();
    g_modeless = ModelessRun{};
    g_timed_out = false;
    static constexpr ui::ControlTemplate kOwnerControls[] = {
        {2, ui::ControlKind::PushButton, "Return", 10, 10, 50, 14, 0}};
    static constexpr ui::DialogTemplate kOwner = {9100, "Owner",        80,
                                                  40,   kOwnerControls, ui::kModalFrame};
    host().run_modal(kOwner, OwnerProc);
    EXPECT_FALSE(g_timed_out);
    ASSERT_NE(g_modeless.plot, nullptr);
    EXPECT_NE(g_modeless.focus_first, 0);
    EXPECT_TRUE(g_modeless.focus_in_plot);
    EXPECT_NE(g_modeless.focus_after_tab, g_modeless.focus_first) << "Tab moved nothing";
    bool escaped = false;
    for (const ui::Message& m : g_plot_seen)
        if (m.id == ui::kCommand && m.wparam == ui::kIdCancel) escaped = true;
    EXPECT_TRUE(escaped) << "Escape did not reach the plot window as command 2";
}

// ---- The focus of a control that disables or hides itself ---------------------------------------

struct LosingRun {
    int step = 0;
    std::vector<int> focus;  // where the focus was at each step
    bool escaped = false;
} g_losing;

bool LosingProc(ui::Dialog& d, const ui::Message& m) {
    if (m.id == ui::kInitDialog) {
        d.set_timer(kSafetyTimer, 10000);
        d.set_timer(kStepTimer, 80);
        return true;
    }
    if (m.id == ui::kTimer && m.wparam == kSafetyTimer) {
        g_timed_out = true;
        d.end(-1);
        return true;
    }
    if (m.id == ui::kCommand) {
        // One disables itself, Two hides itself, as Update and Open Port do.
        if (m.wparam == 10) d.set_enabled(10, false);
        if (m.wparam == 11) d.set_visible(11, false);
        if (m.wparam == ui::kIdCancel) {
            g_losing.escaped = true;
            d.end(1);
        }
        return true;
    }
    if (m.id != ui::kTimer || m.wparam != kStepTimer) return false;
    LosingRun& r = g_losing;
    if (r.step > 0) r.focus.push_back(GetDlgCtrlID(GetFocus()));
    switch (r.step++) {
        case 0:
            d.set_focus(10);
            break;
        case 1:
        case 2:
            post_key(VK_SPACE);  // a click of the focused button from the keyboard
            break;
        case 3:
            post_key(VK_TAB);
            break;
        case 4:
            post_key(VK_ESCAPE);
            break;
        default:
            d.end(-2);
            break;
    }
    return true;
}

TEST(Win32Focus, AButtonThatDisablesOrHidesItselfPassesTheFocusOnAndTheKeysStillWork) {
    static constexpr ui::ControlTemplate kControls[] = {
        {9, ui::ControlKind::PushButton, "Zero", 10, 10, 40, 14, 0},
        {10, ui::ControlKind::PushButton, "One", 55, 10, 40, 14, 0},
        {11, ui::ControlKind::PushButton, "Two", 100, 10, 40, 14, 0},
        {12, ui::ControlKind::PushButton, "Three", 145, 10, 40, 14, 0},
        {2, ui::ControlKind::PushButton, "Return", 145, 10, 40, 14, 0},
    };
    static constexpr ui::DialogTemplate kDialog = {9101, "Losing",  235,
                                                   34,   kControls, ui::kModalFrame};
    g_losing = LosingRun{};
    g_timed_out = false;
    int result = host().run_modal(kDialog, LosingProc);
    EXPECT_FALSE(g_timed_out);
    // After One disabled itself: Two; after Two hid itself: Three; Tab: Return.
    EXPECT_EQ(g_losing.focus, (std::vector<int>{10, 11, 12, 2}));
    EXPECT_TRUE(g_losing.escaped) << "Escape did not reach the dialog";
    EXPECT_EQ(result, 1);
}

}  // namespace
