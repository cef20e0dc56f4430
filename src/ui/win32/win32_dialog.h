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
#include "ui/win32/win32_dpi.h"

namespace ui::win32 {

class Win32Host;

enum class WindowRole { kMainWindow, kPanel, kModal, kModeless };

// The fonts of the dialogs at one DPI: the dialog font ("MS Sans Serif" 8, whose size in
// pixels makes the dialog unit), the fixed-pitch "Courier" of 13 pixels at 96 dpi and its bold
// 18-pixel face, and the dialog-unit base of the dialog font.
struct DpiFonts {
    HFONT dialog = nullptr;
    HFONT fixed = nullptr;
    HFONT large_fixed = nullptr;
    SIZE base{6, 13};
};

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
    // The initialisation: gives the fixed-pitch controls their fonts at the window's DPI and
    // runs the procedure's kInitDialog. Returns the value for WM_INITDIALOG (false when the
    // procedure set the focus itself).
    bool initialise();
    // Lays the controls out again for `dpi`, with the fonts of that DPI, and sizes a dialog to
    // its template (the panel is sized by the main window). `at` is where a dialog's top left
    // corner goes, nullptr to keep it.
    void relayout(int dpi, const POINT* at);
    int dpi() const { return dpi_; }
    // The space the controls that the template shows take, in pixels at the window's DPI: from
    // the top left corner to the right and bottom edges of the farthest, plus a margin of 4
    // dialog units (0 x 0 without a template).
    SIZE controls_extent() const;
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
    // The child windows of the template's controls, in template order.
    std::vector<HWND> children() const;
    void apply_fonts(const DpiFonts& fonts, bool dialog_font_too);
    // Before control `id` (window `h`) is disabled or hidden: the focus it has goes on.
    void pass_focus_on(int id, HWND h);

    Win32Host& host_;
    WindowId id_;
    WindowRole role_;
    const DialogTemplate* tpl_;
    DialogProc proc_;
    HWND hwnd_ = nullptr;
    std::set<int> timers_;
    int dpi_ = kBaseDpi;
    SIZE base_{6, 13};                 // the dialog-unit base at dpi_
    HFONT font_ = nullptr;             // the dialog font the controls have now
    std::map<int, Drawing> drawings_;  // what each canvas shows
    WindowId owner_ = kNoWindow;
    bool initialising_ = false;
    int pending_focus_ = 0;
    bool ended_ = false;
    int result_ = 0;
};

}  // namespace ui::win32
