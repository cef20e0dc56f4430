// The Win32 host: window class and main window, the panel, modal dialogs, message boxes,
// window timers and the delivery of posted messages.
#include "ui/win32/win32_host.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "ui/win32/dialog_template.h"

namespace ui::win32 {

namespace {

constexpr const char* kClassName = "ZELMonClass";
constexpr const char* kWakeClassName = "ZELMonPostQueue";
// The main window, in screen pixels.
constexpr int kMainX = 80;
constexpr int kMainY = 70;
constexpr int kMainW = 550;
constexpr int kMainH = 200;
// The wake-up of the post queue, and the sweep that delivers what a refused wake-up left.
constexpr UINT kWakeMessage = WM_APP + 1;
constexpr UINT_PTR kSweepTimer = 1;
constexpr UINT kSweepPeriodMs = 100;
// Messages delivered per wake-up before input and drawing get their turn again.
constexpr int kDrainBatch = 256;
// The dialog font of the templates, whose size makes the dialog unit.
constexpr const char* kDialogFace = "MS Sans Serif";
constexpr int kDialogPoints = 8;
// The fixed-pitch font of the terminal, the receiver history and the parameter number field,
// in pixels at 96 dpi.
constexpr const char* kFixedFace = "Courier";
constexpr int kFixedHeight = 13;
// The parameter number field of the module parameter editor: the same face, bold, 18 high.
constexpr int kLargeFixedHeight = 18;
// The menu bar is widened in steps of an eighth until it fits on one line, at most this often.
constexpr int kMenuWidenings = 8;

Win32Host* g_host = nullptr;

// An item's text as the menu shows it: its mnemonic marked, and its Ctrl key after a tab.
std::string item_label(const MenuItem& item) {
    std::string label = menu_label(item.text, item.mnemonic);
    if (item.ctrl_key) label += std::string("\tCtrl+") + item.ctrl_key;
    return label;
}

HMENU build_menu(const MenuTemplate& menu) {
    HMENU bar = CreateMenu();
    if (!bar) return nullptr;
    for (std::size_t p = 0; p < menu.popups.size(); ++p) {
        HMENU popup = CreatePopupMenu();
        for (const MenuItem& item : menu.items)
            if (item.popup == static_cast<int>(p))
                AppendMenuA(popup, MF_STRING | (item.grayed ? MF_GRAYED : 0),
                            static_cast<UINT_PTR>(item.command), item_label(item).c_str());
        AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup),
                    menu_label(menu.popups[p].text, menu.popups[p].mnemonic).c_str());
    }
    for (const MenuItem& item : menu.items)
        if (item.popup < 0)
            AppendMenuA(bar, MF_STRING | (item.grayed ? MF_GRAYED : 0),
                        static_cast<UINT_PTR>(item.command), item_label(item).c_str());
    return bar;
}

// The Ctrl keys of the menu's items, for the main window's message loop.
HACCEL build_accelerators(const MenuTemplate& menu) {
    std::vector<ACCEL> keys;
    for (const MenuItem& item : menu.items)
        if (item.ctrl_key && !item.grayed)
            keys.push_back(ACCEL{FVIRTKEY | FCONTROL, static_cast<WORD>(item.ctrl_key),
                                 static_cast<WORD>(item.command)});
    if (keys.empty()) return nullptr;
    return CreateAcceleratorTableA(keys.data(), static_cast<int>(keys.size()));
}

}  // namespace

std::unique_ptr<Host> make_host(HINSTANCE instance, const Tables& tables) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    auto host = std::make_unique<Win32Host>(instance, tables);
    if (!host->ready()) return nullptr;
    return host;
}

