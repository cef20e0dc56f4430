// One window of the FLTK host as the procedures see it: the main window, the main panel (a
// group inside the main window), a modal dialog or a modeless window owned by a dialog. It owns its
// controls, its window timers and, for the main window and the dialogs, its FLTK window. The host
// creates, places, shows and delivers messages; this file keeps the controls and the timers.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/dialog.h"
#include "ui/dialog_keys.h"
#include "ui/fltk/fltk_controls.h"
#include "ui/fltk/fltk_fonts.h"

class Fl_Group;
class Fl_Widget;
class Fl_Window;

namespace ui::fltk {

class FltkHost;

enum class WindowRole { kMainWindow, kPanel, kModal, kModeless };

class FltkDialog final : public Dialog {
public:
    FltkDialog(FltkHost& host, WindowId id, WindowRole role, const DialogTemplate* tpl,
               DialogProc proc);
    ~FltkDialog() override;
    FltkDialog(const FltkDialog&) = delete;
    FltkDialog& operator=(const FltkDialog&) = delete;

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
    // The FLTK window the dialog lives in (the main window's for the panel) and the group its
    // controls are children of. The dialog deletes `owned` when it goes.
    void attach(Fl_Window* window, Fl_Group* root, Fl_Widget* owned);
    // Creates the template's controls in `root`, offset by (origin_x, origin_y) pixels.
    void build_controls(const DialogFonts& fonts, int origin_x, int origin_y);
    // After the window is shown: the focus a procedure asked for during its initialisation,
    // else the dialog manager's choice (the first editable field, else the first tab stop).
    void apply_initial_focus();
    // Tab (Shift+Tab: `backwards`) pressed in the dialog: the focus moves to the next (the
    // previous) tab stop by the rules of every host, not FLTK's own order.
    void tab(bool backwards);

    WindowRole role() const { return role_; }
    WindowId owner() const { return owner_; }  // of a modeless window; kNoWindow otherwise
    void set_owner(WindowId owner) { owner_ = owner; }
    DialogProc proc() const { return proc_; }
    const DialogTemplate* dialog_template() const { return tpl_; }
    Fl_Window* window() const { return window_; }
    bool ended() const { return ended_; }
    int result() const { return result_; }
    int default_button() const;              // id of the DefaultButton control, 0 if none
    std::vector<ControlView> views() const;  // the controls as the keyboard rules see them
    Fl_Widget* widget(int control) const;    // nullptr for an unknown control
    // The widget of the template's control at `index`, in template order (nullptr past the end).
    Fl_Widget* widget_at(std::size_t index) const {
        return index < controls_.size() ? controls_[index].widget : nullptr;
    }

private:
    struct Binding {
        FltkDialog* dialog;
        std::size_t index;
    };
    struct TimerSlot {
        FltkDialog* dialog;
        int timer;
        double period_s;
    };
    static void control_callback(Fl_Widget* widget, void* data);
    static void timer_callback(void* data);
    void clicked(std::size_t index);
    void check_radio(std::size_t index);
    FltkControl* find(int control);
    const FltkControl* find(int control) const;
    bool shown() const;
    // The focus given by the dialog manager: a field's whole text is selected.
    void focus_by_navigation(FltkControl& control);
    // Before `leaving` is disabled or hidden: the focus it has goes to the next tab stop.
    void pass_focus_on(const FltkControl& leaving);

    FltkHost& host_;
    WindowId id_;
    WindowRole role_;
    const DialogTemplate* tpl_;
    DialogProc proc_;
    Fl_Window* window_ = nullptr;
    Fl_Group* root_ = nullptr;
    Fl_Widget* owned_ = nullptr;
    std::vector<FltkControl> controls_;
    std::vector<Binding> bindings_;  // one per control, the callbacks' data
    std::map<int, std::unique_ptr<TimerSlot>> timers_;
    int pending_focus_ = 0;
    WindowId owner_ = kNoWindow;
    bool ended_ = false;
    int result_ = 0;
};

}  // namespace ui::fltk
