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

// Turns template entries into FLTK widgets and afterwards reads and changes them through
// FltkControl, whose kind says which widget class the pointer really has. Each function therefore
// tests or switches on the kind before it casts, and a request that does not suit the kind is
// ignored. Texts are Latin-1 on the caller's side and UTF-8 inside FLTK, so they are converted on
// each crossing. Widgets that report nothing get this empty callback, while the clickable ones are
// left for the dialog to wire.
void ignore_callback(Fl_Widget*, void*) {}

// These fields hold bare line feeds inside FLTK and CR LF pairs outside it; control_text and
// set_control_text both ask here, so that a text makes the round trip unchanged.
bool is_multiline_edit(const FltkControl& c) {
    return c.kind == ControlKind::Edit && (c.style & kMultiLine) != 0;
}

// Where a control goes in its dialog's window, in pixels.
struct Place {
    int x, y, w, h;
};

// The font of a control's text: the dialog's, or a fixed one the template asks for.
struct TextFont {
    Fl_Font font;
    int size;
};

TextFont text_font_of(const ControlTemplate& t, const DialogFonts& fonts) {
    if (t.style & kLargeFixedFont) return {fonts.large_fixed, fonts.large_fixed_size};
    if (t.style & kFixedFont) return {fonts.fixed, fonts.fixed_size};
    return {fonts.dialog, fonts.dialog_size};
}

Fl_Widget* make_push_button(const ControlTemplate& t, const Place& at, const std::string& label) {
    Fl_Button* b = t.kind == ControlKind::DefaultButton
                       ? static_cast<Fl_Button*>(new DefaultPushButton(at.x, at.y, at.w, at.h))
                       : new Fl_Button(at.x, at.y, at.w, at.h);
    b->copy_label(label.c_str());
    return b;
}

Fl_Widget* make_edit(const ControlTemplate& t, const Place& at, const TextFont& text) {
    Fl_Input* input = (t.style & kMultiLine) ? new Fl_Multiline_Input(at.x, at.y, at.w, at.h)
                                             : new Fl_Input(at.x, at.y, at.w, at.h);
    input->textfont(text.font);
    input->textsize(text.size);
    input->box((t.style & kBorder) ? FL_DOWN_BOX : FL_FLAT_BOX);
    if (t.style & kReadOnly) {
        input->readonly(1);
        input->color(FL_BACKGROUND_COLOR);
        // FLTK marks the place of a read-only field's cursor with a caret, which reads as a
        // stray character in these small fields; selecting and copying still work.
        input->cursor_color(FL_BACKGROUND_COLOR);
    }
    input->when(FL_WHEN_NEVER);
    input->value(latin1_to_utf8(t.text ? t.text : "").c_str());
    return input;
}

Fl_Widget* make_static(const ControlTemplate& t, const Place& at, const std::string& label) {
    auto* s = new StaticText(at.x, at.y, at.w, at.h);
    s->box((t.style & kBorder) ? FL_THIN_DOWN_BOX : FL_FLAT_BOX);
    Fl_Align align = FL_ALIGN_TOP_LEFT;
    if (t.style & kCentered) align = FL_ALIGN_TOP;
    if (t.style & kRightAligned) align = FL_ALIGN_TOP_RIGHT;
    s->align(align | FL_ALIGN_INSIDE | FL_ALIGN_WRAP | FL_ALIGN_CLIP);
    s->copy_label(label.c_str());
    return s;
}

Fl_Widget* make_group_box(const Place& at, const std::string& label) {
    auto* g = new GroupFrame(at.x, at.y, at.w, at.h);
    g->copy_label(label.c_str());
    return g;
}

Fl_Widget* make_choice_button(const ControlTemplate& t, const Place& at, const DialogFonts& fonts,
                              const std::string& label) {
    // Both toggle on a click; the dialog keeps a radio group exclusive itself, since FLTK
    // would make every radio button of a window one group.
    auto* b =
        new ChoiceButton(at.x, at.y, at.w, at.h, t.kind == ControlKind::RadioButton, fonts.px(13));
    b->copy_label(label.c_str());
    return b;
}

Fl_Widget* make_combo_box(const ControlTemplate& t, const Place& at, const DialogFonts& fonts,
                          const TextFont& text) {
    // The template's height includes the dropped-down list; the closed box is as tall as an
    // edit field for the font.
    fl_font(fonts.dialog, fonts.dialog_size);
    int closed = std::min(at.h, fl_height() + fonts.px(8));
    auto* combo = new Fl_Input_Choice(at.x, at.y, at.w, closed);
    combo->textfont(text.font);
    combo->textsize(text.size);
    combo->menubutton()->textfont(text.font);
    combo->menubutton()->textsize(text.size);
    combo->input()->when(FL_WHEN_NEVER);
    combo->input()->callback(ignore_callback);
    combo->when(FL_WHEN_NEVER);
    combo->value(latin1_to_utf8(t.text ? t.text : "").c_str());
    return combo;
}

