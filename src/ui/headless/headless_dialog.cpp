// The control records of a headless dialog: texts, states and timers, as a dialog procedure
// sets them and a test or an operator script reads them. Built from the dialog's template.
#include <algorithm>

#include "ui/headless/headless_host.h"

namespace ui::headless {

// Keeps a dialog's controls as plain records, filled from the template and then read and changed
// by id. Setters given an unknown id do nothing, and getters answer with an empty text or false.
// Changes of text, progress and drawing are reported to the host's control observer once the
// record is up to date. Timers are only noted here, for the host to fire. Ending a dialog marks it
// and leaves the record in place until the host removes it.
HeadlessDialog::HeadlessDialog(HeadlessHost& host, WindowId id, const DialogTemplate* tpl,
                               DialogProc proc)
    : host_(host), id_(id), tpl_(tpl), proc_(proc) {
    // Windows without a template, such as the main window, have no controls but still take
    // messages and timers.
    if (!tpl_) return;
    for (const ControlTemplate& c : tpl_->controls) {
        ControlState s;
        s.id = c.id;
        s.kind = c.kind;
        s.text = c.text ? c.text : "";
        s.enabled = (c.style & kDisabled) == 0;
        s.visible = (c.style & kHidden) == 0;
        // The style stays as the template gave it; later calls change only `enabled` and
        // `visible`.
        s.style = c.style;
        controls_.push_back(std::move(s));
    }
}

Host& HeadlessDialog::host() { return host_; }

// A snapshot in template order, which the focus and Enter rules work on; changes made afterwards
// do not show in it.
std::vector<ControlView> HeadlessDialog::views() const {
    std::vector<ControlView> out;
    out.reserve(controls_.size());
    for (const ControlState& c : controls_)
        out.push_back(ControlView{c.id, c.kind, c.style, c.visible, c.enabled});
    return out;
}

// Negative ids match nothing, even when a control carries one. When several controls share an id,
// the first in the template is found.
ControlState* HeadlessDialog::find(int id) {
    if (id < 0) return nullptr;
    for (ControlState& c : controls_)
        if (c.id == id) return &c;
    return nullptr;
}

const ControlState* HeadlessDialog::control(int id) const {
    return const_cast<HeadlessDialog*>(this)->find(id);
}

std::string HeadlessDialog::text(int control) const {
    const ControlState* c = this->control(control);
    return c ? c->text : std::string();
}

void HeadlessDialog::set_text(int control, std::string_view text) {
    ControlState* c = find(control);
    if (!c) return;
    // A focused field whose whole text is selected (the operator has typed nothing since the
    // dialog gave it the focus) keeps the new text selected: typing still replaces what it
    // shows, also when an answer arrived in between. Otherwise the caret goes to the start,
    // as the platform's edit control puts it.
    bool whole = focus_ == control && selects_text_on_focus(c->kind) &&
                 std::min(c->selection_start, c->caret) == 0 &&
                 std::max(c->selection_start, c->caret) == c->text.size();
    c->text = std::string(text);
    c->selection_start = 0;
    c->caret = whole ? c->text.size() : 0;
    if (host_.control_observer_) host_.control_observer_(*this, control);
}

std::string HeadlessDialog::selected_text(int control) const {
    const ControlState* c = this->control(control);
    if (!c) return {};
    // The caret may lie before the selection's start: in "hello" a start of 4 and a caret of 1
    // give "ell". The check below also keeps substr() from throwing when the start lies past the
    // end.
    std::size_t from = std::min(c->selection_start, c->caret);
    std::size_t to = std::min(std::max(c->selection_start, c->caret), c->text.size());
    return from < to ? c->text.substr(from, to - from) : std::string();
}

// The focus moves even when no control has this id, which is how 0 clears it. The procedure gets
// no message about the change.
void HeadlessDialog::focus_by_navigation(int control) {
    focus_ = control;
    ControlState* c = find(control);
    if (!c || !selects_text_on_focus(c->kind)) return;
    c->selection_start = 0;
    c->caret = c->text.size();
}

bool HeadlessDialog::enabled(int control) const {
    const ControlState* c = this->control(control);
    return c && c->enabled;
}

void HeadlessDialog::set_enabled(int control, bool on) {
    ControlState* c = find(control);
    if (!c) return;
    // The focus moves on while the control still counts as enabled, so the snapshot shows the
    // state before the loss; set_visible() keeps the same order.
    if (!on && focus_ == control && control > 0)
        focus_by_navigation(focus_after_losing(views(), control));
    c->enabled = on;
}

bool HeadlessDialog::checked(int control) const {
    const ControlState* c = this->control(control);
    return c && c->checked;
}

void HeadlessDialog::set_checked(int control, bool on) {
    if (ControlState* c = find(control)) c->checked = on;
}

bool HeadlessDialog::visible(int control) const {
    const ControlState* c = this->control(control);
    return c && c->visible;
}

void HeadlessDialog::set_visible(int control, bool on) {
    ControlState* c = find(control);
    if (!c) return;
    if (!on && focus_ == control && control > 0)
        focus_by_navigation(focus_after_losing(views(), control));
    c->visible = on;
}

// An unknown id leaves the focus where it was. Whether the control is enabled or visible is not
// checked here.
void HeadlessDialog::set_focus(int control) {
    // 0 takes the focus from every control, as the platform's SetFocus(NULL) does.
    if (control == 0 || find(control)) focus_by_navigation(control);
}

void HeadlessDialog::add_item(int control, std::string_view text) {
    ControlState* c = find(control);
    if (!c) return;
    c->items.emplace_back(text);
    // Sorts by byte value after each addition, so "Zoo" comes before "apple" and item positions
    // may shift.
    if (c->style & kSorted) std::sort(c->items.begin(), c->items.end());
}

void HeadlessDialog::set_progress(int control, int value, int maximum) {
    if (ControlState* c = find(control)) {
        // The maximum is at least 1, which keeps the clamp's bounds in order: a value of 7 with a
        // maximum of 0 is stored as 1 of 1.
        c->progress_max = maximum > 0 ? maximum : 1;
        c->progress = std::clamp(value, 0, c->progress_max);
        if (host_.control_observer_) host_.control_observer_(*this, control);
    }
}

void HeadlessDialog::draw(int control, const Drawing& drawing) {
    ControlState* c = find(control);
    if (!c || c->kind != ControlKind::Canvas) return;
    c->drawing = drawing;
    // Counts each drawing handed over, also one equal to the last.
    ++c->draw_count;
    if (host_.control_observer_) host_.control_observer_(*this, control);
}

// Setting a timer that already runs replaces it and starts its period afresh: 250 ms set at 1000
// is due at 1250.
void HeadlessDialog::set_timer(int timer, unsigned ms) {
    timers_[timer] = Timer{ms, host_.now_ms() + ms};
}

void HeadlessDialog::kill_timer(int timer) { timers_.erase(timer); }

void HeadlessDialog::post(Message message) { host_.post(id_, std::move(message)); }

void HeadlessDialog::end(int result) {
    // The first result stands; later calls change nothing. The mark is set before the owned
    // windows are ended, so a call coming back from one of their procedures stops here.
    if (ended_) return;
    ended_ = true;
    result_ = result;
    timers_.clear();
    host_.end_owned(id_);
}

// The first default button in template order, or 0 when there is none.
int HeadlessDialog::default_button() const {
    for (const ControlState& c : controls_)
        if (c.kind == ControlKind::DefaultButton) return c.id;
    return 0;
}

}  // namespace ui::headless
