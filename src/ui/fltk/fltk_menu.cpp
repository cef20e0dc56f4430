// Menu 101 on an FLTK menu bar.
#include "ui/fltk/fltk_menu.h"

#include <FL/Fl.H>
#include <FL/Fl_Menu_Bar.H>

#include <string>
#include <string_view>

#include "ui/fltk/latin1_text.h"
#include "ui/templates.h"

namespace ui::fltk {

namespace {

// The menu bar as the desktop platforms have it: Alt with a title's letter opens that popup
// (FLTK's own bar does so) or chooses that command of the bar itself, and F10 opens the first
// popup, from which the arrow keys reach every other.
// Each bar keeps where its choices go; an item's callback gets the bar as its widget.
class MainMenuBar final : public Fl_Menu_Bar {
public:
    MainMenuBar(int x, int y, int w, int h, MenuChoice choice, void* context)
        : Fl_Menu_Bar(x, y, w, h), choice_(choice), context_(context) {}

    void choose(int command) const {
        if (choice_) choice_(command, context_);
    }

    int handle(int event) override {
        if (event == FL_SHORTCUT && visible_r() && menu()) {
            if (Fl::event_key() == FL_F + 10 &&
                !(Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT))) {
                open(menu());
                return 1;
            }
            const Fl_Menu_Item* item = menu()->find_shortcut(nullptr, true);
            if (item && !item->submenu() && item->active()) {
                picked(item);
                return 1;
            }
        }
        return Fl_Menu_Bar::handle(event);
    }

    void open(const Fl_Menu_Item* title) {
        picked(menu()->pulldown(x(), y(), w(), h(), title, this, nullptr, 1));
    }

private:
    MenuChoice choice_;
    void* context_;
};

void item_chosen(Fl_Widget* widget, void* command) {
    if (const auto* bar = dynamic_cast<const MainMenuBar*>(widget))
        bar->choose(static_cast<int>(reinterpret_cast<std::intptr_t>(command)));
}

}  // namespace

Fl_Menu_Bar* make_menu_bar(int x, int y, int w, int h, const MenuTemplate& menu,
                           const DialogFonts& fonts, MenuChoice choice, void* context) {
    auto* bar = new MainMenuBar(x, y, w, h, choice, context);
    bar->textfont(fonts.dialog);
    bar->textsize(fonts.dialog_size);
    bar->box(FL_FLAT_BOX);
    bar->down_box(FL_THIN_UP_BOX);
    auto add = [&](const std::string& path, const MenuItem& item) {
        int flags = item.grayed ? FL_MENU_INACTIVE : 0;
        int shortcut = item.ctrl_key ? FL_CTRL + (item.ctrl_key | 0x20) : 0;
        bar->add(path.c_str(), shortcut, item_chosen,
                 reinterpret_cast<void*>(static_cast<std::intptr_t>(item.command)), flags);
    };
    for (std::size_t p = 0; p < menu.popups.size(); ++p) {
        std::string popup = menu_text(menu.popups[p].text, menu.popups[p].mnemonic);
        for (const MenuItem& item : menu.items)
            if (item.popup == static_cast<int>(p))
                add(popup + "/" + menu_text(item.text, item.mnemonic), item);
    }
    for (const MenuItem& item : menu.items)
        if (item.popup < 0) add(menu_text(item.text, item.mnemonic), item);
    return bar;
}

}  // namespace ui::fltk