Win32Host::Win32Host(HINSTANCE instance, const Tables& tables)
    : Host(tables),
      instance_(instance),
      queue_([this] { return wake_window_ && PostMessageA(wake_window_, kWakeMessage, 0, 0); }),
      start_ms_(GetTickCount64()) {
    g_host = this;
    WNDCLASSA wake{};
    wake.lpfnWndProc = WakeThunk;
    wake.hInstance = instance_;
    wake.lpszClassName = kWakeClassName;
    RegisterClassA(&wake);
    wake_window_ = CreateWindowExA(0, kWakeClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   instance_, nullptr);
    if (wake_window_) SetTimer(wake_window_, kSweepTimer, kSweepPeriodMs, nullptr);
    // Tab, Enter and Escape in the modeless windows, whatever loop runs (a modal dialog's own).
    key_filter_ = SetWindowsHookExA(WH_MSGFILTER, KeyFilter, nullptr, GetCurrentThreadId());
}

const DpiFonts& Win32Host::fonts_for(int dpi) {
    auto it = fonts_.find(dpi);
    if (it != fonts_.end()) return it->second;
    DpiFonts f;
    f.dialog = CreateFontA(-MulDiv(kDialogPoints, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                           ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, kDialogFace);
    f.fixed = CreateFontA(-scale_to_dpi(kFixedHeight, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                          ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          FIXED_PITCH | FF_MODERN, kFixedFace);
    f.large_fixed = CreateFontA(-scale_to_dpi(kLargeFixedHeight, dpi), 0, 0, 0, FW_BOLD, FALSE,
                                FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, kFixedFace);
    if (f.dialog) f.base = dialog_base_units(f.dialog);
    return fonts_.emplace(dpi, f).first->second;
}

Win32Host::~Win32Host() {
    for (auto& [id, d] : windows_) d->mark_ended();
    if (main_hwnd_ && IsWindow(main_hwnd_)) DestroyWindow(main_hwnd_);
    if (wake_window_) DestroyWindow(wake_window_);
    if (key_filter_) UnhookWindowsHookEx(key_filter_);
    for (auto& [dpi, f] : fonts_)
        for (HFONT font : {f.dialog, f.fixed, f.large_fixed})
            if (font) DeleteObject(font);
    if (accelerators_) DestroyAcceleratorTable(accelerators_);
    g_host = nullptr;
}

// ---- Windows and delivery --------------------------------------------------------------------

Win32Dialog* Win32Host::find(WindowId id) const {
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : it->second.get();
}

bool Win32Host::window_exists(WindowId window) const {
    Win32Dialog* d = find(window);
    return d && !d->ended();
}

HWND Win32Host::window_handle(WindowId id) const {
    Win32Dialog* d = find(id);
    return d ? d->hwnd() : nullptr;
}

Win32Dialog* Win32Host::add(WindowRole role, const DialogTemplate* tpl, DialogProc proc) {
    WindowId id = next_id_++;
    auto owned = std::make_unique<Win32Dialog>(*this, id, role, tpl, proc);
    Win32Dialog* d = owned.get();
    windows_.emplace(id, std::move(owned));
    return d;
}

bool Win32Host::deliver(WindowId to, const Message& message) {
    Win32Dialog* d = find(to);
    if (!d || d->ended() || !d->proc()) return false;
    return d->proc()(*d, message);
}

void Win32Host::post(WindowId to, Message message) { queue_.push(to, std::move(message)); }

void Win32Host::post_task(std::function<void()> task) { queue_.push_task(std::move(task)); }

void Win32Host::drain() {
    queue_.begin_drain();
    PostedMessage posted;
    for (int n = 0; n < kDrainBatch; ++n) {
        if (!queue_.pop(posted)) return;
        if (posted.task)
            posted.task();
        else
            deliver(posted.to, posted.message);
    }
    // More are waiting: come back after the window messages queued meanwhile.
    if (!queue_.empty()) PostMessageA(wake_window_, kWakeMessage, 0, 0);
}

LRESULT CALLBACK Win32Host::WakeThunk(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (g_host && (msg == kWakeMessage || (msg == WM_TIMER && wparam == kSweepTimer))) {
        if (msg == kWakeMessage || !g_host->queue_.empty()) g_host->drain();
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wparam, lparam);
}

// The messages every window of the host turns into procedure messages. True when handled.
bool Win32Host::window_message(Win32Dialog& d, UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
        case WM_COMMAND: {
            // Menu items, accelerators, clicks and the dialog keys (Enter, Escape); the
            // notifications of edit fields and combo boxes are no commands.
            WORD code = HIWORD(wparam);
            if (lparam != 0 && code != BN_CLICKED) return false;
            deliver(d.id(), command_message(LOWORD(wparam)));
            return true;
        }
        case WM_TIMER:
            deliver(d.id(), Message{kTimer, wparam, 0, {}});
            return true;
        case WM_CLOSE:
            close_box(d);
            return true;
        case kDpiChangedMessage: {
            // A dialog moved onto a monitor of another DPI: laid out again at the place the
            // system suggests.
            if (d.role() != WindowRole::kModal && d.role() != WindowRole::kModeless) return false;
            const auto* suggested = reinterpret_cast<const RECT*>(lparam);
            POINT at{suggested ? suggested->left : 0, suggested ? suggested->top : 0};
            d.relayout(HIWORD(wparam), suggested ? &at : nullptr);
            return true;
        }
        case WM_DRAWITEM: {
            auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
            return item && d.paint_canvas(static_cast<int>(item->CtlID), item->hDC, item->rcItem);
        }
        default:
            return false;
    }
}

// As the platform's default handling does: an unhandled close of a dialog becomes command
// 2, of the main window its destruction.
void Win32Host::close_box(Win32Dialog& d) {
    if (d.ended()) return;
    const DialogTemplate* tpl = d.dialog_template();
    if (tpl && (tpl->style & kNoCloseBox)) return;
    WindowId id = d.id();
    if (deliver(id, Message{kClose, 0, 0, {}})) return;
    if (d.role() == WindowRole::kMainWindow)
        destroy_window(id);
    else
        deliver(id, command_message(kIdCancel));
}

INT_PTR CALLBACK Win32Host::DialogThunk(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == WM_INITDIALOG) {
        auto* d = reinterpret_cast<Win32Dialog*>(lparam);
        SetWindowLongPtrA(hwnd, DWLP_USER, lparam);
        d->attach(hwnd);
        if (d->role() == WindowRole::kPanel && g_host) g_host->fit_panel();
        return d->initialise() ? TRUE : FALSE;
    }
    auto* d = reinterpret_cast<Win32Dialog*>(GetWindowLongPtrA(hwnd, DWLP_USER));
    if (!d || !g_host) return FALSE;
    return g_host->window_message(*d, msg, wparam, lparam) ? TRUE : FALSE;
}

