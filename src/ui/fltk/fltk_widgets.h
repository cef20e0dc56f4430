// The widgets that FLTK does not draw the way a dialog does: static text without margins, the
// framed default button, check boxes and radio buttons at the dialog's size, the group box
// frame, the program icon and the canvas that paints a procedure's drawing. Drawing only;
// fltk_controls.h places them and reads their state.
#pragma once

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Widget.H>

#include "ui/drawing.h"

namespace ui::fltk {

// Static text from the top left corner of its rectangle, wrapped at blanks, clipped to the
// rectangle, with no inner margin.
class StaticText final : public Fl_Box {
public:
    StaticText(int x, int y, int w, int h) : Fl_Box(x, y, w, h) {}
    void draw() override;
};

// The push button that Enter activates: a plain button inside a thin black frame.
class DefaultPushButton final : public Fl_Button {
public:
    DefaultPushButton(int x, int y, int w, int h) : Fl_Button(x, y, w, h) {}
    void draw() override;
};

// A check box or radio button: a white square or circle of `side` pixels (13 on a 96-dpi
// screen) with a sunken edge, a tick or a dot when checked, and the text to its right. (FLTK's
// own round light is a few pixels across at the dialog font's size.) It toggles on a click.
class ChoiceButton final : public Fl_Button {
public:
    ChoiceButton(int x, int y, int w, int h, bool radio, int side);
    void draw() override;

private:
    bool radio_;
    int side_;
};

// A group box: an engraved frame whose caption interrupts its top edge.
class GroupFrame final : public Fl_Widget {
public:
    GroupFrame(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) {}
    void draw() override;
};

// The program icon, scaled to the widget's size.
class IconView final : public Fl_Widget {
public:
    IconView(int x, int y, int w, int h);
    ~IconView() override;
    void draw() override;

private:
    Fl_Image* scaled_ = nullptr;  // the icon at this size, when that is not its own
};

// A canvas: paints the drawing it was last given, scaled from dialog units to pixels by the
// dialog font's unit (`base_x` / 4 and `base_y` / 8 pixels).
class CanvasView final : public Fl_Widget {
public:
    CanvasView(int x, int y, int w, int h, int base_x, int base_y, double scale)
        : Fl_Widget(x, y, w, h), base_x_(base_x), base_y_(base_y), scale_(scale) {}
    void set_drawing(const Drawing& drawing);
    const Drawing& drawing() const { return drawing_; }
    void draw() override;

private:
    int base_x_;
    int base_y_;
    double scale_;  // of the screen, for the lines' widths
    Drawing drawing_;
};

}  // namespace ui::fltk
