// Drawing of the dialog widgets that FLTK draws differently.
#include "ui/fltk/fltk_widgets.h"

#include <FL/Fl.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>

#include "ui/fltk/latin1_text.h"
#include "ui/fltk/program_icon.h"

namespace ui::fltk {

// Paints a dialog's widgets by hand with FLTK's drawing calls. FLTK calls each draw() when a
// widget is damaged, and each one works from the widget's current rectangle, label, colours and
// active state. Clip regions and the line style are global to the drawing context, so every clip
// pushed here is popped and every line style is set back to 0 before the method ends. CanvasView
// alone keeps content of its own: set_drawing() stores it and asks for a repaint, and draw()
// paints it later.
void StaticText::draw() {
    draw_box();
    if (!label()) return;
    fl_font(labelfont(), labelsize());
    fl_color(active_r() ? labelcolor() : fl_inactive(labelcolor()));
    int inset = box() == FL_NO_BOX || box() == FL_FLAT_BOX ? 0 : 2;
    fl_push_clip(x(), y(), w(), h());
    fl_draw(label(), x() + inset, y() + inset, w() - 2 * inset, h() - 2 * inset, align(), nullptr,
            1);
    fl_pop_clip();
}

// The frame goes on after the base class has drawn, since the button's own box would otherwise
// paint over it.
void DefaultPushButton::draw() {
    Fl_Button::draw();
    fl_color(active_r() ? FL_BLACK : fl_inactive(FL_BLACK));
    fl_rect(x(), y(), w(), h());
}

// A `side` of zero or less falls back to 13. The toggle type makes FLTK flip value() on a click
// for radio buttons too; nothing here unchecks the others of a group.
ChoiceButton::ChoiceButton(int x, int y, int w, int h, bool radio, int side)
    : Fl_Button(x, y, w, h), radio_(radio), side_(side > 0 ? side : 13) {
    type(FL_TOGGLE_BUTTON);
}

void ChoiceButton::draw() {
    const int kSide = side_;
    // The marks are drawn for a 13-pixel box and scaled with it.
    auto at = [&](int pixels) { return pixels * kSide / 13; };
    draw_box(FL_FLAT_BOX, color());
    int bx = x();
    // Centres the mark on the widget's height; the label is centred the same way by its alignment.
    int by = y() + (h() - kSide) / 2;
    bool on = active_r();
    Fl_Color face = on ? FL_WHITE : FL_BACKGROUND_COLOR;
    Fl_Color mark = on ? FL_BLACK : fl_inactive(FL_BLACK);
    if (radio_) {
        fl_color(face);
        fl_pie(bx, by, kSide, kSide, 0, 360);
        fl_color(FL_DARK3);
        // The dark arc covers the upper left half and the light one the lower right, which makes
        // the circle look sunken.
        fl_arc(bx, by, kSide, kSide, 45, 225);
        fl_color(FL_LIGHT2);
        fl_arc(bx, by, kSide, kSide, 225, 405);
        if (value()) {
            fl_color(mark);
            // The dot is inset equally on all sides: with a side of 20, at(4) is 80 / 13 = 6, so
            // it is 20 - 12 = 8 pixels across.
            fl_pie(bx + at(4), by + at(4), kSide - 2 * at(4), kSide - 2 * at(4), 0, 360);
        }
    } else {
        fl_color(face);
        fl_rectf(bx, by, kSide, kSide);
        draw_box(FL_DOWN_FRAME, bx, by, kSide, kSide, face);
        if (value()) {
            fl_color(mark);
            // At least two pixels, as at(2) falls to 1 or 0 for sides below 13.
            fl_line_style(FL_SOLID, std::max(2, at(2)));
            fl_line(bx + at(3), by + at(6), bx + at(5), by + at(9), bx + at(10), by + at(3));
            fl_line_style(0);
        }
    }
    if (!label()) return;
    int tx = bx + kSide + at(4);
    fl_font(labelfont(), labelsize());
    fl_color(on ? labelcolor() : fl_inactive(labelcolor()));
    fl_push_clip(tx, y(), x() + w() - tx, h());
    fl_draw(label(), tx, y(), x() + w() - tx, h(), FL_ALIGN_LEFT | FL_ALIGN_INSIDE, nullptr, 0);
    fl_pop_clip();
    if (Fl::focus() == this && Fl::visible_focus()) {
        int text_w = 0, text_h = 0;
        fl_measure(label(), text_w, text_h, 0);
        // The focus box lies one pixel outside the text, and its width is cut where a long label
        // meets the widget's right edge.
        draw_focus(FL_NO_BOX, tx - 1, y() + (h() - text_h) / 2 - 1,
                   std::min(text_w + 2, x() + w() - tx + 1), text_h + 2);
    }
}

void GroupFrame::draw() {
    fl_font(labelfont(), labelsize());
    // The frame's top edge runs through the middle of the caption: with a font height of 16 it
    // lies 8 pixels below y().
    int line = y() + fl_height() / 2;
    draw_box(FL_ENGRAVED_FRAME, x(), line, w(), h() - (line - y()), color());
    if (!label() || !*label()) return;
    int text_w = 0, text_h = 0;
    fl_measure(label(), text_w, text_h, 0);
    int text_x = x() + 6;
    fl_color(color());
    // Wipes the frame behind the caption with two pixels to spare on each side. The limit of w() -
    // 8 keeps 4 pixels of the edge at both ends, however long the caption is.
    fl_rectf(text_x - 2, y(), std::min(text_w + 4, w() - 8), fl_height());
    fl_color(active_r() ? labelcolor() : fl_inactive(labelcolor()));
    fl_push_clip(x(), y(), w(), h());
    fl_draw(label(), text_x, y() + fl_height() - fl_descent());
    fl_pop_clip();
}

// A scaled copy is made only when the size differs from the icon's own; otherwise scaled_ stays
// null and draw() uses the shared image.
IconView::IconView(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) {
    if (w != kIconSize || h != kIconSize) scaled_ = program_icon().copy(w, h);
}

// Frees only the widget's own copy; the shared program icon is not its to delete.
IconView::~IconView() { delete scaled_; }

void IconView::draw() {
    if (scaled_)
        scaled_->draw(x(), y());
    else
        program_icon().draw(x(), y());
}

void CanvasView::set_drawing(const Drawing& drawing) {
    drawing_ = drawing;
    redraw();
}

void CanvasView::draw() {
    // Four units across make base_x_ pixels: with a base of 6, 10 units are 10 * 6 / 4 = 15 pixels
    // from the left edge.
    auto px = [&](float units) { return x() + static_cast<int>(std::lround(units * base_x_ / 4)); };
    auto py = [&](float units) { return y() + static_cast<int>(std::lround(units * base_y_ / 8)); };
    auto colour = [](const Colour& c) { return fl_rgb_color(c.r, c.g, c.b); };
    fl_push_clip(x(), y(), w(), h());
    fl_color(colour(drawing_.background));
    fl_rectf(x(), y(), w(), h());
    for (const Polyline& line : drawing_.lines) {
        // A line needs two points; shorter ones are passed over.
        if (line.points.size() < 2) continue;
        fl_color(colour(line.colour));
        int width = static_cast<int>(std::lround(line.width * scale_));
        // Thin lines would round to 0 at a small scale, so the width is held at one pixel or more.
        fl_line_style(FL_SOLID | FL_CAP_FLAT | FL_JOIN_ROUND, std::max(1, width));
        fl_begin_line();
        for (const Point& p : line.points) fl_vertex(px(p.x), py(p.y));
        fl_end_line();
    }
    fl_line_style(0);
    fl_font(labelfont(), labelsize());
    for (const Label& label : drawing_.labels) {
        std::string text = latin1_to_utf8(label.text);
        int width = static_cast<int>(std::lround(fl_width(text.c_str())));
        int left = px(label.at.x);
        if (label.align == TextAlign::kCentre) left -= width / 2;
        if (label.align == TextAlign::kRight) left -= width;
        fl_color(colour(label.colour));
        // The y coordinate is the text's baseline. This form of fl_draw takes '@' literally, so
        // the text is only converted, not doubled as label_text() does.
        fl_draw(text.c_str(), left, py(label.at.y));
    }
    fl_pop_clip();
}

}  // namespace ui::fltk