LRESULT CALLBACK Win32Host::MainThunk(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lparam);
        auto* d = static_cast<Win32Dialog*>(create->lpCreateParams);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(d));
        d->attach(hwnd);
        if (g_host) g_host->main_hwnd_ = hwnd;
        return DefWindowProcA(hwnd, msg, wparam, lparam);
    }
    auto* d = reinterpret_cast<Win32Dialog*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (d && g_host) {
        if (msg == WM_CREATE) {
            g_host->deliver(d->id(), Message{kCreate, 0, 0, {}});
            return d->ended() ? -1 : 0;
        }
        if (msg == WM_SIZE) {
            g_host->fit_panel();
            return 0;
        }
        if (msg == kDpiChangedMessage) {
            g_host->main_dpi_changed(HIWORD(wparam), reinterpret_cast<const RECT*>(lparam));
            return 0;
        }
        if (g_host->window_message(*d, msg, wparam, lparam)) return 0;
    }
    return DefWindowProcA(hwnd, msg, wparam, lparam);
}

void Win32Host::fit_panel() {
    Win32Dialog* panel = find(panel_);
    if (!panel || !panel->hwnd() || !main_hwnd_) return;
    RECT client{};
    GetClientRect(main_hwnd_, &client);
    MoveWindow(panel->hwnd(), 0, 0, client.right - client.left, client.bottom - client.top, TRUE);
}

