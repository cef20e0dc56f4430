// Controls, focus and timers of one window of the FLTK host.
#include "ui/fltk/fltk_dialog.h"

#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Widget.H>
#include <FL/Fl_Window.H>

#include "ui/fltk/fltk_host.h"

namespace ui::fltk {

namespace {
// Carries out the Dialog interface for one window: a call names a control by number, find() looks
// up its entry, and the functions of fltk_controls act on the widget. attach() must come before
// build_controls(), which needs the group it supplies. In the other direction, FLTK's clicks and
// timeouts arrive with a Binding or TimerSlot as their data and go on to the host as messages for
// this window's id. After end(), clicks and new timers are ignored, but the widgets stay until the
// destructor.
void inert_callback(Fl_Widget*, void*) {}
}  // namespace

FltkDialog::FltkDialog(FltkHost& host, WindowId id, WindowRole role, const DialogTemplate* tpl,
                       DialogProc proc)
    : host_(host), id_(id), role_(role), tpl_(tpl), proc_(proc) {}

FltkDialog::~FltkDialog() {
    // FLTK holds the bare addresses of the slots, so the timeouts must go before the slots are
    // freed.
    for (auto& [timer, slot] : timers_) Fl::remove_timeout(timer_callback, slot.get());
    timers_.clear();
    // Nothing may call back into this object from here on, even before FLTK's deferred
    // deletion has run.
    for (FltkControl& c : controls_) c.widget->callback(inert_callback, nullptr);
    // A panel lies inside a window that is not its own, so that window's callback is left alone.
    if (window_ && role_ != WindowRole::kPanel) window_->callback(inert_callback, nullptr);
    if (owned_) {
        owned_->hide();
        if (Fl_Group* parent = owned_->parent()) parent->remove(owned_);
        // The deletion is deferred by FLTK, so a dialog can be destroyed while a callback of one
        // of its widgets is still running.
        Fl::delete_widget(owned_);
    }
}

Host& FltkDialog::host() { return host_; }

void FltkDialog::attach(Fl_Window* window, Fl_Group* root, Fl_Widget* owned) {
    window_ = window;
    root_ = root;
    owned_ = owned;
}

void FltkDialog::build_controls(const DialogFonts& fonts, int origin_x, int origin_y) {
    if (!tpl_ || !root_) return;
    controls_.reserve(tpl_->controls.size());
    // The callbacks below keep pointers to elements of `bindings_`, so it must never grow past
    // this reservation: a reallocation would leave the earlier buttons with dangling data.
    bindings_.reserve(tpl_->controls.size());
    // New FLTK widgets join the current group; the matching end() keeps widgets made later from
    // landing in this one.
    root_->begin();
    for (const ControlTemplate& t : tpl_->controls) {
        FltkControl c;
        c.id = t.id;
        c.kind = t.kind;
        c.style = t.style;
        c.widget = make_control_widget(t, fonts, origin_x, origin_y);
        controls_.push_back(std::move(c));
        // The binding holds an index into `controls_`, which check_radio also needs to find a
        // button's neighbours.
        bindings_.push_back(Binding{this, controls_.size() - 1});
        bool clickable = t.kind == ControlKind::PushButton ||
                         t.kind == ControlKind::DefaultButton || t.kind == ControlKind::CheckBox ||
                         t.kind == ControlKind::RadioButton;
        if (clickable) controls_.back().widget->callback(control_callback, &bindings_.back());
    }
    root_->end();
}

FltkControl* FltkDialog::find(int control) {
    // Negative numbers mark controls that cannot be addressed. If a number occurs twice, the first
    // in template order is found.
    if (control < 0) return nullptr;
    for (FltkControl& c : controls_)
        if (c.id == control) return &c;
    return nullptr;
}

const FltkControl* FltkDialog::find(int control) const {
    return const_cast<FltkDialog*>(this)->find(control);
}

std::string FltkDialog::text(int control) const {
    const FltkControl* c = find(control);
    return c ? control_text(*c) : std::string();
}

void FltkDialog::set_text(int control, std::string_view text) {
    FltkControl* c = find(control);
    if (!c) return;
    // A focused field whose whole text is selected keeps the new text selected: the operator
    // has typed nothing since the focus came, and typing still replaces what it shows.
    bool whole = shown() && Fl::focus() == focus_widget(*c) && whole_text_selected(*c);
    set_control_text(*c, text);
    if (whole) select_whole_text(*c);
}

bool FltkDialog::enabled(int control) const {
    const FltkControl* c = find(control);
    // This is the widget's own flag, whatever the state of its parents.
    return c && c->widget->active();
}

void FltkDialog::pass_focus_on(const FltkControl& leaving) {
    Fl_Widget* f = Fl::focus();
    if (!f || !f->inside(leaving.widget) || role_ == WindowRole::kMainWindow) return;
    // FLTK would drop the focus, and the window would take no Tab any more.
    if (FltkControl* next = find(focus_after_losing(views(), leaving.id)))
        focus_by_navigation(*next);
    else if (window_)
        window_->take_focus();
}

void FltkDialog::set_enabled(int control, bool on) {
    FltkControl* c = find(control);
    if (!c) return;
    if (!on) pass_focus_on(*c);
    if (on) {
        c->widget->activate();
    } else {
        c->widget->deactivate();
    }
}

bool FltkDialog::checked(int control) const {
    const FltkControl* c = find(control);
    return c && control_checked(*c);
}

void FltkDialog::set_checked(int control, bool on) {
    if (FltkControl* c = find(control)) set_control_checked(*c, on);
}

bool FltkDialog::visible(int control) const {
    const FltkControl* c = find(control);
    // Likewise the control's own flag, so it can be true while the window is not yet on screen.
    return c && c->widget->visible();
}

void FltkDialog::set_visible(int control, bool on) {
    FltkControl* c = find(control);
    if (!c) return;
    if (!on) pass_focus_on(*c);
    if (on) {
        c->widget->show();
    } else {
        c->widget->hide();
    }
}

bool FltkDialog::shown() const { return window_ && window_->shown(); }

int FltkDialog::focus() const {
    if (!shown()) return pending_focus_;
    Fl_Widget* f = Fl::focus();
    if (!f) return 0;
    // The test is for lying inside the widget, not for equality, because a combo box's focus is on
    // its inner edit field.
    for (const FltkControl& c : controls_)
        if (c.id >= 0 && f->inside(c.widget)) return c.id;
    return 0;
}

void FltkDialog::set_focus(int control) {
    FltkControl* c = find(control);
    if (!c) return;
    // Before the window is on screen FLTK cannot move the focus; it is given on showing.
    if (!shown()) {
        pending_focus_ = control;
        return;
    }
    focus_by_navigation(*c);
}

void FltkDialog::focus_by_navigation(FltkControl& c) {
    if (!focus_widget(c)->take_focus()) return;
    if (selects_text_on_focus(c.kind)) select_whole_text(c);
}

void FltkDialog::apply_initial_focus() {
    int control = pending_focus_ ? pending_focus_ : initial_focus(views());
    pending_focus_ = 0;
    if (FltkControl* c = find(control)) focus_by_navigation(*c);
}

void FltkDialog::tab(bool backwards) {
    if (FltkControl* c = find(next_tab_stop(views(), focus(), backwards))) focus_by_navigation(*c);
}

std::vector<ControlView> FltkDialog::views() const {
    std::vector<ControlView> out;
    out.reserve(controls_.size());
    // Template order is kept, since initial_focus and enter_command take the first match.
    for (const FltkControl& c : controls_)
        out.push_back(
            ControlView{c.id, c.kind, c.style, c.widget->visible() != 0, c.widget->active() != 0});
    return out;
}

void FltkDialog::add_item(int control, std::string_view text) {
    if (FltkControl* c = find(control)) add_control_item(*c, text);
}

void FltkDialog::set_progress(int control, int value, int maximum) {
    if (FltkControl* c = find(control)) set_control_progress(*c, value, maximum);
}

void FltkDialog::draw(int control, const Drawing& drawing) {
    if (FltkControl* c = find(control)) set_control_drawing(*c, drawing);
}

void FltkDialog::set_timer(int timer, unsigned ms) {
    if (ended_) return;
    // The old timeout has to be withdrawn first: storing the new slot below frees the old one,
    // whose address FLTK would still hold.
    kill_timer(timer);
    // As on the desktop platforms, a period below ten milliseconds runs at ten.
    double period_s = (ms < 10 ? 10 : ms) / 1000.0;
    auto slot = std::make_unique<TimerSlot>(TimerSlot{this, timer, period_s});
    Fl::add_timeout(slot->period_s, timer_callback, slot.get());
    // Moving the pointer into the map does not move the slot, so the address given to FLTK stays
    // valid.
    timers_[timer] = std::move(slot);
}

void FltkDialog::kill_timer(int timer) {
    auto it = timers_.find(timer);
    if (it == timers_.end()) return;
    Fl::remove_timeout(timer_callback, it->second.get());
    timers_.erase(it);
}

void FltkDialog::timer_callback(void* data) {
    auto* slot = static_cast<TimerSlot*>(data);
    // Rearmed first, against the time it was due, so the pace does not drift with the time
    // the procedure takes; the procedure may kill or reset it, which removes this repeat.
    Fl::repeat_timeout(slot->period_s, timer_callback, data);
    FltkDialog* dialog = slot->dialog;
    int timer = slot->timer;
    // The procedure may kill this timer or end the dialog during delivery, so neither the slot nor
    // the dialog is used afterwards.
    dialog->host_.deliver(dialog->id_, Message{kTimer, static_cast<std::uintptr_t>(timer), 0, {}});
}

void FltkDialog::post(Message message) { host_.post(id_, std::move(message)); }

void FltkDialog::end(int result) {
    if (ended_) return;
    // Set before anything else, so that a second call, even one made during the steps below,
    // returns at once and the first result stands.
    ended_ = true;
    result_ = result;
    for (auto& [timer, slot] : timers_) Fl::remove_timeout(timer_callback, slot.get());
    timers_.clear();
    if (role_ == WindowRole::kPanel) {
        // Only the panel's own group is hidden; the window around it stays.
        if (root_) root_->hide();
    } else if (window_) {
        window_->hide();
    }
    host_.end_owned(id_);
}

int FltkDialog::default_button() const {
    for (const FltkControl& c : controls_)
        if (c.kind == ControlKind::DefaultButton) return c.id;
    return 0;
}

Fl_Widget* FltkDialog::widget(int control) const {
    const FltkControl* c = find(control);
    return c ? c->widget : nullptr;
}

void FltkDialog::control_callback(Fl_Widget*, void* data) {
    auto* binding = static_cast<Binding*>(data);
    binding->dialog->clicked(binding->index);
}

void FltkDialog::clicked(std::size_t index) {
    if (ended_) return;
    FltkControl& c = controls_[index];
    // The group is settled before the command goes out, so the procedure already reads the new
    // choice through checked(). A radio button with a negative number still switches but sends
    // nothing.
    if (c.kind == ControlKind::RadioButton) check_radio(index);
    if (c.id >= 0) host_.deliver(id_, command_message(c.id));
}

// A radio button that is clicked becomes the checked one of its group: the run of radio
// buttons in template order that begins at the nearest one marked as a group start.
void FltkDialog::check_radio(std::size_t index) {
    std::size_t first = index;
    // Stops on the group start, or on the nearest control before the run that is not a radio
    // button. With a marked radio at 1, plain ones at 2 and 3 and a marked one at 4, a click on 3
    // walks back to 1.
    while (first > 0 && controls_[first].kind == ControlKind::RadioButton &&
           !(controls_[first].style & kGroupStart))
        --first;
    for (std::size_t i = first; i < controls_.size(); ++i) {
        FltkControl& c = controls_[i];
        // The first position is exempt because it may be the group start itself or the other
        // control just before the run. In the example above the loop clears 1 to 3 and breaks at
        // 4.
        if (i != first && (c.kind != ControlKind::RadioButton || (c.style & kGroupStart))) break;
        if (c.kind == ControlKind::RadioButton) set_control_checked(c, false);
    }
    // Checked last, so clicking the button that was already chosen leaves it chosen although FLTK
    // has just toggled it off.
    set_control_checked(controls_[index], true);
}

}  // namespace ui::fltk
