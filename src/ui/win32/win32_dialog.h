// One window of the Win32 host as the procedures see it: the main window, the main panel (a
// modeless child dialog) or a modal dialog. Controls are the real child windows of the dialog,
// reached by their numbers; timers are window timers. The host creates the windows and
// delivers messages; this file reads and writes controls.
#pragma once

#include <windows.h>

#include <map>
#include <set>
#include <vector>

#include "ui/dialog.h"
#include "ui/dialog_keys.h"

namespace ui::win32 {

class Win32Host;

enum class WindowRole { kMainWindow, kPanel, kModal, kModeless };

class Win32Dialog final : public Dialog {
public:
    Win32Dialog(Win32Host& host, WindowId id, WindowRole role, const DialogTemplate* tpl,
                DialogProc proc);
    ~Win32Dialog() override = default;
    Win32Dialog(const Win32Dialog&) = delete;
    Win32Dialog& operator=(const Win32Dialog&) = delete;

    // ---- Dialog ----
    WindowId id() const override { return id_; }
    Host& host() override;
    std::string text(int control) const override;
    void set_text(int control, std::string_view text) override;
    bool enabled(int control) const override;
    void set_enabled(int control, bool on) override;
    bool checked(int control) const override;
    void set_checked(int control, bool on) override;
    bool visible(int control) const override;
    void set_visible(int control, bool on) override;
    int focus() const override;
    void set_focus(int control) override;
    void add_item(int control, std::string_view text) override;
    void set_progress(int control, int value, int maximum) override;
    void draw(int control, const Drawing& drawing) override;
    void set_timer(int timer, unsigned ms) override;
    void kill_timer(int timer) override;
    void post(Message message) override;
    void end(int result) override;

    // ---- For the host ----
    void attach(HWND hwnd) { hwnd_ = hwnd; }
    HWND hwnd() const { return hwnd_; }
    WindowRole role() const { return role_; }
    DialogProc proc() const { return proc_; }
    const DialogTemplate* dialog_template() const { return tpl_; }
    bool ended() const { return ended_; }
    int result() const { return result_; }
    // The initialisation: gives the fixed-pitch controls their fonts and runs the procedure's
    // kInitDialog. Returns the value for WM_INITDIALOG (false when the procedure set the
    // focus itself).
    bool initialise(HFONT fixed_font, HFONT large_fixed_font);
    // Ends the window's life as the procedures see it (no further message, no timer).
    void mark_ended();
    // The controls as they stand, for the shared keyboard rules.
    std::vector<ControlView> views() const;
    // The dialog a modeless window belongs to.
    void set_owner(WindowId owner) { owner_ = owner; }
    WindowId owner() const { return owner_; }
    // Paints canvas `control` from its drawing (WM_DRAWITEM); false for any other control.
    bool paint_canvas(int control, HDC dc, const RECT& area) const;

private:
    HWND control(int id) const;
    ControlKind kind_of(int id) const;  // Static for a number the template lacks

    Win32Host& host_;
    WindowId id_;
    WindowRole role_;
    const DialogTemplate* tpl_;
    DialogProc proc_;
    HWND hwnd_ = nullptr;
    std::set<int> timers_;
    std::map<int, Drawing> drawings_;  // what each canvas shows
    WindowId owner_ = kNoWindow;
    bool initialising_ = false;
    int pending_focus_ = 0;
    bool ended_ = false;
    int result_ = 0;
};

}  // namespace ui::win32