void Win32Host::size_main_window(int dpi, POINT at) {
    if (!main_hwnd_) return;
    int w = scale_to_dpi(kMainW, dpi);
    int h = scale_to_dpi(kMainH, dpi);
    constexpr UINT kFlags = SWP_NOZORDER | SWP_NOACTIVATE;
    SetWindowPos(main_hwnd_, nullptr, at.x, at.y, w, h, kFlags);
    // The menu bar on one line: its last title level with its first.
    int titles = menu_ ? GetMenuItemCount(menu_) : 0;
    for (int i = 0; i < kMenuWidenings && titles > 1; ++i) {
        RECT first{}, last{};
        if (!GetMenuItemRect(main_hwnd_, menu_, 0, &first) ||
            !GetMenuItemRect(main_hwnd_, menu_, static_cast<UINT>(titles - 1), &last) ||
            last.top == first.top)
            break;
        w += w / 8;
        SetWindowPos(main_hwnd_, nullptr, 0, 0, w, h, kFlags | SWP_NOMOVE);
    }
    // Every control of the panel inside the client area.
    if (Win32Dialog* panel = find(panel_)) {
        SIZE need = panel->controls_extent();
        RECT client{};
        GetClientRect(main_hwnd_, &client);
        int more_w = std::max<int>(0, need.cx - client.right);
        int more_h = std::max<int>(0, need.cy - client.bottom);
        if (more_w || more_h)
            SetWindowPos(main_hwnd_, nullptr, 0, 0, w + more_w, h + more_h, kFlags | SWP_NOMOVE);
    }
    fit_panel();
}

void Win32Host::main_dpi_changed(int dpi, const RECT* suggested) {
    if (Win32Dialog* panel = find(panel_)) panel->relayout(dpi, nullptr);
    RECT now{};
    if (main_hwnd_) GetWindowRect(main_hwnd_, &now);
    POINT at{suggested ? suggested->left : now.left, suggested ? suggested->top : now.top};
    size_main_window(dpi, at);
}

WindowId Win32Host::create_main_window(std::string_view title, DialogProc proc) {
    title_ = std::string(title);
    WNDCLASSA wc{};
    wc.style = 0;
    wc.lpfnWndProc = MainThunk;
    wc.hInstance = instance_;
    wc.hIcon = LoadIconA(instance_, MAKEINTRESOURCEA(kProgramIconId));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kClassName;
    if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return kNoWindow;
    menu_ = build_menu(tables().menu);
    if (!accelerators_) accelerators_ = build_accelerators(tables().menu);

    Win32Dialog* d = add(WindowRole::kMainWindow, nullptr, proc);
    main_window_ = d->id();
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_MINIMIZEBOX | WS_SYSMENU | WS_CLIPCHILDREN;
    // 550 x 200 pixels at 96 dpi, at the DPI of the monitor it opens on.
    int dpi = point_dpi(POINT{kMainX, kMainY});
    HWND hwnd = CreateWindowExA(0, kClassName, title_.c_str(), style, kMainX, kMainY,
                                scale_to_dpi(kMainW, dpi), scale_to_dpi(kMainH, dpi), nullptr,
                                menu_, instance_, d);
    if (!hwnd) {
        d->mark_ended();
        main_window_ = kNoWindow;
        main_hwnd_ = nullptr;
        return kNoWindow;
    }
    if (!d->ended() && !quit_) {
        size_main_window(window_dpi(hwnd), POINT{kMainX, kMainY});
        ShowWindow(hwnd, SW_SHOWNORMAL);
        UpdateWindow(hwnd);
    }
    return d->id();
}

