// The shared keyboard rules of modal dialogs.
#include "ui/dialog_keys.h"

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
