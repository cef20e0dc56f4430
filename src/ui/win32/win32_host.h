// The Windows desktop host: the ui layer on plain Win32. The main window of class
// "ZELMonClass" carries menu 101 and the main panel (modeless dialog 102); modal dialogs run
// in DialogBoxIndirectParamA from templates built in memory from the same tables as on every
// other host. Messages posted from any thread wait in the host's own queue; PostMessageA to a
// message-only window only wakes the GUI thread to deliver them.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/dialog.h"
#include "ui/post_queue.h"
#include "ui/win32/win32_dialog.h"
#include "ui/win32/win32_dpi.h"

namespace ui::win32 {

// Makes the host for the program instance, building its windows from `tables`; nullptr when
// its windows cannot be set up.
std::unique_ptr<Host> make_host(HINSTANCE instance, const Tables& tables);

class Win32Host final : public Host {
public:
    Win32Host(HINSTANCE instance, const Tables& tables);
    ~Win32Host() override;
    Win32Host(const Win32Host&) = delete;
    Win32Host& operator=(const Win32Host&) = delete;

    bool ready() const { return wake_window_ != nullptr; }

    // ---- Host ----
    int run_modal(int template_id, DialogProc proc) override;
    WindowId open_modeless(int template_id, DialogProc proc, WindowId owner) override;
    int message_box(std::string_view text, std::string_view caption, unsigned flags) override;
    void set_main_title(std::string_view title) override;
    std::string main_title() const override { return title_; }
    WindowId main_window() const override { return main_window_; }
    bool ctrl_down() const override;
    bool window_exists(WindowId window) const override;
    void post(WindowId to, Message message) override;
    void post_task(std::function<void()> task) override;
    unsigned long long now_ms() const override;
    WindowId create_main_window(std::string_view title, DialogProc proc) override;
    WindowId create_panel(int template_id, DialogProc proc) override;
    void destroy_window(WindowId window) override;
    int run() override;
    void quit(int exit_code) override;

    // A modal dialog from a template that need not be in the program's table (tests).
    int run_modal(const DialogTemplate& tpl, DialogProc proc);

    // ---- For the windows of this host ----
    // Hands `message` to the procedure of `to` now; false when dropped or not handled.
    bool deliver(WindowId to, const Message& message);
    HWND window_handle(WindowId id) const;
    // The fonts of the dialogs at `dpi`, made on first use and kept until the host goes.
    const DpiFonts& fonts_for(int dpi);

private:
    static INT_PTR CALLBACK DialogThunk(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
    static LRESULT CALLBACK MainThunk(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
    static LRESULT CALLBACK WakeThunk(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
    bool window_message(Win32Dialog& d, UINT msg, WPARAM wparam, LPARAM lparam);
    void close_box(Win32Dialog& d);
    // The modeless windows of `owner` go with it: kDestroy, then no further message.
    void end_owned(WindowId owner);
    void drain();
    void fit_panel();
    // The main window at `dpi`: its size from the 96-dpi one, then as much more as its panel
    // and a menu bar on one line need. `at` is the top left corner it goes to.
    void size_main_window(int dpi, POINT at);
    void main_dpi_changed(int dpi, const RECT* suggested);
    static LRESULT CALLBACK KeyFilter(int code, WPARAM wparam, LPARAM lparam);
    bool modeless_key(MSG& msg);
    Win32Dialog* find(WindowId id) const;
    Win32Dialog* add(WindowRole role, const DialogTemplate* tpl, DialogProc proc);
    HWND owner() const;

    HINSTANCE instance_;
    HWND wake_window_ = nullptr;
    HWND main_hwnd_ = nullptr;
    HMENU menu_ = nullptr;
    HACCEL accelerators_ = nullptr;
    std::map<int, DpiFonts> fonts_;  // by DPI
    HHOOK key_filter_ = nullptr;
    bool filtering_ = false;  // inside the key filter: IsDialogMessage calls it again
    std::vector<Win32Dialog*> modal_stack_;  // the open modal dialogs, innermost last
    PostQueue queue_;
    std::map<WindowId, std::unique_ptr<Win32Dialog>> windows_;
    WindowId next_id_ = 1;
    WindowId main_window_ = kNoWindow;
    WindowId panel_ = kNoWindow;
    std::string title_;
    ULONGLONG start_ms_;
    bool quit_ = false;
    int exit_code_ = 0;
};

}  // namespace ui::win32