WindowId Win32Host::create_panel(int template_id, DialogProc proc) {
    const DialogTemplate* tpl = tables().find(template_id);
    if (!tpl || !main_hwnd_) return kNoWindow;
    std::vector<std::uint16_t> words = build_dialog_template(*tpl);
    Win32Dialog* d = add(WindowRole::kPanel, tpl, proc);
    panel_ = d->id();
    HWND hwnd =
        CreateDialogIndirectParamA(instance_, reinterpret_cast<LPCDLGTEMPLATEA>(words.data()),
                                   main_hwnd_, DialogThunk, reinterpret_cast<LPARAM>(d));
    if (!hwnd) {
        d->mark_ended();
        panel_ = kNoWindow;
        return kNoWindow;
    }
    return d->id();
}

void Win32Host::end_owned(WindowId owner) {
    std::vector<WindowId> owned;
    for (auto& [id, d] : windows_)
        if (d->role() == WindowRole::kModeless && d->owner() == owner && !d->ended())
            owned.push_back(id);
    for (WindowId id : owned) {
        deliver(id, Message{kDestroy, 0, 0, {}});
        if (Win32Dialog* d = find(id)) d->end(0);
    }
}

void Win32Host::destroy_window(WindowId window) {
    Win32Dialog* d = find(window);
    if (!d || d->ended()) return;
    deliver(window, Message{kDestroy, 0, 0, {}});
    end_owned(window);
    d->mark_ended();
    HWND hwnd = d->hwnd();
    if (window == main_window_) main_window_ = kNoWindow;
    if (window == panel_) panel_ = kNoWindow;
    // The objects stay until the host goes: a procedure further up the stack may still be
    // running for them, and every later message to them is dropped.
    if (!hwnd) return;
    if (d->role() == WindowRole::kModal) {
        EndDialog(hwnd, 0);
    } else if (d->role() == WindowRole::kModeless) {
        DestroyWindow(hwnd);
    } else {
        DestroyWindow(hwnd);
        if (hwnd == main_hwnd_) main_hwnd_ = nullptr;
    }
}

int Win32Host::run_modal(int template_id, DialogProc proc) {
    const DialogTemplate* tpl = tables().find(template_id);
    if (!tpl) return -1;
    return run_modal(*tpl, proc);
}

int Win32Host::run_modal(const DialogTemplate& tpl, DialogProc proc) {
    std::vector<std::uint16_t> words = build_dialog_template(tpl);
    Win32Dialog* d = add(WindowRole::kModal, &tpl, proc);
    WindowId id = d->id();
    HWND parent = owner();
    modal_stack_.push_back(d);
    INT_PTR r = DialogBoxIndirectParamA(instance_, reinterpret_cast<LPCDLGTEMPLATEA>(words.data()),
                                        parent, DialogThunk, reinterpret_cast<LPARAM>(d));
    modal_stack_.pop_back();
    end_owned(id);
    int result = r == -1 ? -1 : d->result();
    windows_.erase(id);
    return result;
}

