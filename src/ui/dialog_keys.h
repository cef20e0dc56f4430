// The keyboard rules of a modal dialog that both desktop platforms' dialog managers follow,
// written once for every host: where the focus goes when a dialog opens and on Tab, which
// fields then have their text selected, and what the Enter key does. Hosts describe their
// controls as they stand (visible, enabled) and act on the answer; nothing here touches a
// window.
#pragma once

#include <span>

#include "ui/templates.h"

namespace ui {

// One control as it stands now, in template (tab) order.
struct ControlView {
    int id = -1;
    ControlKind kind = ControlKind::Static;
    unsigned style = 0;  // the template's, for the read-only flag
    bool visible = true;
    bool enabled = true;
};

// A field the operator types into: an edit field that is not read-only, or a combo box.
bool is_editable_field(const ControlView& c);
// A control that takes the focus with Tab: a button, box, field or list that can be reached.
bool is_tab_stop(const ControlView& c);

// The control that has the focus when a dialog opens and its procedure has put it nowhere:
// the first enabled, visible, editable field, else the first tab stop, else 0 (none).
int initial_focus(std::span<const ControlView> controls);

// The control that Tab (or Shift+Tab, `backwards`) moves the focus to from `focused` (0:
// none): the next (previous) tab stop in template order, round the end of the dialog; of a
// group of radio buttons only the first is a stop. 0 when the dialog has no tab stop.
int next_tab_stop(std::span<const ControlView> controls, int focused, bool backwards);

// Where the focus goes when the control `leaving` that has it is disabled or hidden: the next
// tab stop after it, as Tab would move it, so that Tab, Enter and Escape keep working; 0 when
// the dialog has no other stop (the dialog itself then takes the keyboard).
int focus_after_losing(std::span<const ControlView> controls, int leaving);

// A field whose whole text is selected when the dialog gives it the focus (when it opens, on
// Tab and Shift+Tab, or when the procedure moves the focus there), so that typing replaces
// what it shows; a mouse click instead puts the caret where it points. Edit fields (read-only
// ones too, for copying) and the edit field of a combo box.
bool selects_text_on_focus(ControlKind kind);

// The command that Enter gives, with the focus on `focused` (0: none): the focused push button
// when one has the focus, as its own click; otherwise the default button, hidden or not, whose
// procedure then routes by focus; without a default button, command 1.
int enter_command(std::span<const ControlView> controls, int focused);

}  // namespace ui
