// Dialog templates and the menu as data. Every host builds its windows from these tables; no
// host keeps a second copy of a layout. Positions and sizes are in dialog units.
#pragma once

#include <span>
#include <string>

namespace ui {

enum class ControlKind {
    PushButton,
    DefaultButton,  // the push button that Enter activates (it may be hidden)
    Edit,
    Static,
    GroupBox,
    CheckBox,
    RadioButton,  // a radio that starts a new group carries kGroupStart
    ComboBox,     // drop-down combo box with an edit field
    Progress,     // a horizontal progress bar
    Icon,         // the program icon
    Canvas,       // shows what the procedure draws (Dialog::draw); takes no input
};

enum ControlStyle : unsigned {
    kNoStyle = 0,
    kHidden = 1u << 0,
    kDisabled = 1u << 1,
    kReadOnly = 1u << 2,
    kMultiLine = 1u << 3,
    kFixedFont = 1u << 4,  // the "Courier" fixed-pitch font
    kGroupStart = 1u << 5,
    kBorder = 1u << 6,
    kCentered = 1u << 7,  // centred static text
    kRightAligned = 1u << 8,
    kSorted = 1u << 9,  // sorted combo list
    // The "Courier" face of height 18, bold: the parameter number field of the MA editor.
    kLargeFixedFont = 1u << 10,
};

struct ControlTemplate {
    int id;  // control number; -1 for a control that is never addressed
    ControlKind kind;
    const char* text;
    int x, y, w, h;
    unsigned style;
};

enum DialogStyle : unsigned {
    kModalFrame = 0,
    kChildPanel = 1u << 0,  // modeless child filling its owner's client area, no caption
    kNoCloseBox = 1u << 1,
};

struct DialogTemplate {
    int id;  // resource number
    const char* caption;
    int w, h;
    std::span<const ControlTemplate> controls;
    unsigned style;
};

// Menu 101: popups and items in menu order. `mnemonic` is the place in `text` of the letter
// that chooses the entry from the keyboard (Alt with it on the menu bar, the letter alone in an
// open popup); hosts underline it. `ctrl_key` is the upper-case letter that chooses the item
// with Ctrl held while the main window has the keyboard, 0 for none.
struct MenuItem {
    int command;  // 0 for a popup header
    const char* text;
    bool grayed;
    int popup;  // index of the popup it belongs to, or -1 for an item of the menu bar itself
    int mnemonic = -1;
    char ctrl_key = 0;
};

struct MenuPopup {
    const char* text;
    int mnemonic = -1;
};

struct MenuTemplate {
    std::span<const MenuPopup> popups;
    std::span<const MenuItem> items;  // popup items and bar items; bar items follow the popups
};

// A menu text as both desktop platforms take it: '&' before the mnemonic letter, and every '&'
// of the text itself doubled so that it shows as itself.
std::string menu_label(const char* text, int mnemonic);

// The tables a host builds its windows from: every dialog of the program and its main menu. The
// entry point (or a test) hands them to a host as it makes it; no host finds a table by link.
struct Tables {
    std::span<const DialogTemplate* const> dialogs;
    const MenuTemplate& menu;

    // The template of dialog `id`; nullptr when the number is unknown.
    const DialogTemplate* find(int id) const {
        for (const DialogTemplate* t : dialogs)
            if (t->id == id) return t;
        return nullptr;
    }
};

}  // namespace ui