WindowId Win32Host::open_modeless(int template_id, DialogProc proc, WindowId owner) {
    const DialogTemplate* tpl = tables().find(template_id);
    Win32Dialog* owner_dialog = find(owner);
    if (!tpl || !owner_dialog || owner_dialog->ended() || !owner_dialog->hwnd()) return kNoWindow;
    std::vector<std::uint16_t> words = build_dialog_template(*tpl);
    Win32Dialog* d = add(WindowRole::kModeless, tpl, proc);
    d->set_owner(owner);
    // Owned by the dialog, not by the main window: it stays enabled while the modal owner
    // keeps the main window disabled, and goes when the owner goes.
    HWND hwnd =
        CreateDialogIndirectParamA(instance_, reinterpret_cast<LPCDLGTEMPLATEA>(words.data()),
                                   owner_dialog->hwnd(), DialogThunk, reinterpret_cast<LPARAM>(d));
    if (!hwnd || d->ended()) {
        d->mark_ended();
        return kNoWindow;
    }
    // To the right of the owner where the screen has room, else to its left.
    RECT own{}, mine{};
    GetWindowRect(owner_dialog->hwnd(), &own);
    GetWindowRect(hwnd, &mine);
    int w = mine.right - mine.left;
    int x = own.right + 8;
    if (x + w > GetSystemMetrics(SM_CXSCREEN)) x = own.left - w - 8;
    if (x < 0) x = 0;
    SetWindowPos(hwnd, nullptr, x, own.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    return d->id();
}

// The main window owns dialogs and message boxes; while a modal dialog is open, a box or a
// dialog opened from it is owned by that dialog instead, so that closing the inner one does
// not give the main window its input back under the outer one.
HWND Win32Host::owner() const {
    for (auto it = modal_stack_.rbegin(); it != modal_stack_.rend(); ++it)
        if (!(*it)->ended() && (*it)->hwnd()) return (*it)->hwnd();
    return (main_hwnd_ && find(main_window_)) ? main_hwnd_ : nullptr;
}

int Win32Host::message_box(std::string_view text, std::string_view caption, unsigned flags) {
    int r = MessageBoxA(owner(), std::string(text).c_str(), std::string(caption).c_str(),
                        (flags & 0xFF) | MB_SETFOREGROUND);
    return r == IDYES ? kIdYes : r == IDNO ? kIdNo : kIdOk;
}

void Win32Host::set_main_title(std::string_view title) {
    title_ = std::string(title);
    if (main_hwnd_ && main_window_ != kNoWindow) SetWindowTextA(main_hwnd_, title_.c_str());
}

bool Win32Host::ctrl_down() const { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }

unsigned long long Win32Host::now_ms() const { return GetTickCount64() - start_ms_; }

// A key for a modeless window goes through its dialog navigation (Tab, Enter, Escape), as
// modal dialogs' keys do in their own loop. True when it was used so.
bool Win32Host::modeless_key(MSG& msg) {
    if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST || !msg.hwnd) return false;
    for (auto& [id, d] : windows_) {
        if (d->role() != WindowRole::kModeless || d->ended() || !d->hwnd()) continue;
        HWND h = d->hwnd();
        if (msg.hwnd != h && !IsChild(h, msg.hwnd)) continue;
        return IsDialogMessageA(h, &msg) != FALSE;
    }
    return false;
}

// The filter that a modal dialog's loop calls for every message: the keys of the modeless
// windows it owns would otherwise go to them without their dialog navigation.
LRESULT CALLBACK Win32Host::KeyFilter(int code, WPARAM wparam, LPARAM lparam) {
    bool dialog_loop = code == MSGF_DIALOGBOX || code == MSGF_MESSAGEBOX;
    if (dialog_loop && g_host && !g_host->filtering_ && lparam) {
        // IsDialogMessage calls this filter again itself.
        g_host->filtering_ = true;
        bool used = g_host->modeless_key(*reinterpret_cast<MSG*>(lparam));
        g_host->filtering_ = false;
        if (used) return TRUE;
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

int Win32Host::run() {
    MSG msg;
    while (!quit_) {
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) break;
        // No dialog navigation for the main panel: it is worked with the mouse. The menu's
        // Ctrl keys work while the main window (or its panel) has the keyboard.
        if (accelerators_ && main_hwnd_ &&
            (msg.hwnd == main_hwnd_ || IsChild(main_hwnd_, msg.hwnd)) &&
            TranslateAcceleratorA(main_hwnd_, accelerators_, &msg))
            continue;
        if (modeless_key(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return exit_code_;
}

void Win32Host::quit(int exit_code) {
    if (quit_) return;
    quit_ = true;
    exit_code_ = exit_code;
    PostQuitMessage(exit_code);
}

}  // namespace ui::win32
