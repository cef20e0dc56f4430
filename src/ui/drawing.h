// What a dialog procedure draws on a canvas control: a small display list of polylines and
// text labels. Pure data, no host and no toolkit. A procedure builds a whole Drawing and hands
// it to Dialog::draw; the host keeps it and paints from it whenever the window needs painting
// (exposed, moved, restored), so a procedure draws only when what it shows has changed.
//
// Coordinates are dialog units from the canvas's top left corner, with fractions, so a curve
// keeps its shape at any pixel size; each host maps them to pixels as it maps the template's
// positions (FLTK through the dialog font's unit, Win32 through MapDialogRect), with y
// growing downwards. Paint order: the background fills the canvas, then the lines in list
// order, then the labels in list order, everything clipped to the canvas.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ui {

struct Colour {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};

struct Point {
    float x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Connected straight segments through `points` (one point draws nothing), `width` pixels wide.
struct Polyline {
    Colour colour;
    int width = 1;
    std::vector<Point> points;
};

enum class TextAlign { kLeft, kCentre, kRight };

// One line of text in the dialog font (Latin-1, as every text of the program). `at` is on the
// text's baseline: its left end, middle or right end as `align` says.
struct Label {
    Colour colour;
    Point at;
    TextAlign align = TextAlign::kLeft;
    std::string text;
};

struct Drawing {
    Colour background{255, 255, 255};
    std::vector<Polyline> lines;
    std::vector<Label> labels;
};

}  // namespace ui
