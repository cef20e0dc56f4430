// Widgets for the control kinds of the dialog templates.
#include "ui/fltk/fltk_controls.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Input_Choice.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Multiline_Input.H>
#include <FL/Fl_Progress.H>
#include <FL/fl_draw.H>

#include <algorithm>

#include "ui/fltk/fltk_widgets.h"
#include "ui/fltk/latin1_text.h"
#include "ui/fltk/program_icon.h"

namespace ui::fltk {

namespace {

void ignore_callback(Fl_Widget*, void*) {}

bool is_multiline_edit(const FltkControl& c) {
    return c.kind == ControlKind::Edit && (c.style & kMultiLine) != 0;
}

}  // namespace

Fl_Widget* make_control_widget(const ControlTemplate& t, const DialogFonts& fonts, int origin_x,
                               int origin_y) {
    int x = origin_x + fonts.x(t.x);
    int y = origin_y + fonts.y(t.y);
    int w = std::max(1, fonts.x(t.w));
    int h = std::max(1, fonts.y(t.h));
    Fl_Font text_font = fonts.dialog;
    int text_size = fonts.dialog_size;
    if (t.style & kLargeFixedFont) {
        text_font = fonts.large_fixed;
        text_size = fonts.large_fixed_size;
    } else if (t.style & kFixedFont) {
        text_font = fonts.fixed;
        text_size = fonts.fixed_size;
    }
    std::string label = label_text(t.text ? t.text : "");

    Fl_Widget* widget = nullptr;
    switch (t.kind) {
        case ControlKind::PushButton:
        case ControlKind::DefaultButton: {
            Fl_Button* b = t.kind == ControlKind::DefaultButton
                               ? static_cast<Fl_Button*>(new DefaultPushButton(x, y, w, h))
                               : new Fl_Button(x, y, w, h);
            b->copy_label(label.c_str());
            widget = b;
            break;
        }
        case ControlKind::Edit: {
            Fl_Input* input = (t.style & kMultiLine) ? new Fl_Multiline_Input(x, y, w, h)
                                                     : new Fl_Input(x, y, w, h);
            input->textfont(text_font);
            input->textsize(text_size);
            input->box((t.style & kBorder) ? FL_DOWN_BOX : FL_FLAT_BOX);
            if (t.style & kReadOnly) {
                input->readonly(1);
                input->color(FL_BACKGROUND_COLOR);
                // FLTK marks the place of a read-only field's cursor with a caret, which reads
                // as a stray character in these small fields; selecting and copying still work.
                input->cursor_color(FL_BACKGROUND_COLOR);
            }
            input->when(FL_WHEN_NEVER);
            input->value(latin1_to_utf8(t.text ? t.text : "").c_str());
            widget = input;
            break;
        }
        case ControlKind::Static: {
            auto* s = new StaticText(x, y, w, h);
            s->box((t.style & kBorder) ? FL_THIN_DOWN_BOX : FL_FLAT_BOX);
            Fl_Align align = FL_ALIGN_TOP_LEFT;
            if (t.style & kCentered) align = FL_ALIGN_TOP;
            if (t.style & kRightAligned) align = FL_ALIGN_TOP_RIGHT;
            s->align(align | FL_ALIGN_INSIDE | FL_ALIGN_WRAP | FL_ALIGN_CLIP);
            s->copy_label(label.c_str());
            widget = s;
            break;
        }
        case ControlKind::GroupBox: {
            auto* g = new GroupFrame(x, y, w, h);
            g->copy_label(label.c_str());
            widget = g;
            break;
        }
        case ControlKind::CheckBox:
        case ControlKind::RadioButton: {
            // Both toggle on a click; the dialog keeps a radio group exclusive itself, since
            // FLTK would make every radio button of a window one group.
            auto* b =
                new ChoiceButton(x, y, w, h, t.kind == ControlKind::RadioButton, fonts.px(13));
            b->copy_label(label.c_str());
            widget = b;
            break;
        }
        case ControlKind::ComboBox: {
            // The template's height includes the dropped-down list; the closed box is as tall
            // as an edit field for the font.
            fl_font(fonts.dialog, fonts.dialog_size);
            int closed = std::min(h, fl_height() + fonts.px(8));
            auto* combo = new Fl_Input_Choice(x, y, w, closed);
            combo->textfont(text_font);
            combo->textsize(text_size);
            combo->menubutton()->textfont(text_font);
            combo->menubutton()->textsize(text_size);
            combo->input()->when(FL_WHEN_NEVER);
            combo->input()->callback(ignore_callback);
            combo->when(FL_WHEN_NEVER);
            combo->value(latin1_to_utf8(t.text ? t.text : "").c_str());
            widget = combo;
            break;
        }
        case ControlKind::Progress: {
            auto* p = new Fl_Progress(x, y, w, h);
            p->minimum(0);
            p->maximum(100);
            p->value(0);
            p->color(FL_WHITE);
            p->selection_color(fl_rgb_color(0, 0, 128));
            p->box(FL_THIN_DOWN_BOX);
            widget = p;
            break;
        }
        case ControlKind::Icon:
            widget = new IconView(x, y, fonts.px(kIconSize), fonts.px(kIconSize));
            break;
        case ControlKind::Canvas:
            widget = new CanvasView(x, y, w, h, fonts.base_x, fonts.base_y, fonts.scale);
            break;
    }
    widget->labelfont(text_font);
    widget->labelsize(text_size);
    if (t.kind != ControlKind::PushButton && t.kind != ControlKind::DefaultButton &&
        t.kind != ControlKind::CheckBox && t.kind != ControlKind::RadioButton)
        widget->callback(ignore_callback);
    if (t.style & kHidden) widget->hide();
    if (t.style & kDisabled) widget->deactivate();
    return widget;
}

std::string control_text(const FltkControl& c) {
    switch (c.kind) {
        case ControlKind::Edit: {
            const char* v = static_cast<Fl_Input*>(c.widget)->value();
            int n = static_cast<Fl_Input*>(c.widget)->size();
            std::string text = utf8_to_latin1(std::string_view(v ? v : "", v ? n : 0));
            return is_multiline_edit(c) ? lf_to_crlf(text) : text;
        }
        case ControlKind::ComboBox: {
            const char* v = static_cast<Fl_Input_Choice*>(c.widget)->value();
            return utf8_to_latin1(v ? v : "");
        }
        default: {
            // Labels keep their doubled '@' internally; give the text back as it was set.
            const char* l = c.widget->label();
            std::string utf8;
            for (const char* p = l ? l : ""; *p; ++p) {
                utf8.push_back(*p);
                if (*p == '@' && p[1] == '@') ++p;
            }
            return utf8_to_latin1(utf8);
        }
    }
}

void set_control_text(FltkControl& c, std::string_view text) {
    switch (c.kind) {
        case ControlKind::Edit: {
            auto* input = static_cast<Fl_Input*>(c.widget);
            std::string utf8 = latin1_to_utf8(is_multiline_edit(c) ? crlf_to_lf(text) : text);
            input->value(utf8.data(), static_cast<int>(utf8.size()));
            break;
        }
        case ControlKind::ComboBox:
            static_cast<Fl_Input_Choice*>(c.widget)->value(latin1_to_utf8(text).c_str());
            break;
        case ControlKind::Progress:
        case ControlKind::Icon:
        case ControlKind::Canvas:
            break;
        default: {
            c.widget->copy_label(label_text(text).c_str());
            // A label change can shrink the text: repaint what lies behind it as well.
            if (c.widget->parent())
                c.widget->parent()->damage(FL_DAMAGE_ALL, c.widget->x(), c.widget->y(),
                                           c.widget->w(), c.widget->h());
            c.widget->redraw();
            break;
        }
    }
}

bool control_checked(const FltkControl& c) {
    if (c.kind != ControlKind::CheckBox && c.kind != ControlKind::RadioButton) return false;
    return static_cast<Fl_Button*>(c.widget)->value() != 0;
}

void set_control_checked(FltkControl& c, bool on) {
    if (c.kind != ControlKind::CheckBox && c.kind != ControlKind::RadioButton) return;
    static_cast<Fl_Button*>(c.widget)->value(on ? 1 : 0);
}

void add_control_item(FltkControl& c, std::string_view text) {
    if (c.kind != ControlKind::ComboBox) return;
    c.items.emplace_back(text);
    if (c.style & kSorted) std::sort(c.items.begin(), c.items.end());
    Fl_Menu_Button* menu = static_cast<Fl_Input_Choice*>(c.widget)->menubutton();
    menu->clear();
    for (const std::string& item : c.items) menu->add(menu_text(item).c_str(), 0, nullptr);
}

void set_control_progress(FltkControl& c, int value, int maximum) {
    if (c.kind != ControlKind::Progress) return;
    auto* p = static_cast<Fl_Progress*>(c.widget);
    int top = maximum > 0 ? maximum : 1;
    p->maximum(static_cast<float>(top));
    p->value(static_cast<float>(std::clamp(value, 0, top)));
}

void set_control_drawing(FltkControl& c, const Drawing& drawing) {
    if (c.kind != ControlKind::Canvas) return;
    static_cast<CanvasView*>(c.widget)->set_drawing(drawing);
}

Fl_Widget* focus_widget(const FltkControl& c) {
    if (c.kind == ControlKind::ComboBox) return static_cast<Fl_Input_Choice*>(c.widget)->input();
    return c.widget;
}

namespace {

Fl_Input_* text_input(const FltkControl& c) {
    if (c.kind == ControlKind::Edit) return static_cast<Fl_Input_*>(c.widget);
    if (c.kind == ControlKind::ComboBox) return static_cast<Fl_Input_Choice*>(c.widget)->input();
    return nullptr;
}

}  // namespace

void select_whole_text(FltkControl& c) {
    if (Fl_Input_* input = text_input(c)) input->position(input->size(), 0);
}

bool whole_text_selected(const FltkControl& c) {
    const Fl_Input_* input = text_input(c);
    if (!input) return false;
    return std::min(input->position(), input->mark()) == 0 &&
           std::max(input->position(), input->mark()) == input->size();
}

}  // namespace ui::fltk
