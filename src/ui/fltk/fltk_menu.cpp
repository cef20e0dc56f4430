// Menu 101 on an FLTK menu bar.
#include "ui/fltk/fltk_menu.h"

#include <FL/Fl_Menu_Bar.H>

#include <string>
#include <string_view>

#include "ui/fltk/latin1_text.h"
#include "ui/templates.h"

namespace ui::fltk {

namespace {

// Fills an FLTK menu bar from the menu template and sends each choice through one shared callback.
// The handler and its context sit in a single static record that make_menu_bar overwrites, so a
// second bar would redirect the choices of the first. The command number travels in the item's
// user data pointer, and item_chosen casts it back before calling the handler.
struct MenuTarget {
    MenuChoice choice;
    void* context;
};

MenuTarget& target() {
    static MenuTarget t{nullptr, nullptr};
    return t;
}

void item_chosen(Fl_Widget*, void* command) {
    MenuTarget& t = target();
    if (t.choice) t.choice(static_cast<int>(reinterpret_cast<std::intptr_t>(command)), t.context);
}

}  // namespace

Fl_Menu_Bar* make_menu_bar(int x, int y, int w, int h, const DialogFonts& fonts, MenuChoice choice,
                           void* context) {
    target() = MenuTarget{choice, context};
    auto* bar = new Fl_Menu_Bar(x, y, w, h);
    bar->textfont(fonts.dialog);
    bar->textsize(fonts.dialog_size);
    bar->box(FL_FLAT_BOX);
    bar->down_box(FL_THIN_UP_BOX);
    const MenuTemplate& menu = main_menu();
    auto add = [&](const std::string& path, const MenuItem& item) {
        int flags = item.grayed ? FL_MENU_INACTIVE : 0;
        bar->add(path.c_str(), 0, item_chosen,
                 reinterpret_cast<void*>(static_cast<std::intptr_t>(item.command)), flags);
    };
    // An item belongs to the popup whose index it carries. menu_text escapes slashes inside the
    // texts, so the "/" joined here is the one level separator.
    for (std::size_t p = 0; p < menu.popups.size(); ++p) {
        std::string popup = menu_text(menu.popups[p].text);
        for (const MenuItem& item : menu.items)
            if (item.popup == static_cast<int>(p)) add(popup + "/" + menu_text(item.text), item);
    }
    for (const MenuItem& item : menu.items)
        if (item.popup < 0) add(menu_text(item.text), item);
    return bar;
}

}  // namespace ui::fltk
