// The widgets of dialog controls: one widget per template entry, placed at its dialog-unit
// position, and the reading and writing of their state in the program's Latin-1 texts. The
// dialog (fltk_dialog.h) owns the controls and wires their callbacks; this file knows widgets
// only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ui/drawing.h"
#include "ui/fltk/fltk_fonts.h"
#include "ui/templates.h"

class Fl_Widget;

namespace ui::fltk {

struct FltkControl {
    int id = -1;
    ControlKind kind = ControlKind::Static;
    unsigned style = 0;
    Fl_Widget* widget = nullptr;     // owned by the dialog's window or panel group
    std::vector<std::string> items;  // combo box list in Latin-1, in list order
};

// Creates the widget of `control` in the current FLTK group, at its template position shifted
// by (origin_x, origin_y) pixels.
Fl_Widget* make_control_widget(const ControlTemplate& control, const DialogFonts& fonts,
                               int origin_x, int origin_y);

std::string control_text(const FltkControl& control);
void set_control_text(FltkControl& control, std::string_view text);
bool control_checked(const FltkControl& control);
void set_control_checked(FltkControl& control, bool on);
void add_control_item(FltkControl& control, std::string_view text);
void set_control_progress(FltkControl& control, int value, int maximum);
void set_control_drawing(FltkControl& control, const Drawing& drawing);

// The widget that holds the keyboard focus for the control (a combo box's edit field).
Fl_Widget* focus_widget(const FltkControl& control);

// The whole text of an edit field (or a combo box's edit field) selected, the caret at its
// end; and whether it is (an empty field counts as wholly selected). False, and nothing done,
// for the other kinds.
void select_whole_text(FltkControl& control);
bool whole_text_selected(const FltkControl& control);

}  // namespace ui::fltk
