// The shared keyboard rules of modal dialogs.
#include "ui/dialog_keys.h"

#include <vector>

#include "ui/message.h"

namespace ui {

namespace {

// Answers where focus and Enter go from a snapshot of the controls, scanning in template order so
// that the first match wins and never choosing a control numbered below 0.
bool reachable(const ControlView& c) { return c.id >= 0 && c.visible && c.enabled; }

bool is_push_button(const ControlView& c) {
    return c.kind == ControlKind::PushButton || c.kind == ControlKind::DefaultButton;
}

}  // namespace

bool is_editable_field(const ControlView& c) {
    return (c.kind == ControlKind::Edit && !(c.style & kReadOnly)) ||
           c.kind == ControlKind::ComboBox;
}

bool is_tab_stop(const ControlView& c) {
    switch (c.kind) {
        case ControlKind::PushButton:
        case ControlKind::DefaultButton:
        case ControlKind::Edit:
        case ControlKind::ComboBox:
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
            return reachable(c);
        default:
            return false;
    }
}

int initial_focus(std::span<const ControlView> controls) {
    for (const ControlView& c : controls)
        if (reachable(c) && is_editable_field(c)) return c.id;
    // A read-only edit field counts here, so a dialog with nothing else to focus still gets a
    // focus.
    for (const ControlView& c : controls)
        if (is_tab_stop(c)) return c.id;
    return 0;
}

int focus_after_losing(std::span<const ControlView> controls, int leaving) {
    std::vector<ControlView> without(controls.begin(), controls.end());
    for (ControlView& c : without)
        if (c.id == leaving) c.enabled = false;
    return next_tab_stop(without, leaving, false);
}

int next_tab_stop(std::span<const ControlView> controls, int focused, bool backwards) {
    // The stops in template order: a radio button that follows another begins no group
    // unless the template says so, and only a group's first button is a stop.
    std::vector<int> stops;
    bool previous_radio = false;
    for (const ControlView& c : controls) {
        bool radio = c.kind == ControlKind::RadioButton;
        bool group_start = !radio || !previous_radio || (c.style & kGroupStart);
        previous_radio = radio;
        if (group_start && is_tab_stop(c)) stops.push_back(c.id);
    }
    if (stops.empty()) return 0;
    // The focus may rest on a control that is no stop (a radio button inside its group):
    // the walk starts from its place in the template.
    std::size_t place = controls.size();
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (controls[i].id == focused && focused != 0) place = i;
    if (place == controls.size()) return backwards ? stops.back() : stops.front();
    auto index_of = [&](int id) {
        for (std::size_t i = 0; i < controls.size(); ++i)
            if (controls[i].id == id) return i;
        return controls.size();
    };
    if (!backwards) {
        for (int id : stops)
            if (index_of(id) > place) return id;
        return stops.front();
    }
    for (auto it = stops.rbegin(); it != stops.rend(); ++it)
        if (index_of(*it) < place) return *it;
    return stops.back();
}

bool selects_text_on_focus(ControlKind kind) {
    return kind == ControlKind::Edit || kind == ControlKind::ComboBox;
}

int enter_command(std::span<const ControlView> controls, int focused) {
    if (focused > 0) {
        for (const ControlView& c : controls)
            if (c.id == focused && is_push_button(c) && reachable(c)) return c.id;
    }
    // Only the kind and number are tested: with the focus on an edit field and a disabled default
    // button 5, the answer is still 5.
    for (const ControlView& c : controls)
        if (c.kind == ControlKind::DefaultButton && c.id >= 0) return c.id;
    return kIdOk;
}

}  // namespace ui