Fl_Widget* make_progress(const Place& at) {
    auto* p = new Fl_Progress(at.x, at.y, at.w, at.h);
    p->minimum(0);
    p->maximum(100);
    p->value(0);
    p->color(FL_WHITE);
    p->selection_color(fl_rgb_color(0, 0, 128));
    p->box(FL_THIN_DOWN_BOX);
    return p;
}

Fl_Widget* make_widget_of_kind(const ControlTemplate& t, const Place& at, const DialogFonts& fonts,
                               const TextFont& text) {
    const std::string label = label_text(t.text ? t.text : "");
    switch (t.kind) {
        case ControlKind::PushButton:
        case ControlKind::DefaultButton:
            return make_push_button(t, at, label);
        case ControlKind::Edit:
            return make_edit(t, at, text);
        case ControlKind::Static:
            return make_static(t, at, label);
        case ControlKind::GroupBox:
            return make_group_box(at, label);
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
            return make_choice_button(t, at, fonts, label);
        case ControlKind::ComboBox:
            return make_combo_box(t, at, fonts, text);
        case ControlKind::Progress:
            return make_progress(at);
        case ControlKind::Icon:
            return new IconView(at.x, at.y, fonts.px(kIconSize), fonts.px(kIconSize));
        case ControlKind::Canvas:
            return new CanvasView(at.x, at.y, at.w, at.h, fonts.base_x, fonts.base_y, fonts.scale);
    }
    return nullptr;
}

}  // namespace

Fl_Widget* make_control_widget(const ControlTemplate& t, const DialogFonts& fonts, int origin_x,
                               int origin_y) {
    const Place at{origin_x + fonts.x(t.x), origin_y + fonts.y(t.y), std::max(1, fonts.x(t.w)),
                   std::max(1, fonts.y(t.h))};
    const TextFont text = text_font_of(t, fonts);
    Fl_Widget* widget = make_widget_of_kind(t, at, fonts, text);
    widget->labelfont(text.font);
    widget->labelsize(text.size);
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
            // The length comes from the field and not from a terminator, so a zero byte in the
            // text does not cut it short.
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
            // Copies one '@' of each pair and steps over the other: "a@@b" gives "a@b", and four
            // in a row give two.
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
        // These kinds show no text of their own, so the call leaves them unchanged.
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
    // Other kinds answer false before the cast, since their widgets need not be an Fl_Button.
    if (c.kind != ControlKind::CheckBox && c.kind != ControlKind::RadioButton) return false;
    return static_cast<Fl_Button*>(c.widget)->value() != 0;
}

void set_control_checked(FltkControl& c, bool on) {
    if (c.kind != ControlKind::CheckBox && c.kind != ControlKind::RadioButton) return;
    // Setting the value in FLTK does not run the callback, so a change made by the program sends
    // no command to the procedure.
    static_cast<Fl_Button*>(c.widget)->value(on ? 1 : 0);
}

void add_control_item(FltkControl& c, std::string_view text) {
    if (c.kind != ControlKind::ComboBox) return;
    c.items.emplace_back(text);
    // The order is by byte value, not by language: "Zulu" comes before "alpha", and accented
    // Latin-1 letters come after both.
    if (c.style & kSorted) std::sort(c.items.begin(), c.items.end());
    Fl_Menu_Button* menu = static_cast<Fl_Input_Choice*>(c.widget)->menubutton();
    // A sorted item can land anywhere in the list, so the menu is rebuilt from `items` each time.
    // FLTK's add() gives characters such as '/' a meaning of their own, which is why each text
    // passes through menu_text.
    menu->clear();
    for (const std::string& item : c.items) menu->add(menu_text(item).c_str(), 0, nullptr);
}

void set_control_progress(FltkControl& c, int value, int maximum) {
    if (c.kind != ControlKind::Progress) return;
    auto* p = static_cast<Fl_Progress*>(c.widget);
    // A maximum of zero or less becomes 1, which keeps the clamp's bounds in order and the bar's
    // range from being empty. Value 5 of maximum 0 shows a full bar; value -3 of maximum 50 shows
    // an empty one.
    int top = maximum > 0 ? maximum : 1;
    p->maximum(static_cast<float>(top));
    p->value(static_cast<float>(std::clamp(value, 0, top)));
}

void set_control_drawing(FltkControl& c, const Drawing& drawing) {
    if (c.kind != ControlKind::Canvas) return;
    static_cast<CanvasView*>(c.widget)->set_drawing(drawing);
}

// FLTK gives the keyboard to the edit field within a combo box; FltkDialog::focus makes the way
// back by asking which control the focused widget lies inside.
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
