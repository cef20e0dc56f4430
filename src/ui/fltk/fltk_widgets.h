// The widgets that FLTK does not draw the way a dialog does: static text without margins, the
// framed default button, check boxes and radio buttons at the dialog's size, the group box
// frame and the program icon. Drawing only; fltk_controls.h places them and reads their state.
#pragma once

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Widget.H>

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

// A check box or radio button: a 13-pixel white square or circle with a sunken edge, a tick
// or a dot when checked, and the text to its right. (FLTK's own round light is a few pixels
// across at the dialog font's size.) It toggles on a click.
class ChoiceButton final : public Fl_Button {
public:
    ChoiceButton(int x, int y, int w, int h, bool radio);
    void draw() override;

private:
    bool radio_;
};

// A group box: an engraved frame whose caption interrupts its top edge.
class GroupFrame final : public Fl_Widget {
public:
    GroupFrame(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) {}
    void draw() override;
};

// The program icon at its natural size.
class IconView final : public Fl_Widget {
public:
    IconView(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) {}
    void draw() override;
};

}  // namespace ui::fltk
