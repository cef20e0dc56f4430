// The main window's menu bar, built from menu 101: the popups with their items in order, then
// the commands of the bar itself; grayed items are shown disabled.
#pragma once

#include "ui/fltk/fltk_fonts.h"
#include "ui/templates.h"

class Fl_Menu_Bar;

namespace ui::fltk {

// Called with the command number of the item the operator chose.
using MenuChoice = void (*)(int command, void* context);

// Creates the bar of `menu` in the current FLTK group.
Fl_Menu_Bar* make_menu_bar(int x, int y, int w, int h, const MenuTemplate& menu,
                           const DialogFonts& fonts, MenuChoice choice, void* context);

}  // namespace ui::fltk
