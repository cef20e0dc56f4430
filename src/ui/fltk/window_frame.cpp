// Window manager hints of the FLTK host's modal windows, through the X11 properties that the
// window managers read: WM_TRANSIENT_FOR, _NET_WM_WINDOW_TYPE and the Motif hints.
#include "ui/fltk/window_frame.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include <cmath>
#include <string>

namespace ui::fltk {

namespace {

// Title bars draw their caption in a bold face of about 14 pixels; the icon, the close box
// and the padding around them take the rest.
constexpr Fl_Font kTitleFont = FL_HELVETICA_BOLD;
constexpr int kTitleSize = 14;
constexpr int kTitleBarExtra = 110;

// The Motif hints: which functions the manager offers, which decorations it draws.
constexpr unsigned long kMwmHintsFunctions = 1ul << 0;
constexpr unsigned long kMwmHintsDecorations = 1ul << 1;
constexpr unsigned long kMwmFuncMove = 1ul << 2;
constexpr unsigned long kMwmFuncClose = 1ul << 5;
constexpr unsigned long kMwmDecorBorder = 1ul << 1;
constexpr unsigned long kMwmDecorTitle = 1ul << 3;
constexpr unsigned long kMwmDecorMenu = 1ul << 4;

}  // namespace

int caption_frame_width(std::string_view caption, double scale) {
    if (!(scale > 0)) scale = 1.0;
    fl_font(kTitleFont, static_cast<int>(std::lround(kTitleSize * scale)));
    std::string text(caption);
    return static_cast<int>(fl_width(text.c_str()) + kTitleBarExtra * scale);
}

void make_dialog_frame(Fl_Window& window, Fl_Window* owner) {
    window.size_range(window.w(), window.h(), window.w(), window.h());
    if (!window.shown()) return;
    ::Window xid = fl_xid(&window);
    if (owner && owner->shown()) XSetTransientForHint(fl_display, xid, fl_xid(owner));

    Atom type = XInternAtom(fl_display, "_NET_WM_WINDOW_TYPE", False);
    Atom dialog = XInternAtom(fl_display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(fl_display, xid, type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&dialog), 1);

    // Five longs: flags, functions, decorations, input mode, status.
    long hints[5] = {static_cast<long>(kMwmHintsFunctions | kMwmHintsDecorations),
                     static_cast<long>(kMwmFuncMove | kMwmFuncClose),
                     static_cast<long>(kMwmDecorBorder | kMwmDecorTitle | kMwmDecorMenu), 0, 0};
    Atom motif = XInternAtom(fl_display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(fl_display, xid, motif, motif, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(hints), 5);
    XFlush(fl_display);
}

}  // namespace ui::fltk
