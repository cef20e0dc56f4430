// The cases of the text selection that comes with the focus, the same for every host: each
// field of each dialog template that takes typing, reached in each way the focus comes to a
// field, with the dialog's text shown before or after the focus came. The operator then types
// kTyped: after the dialog manager gave the focus the field holds only what was typed; after
// a mouse click in the field the typing goes in where the click put the caret.
//
// Each host's test opens every template with a procedure of its own that shows kAwaiting in
// every field at opening and, at the case's moment, kAnswer (as a dialog shows "?" and then
// the clock's answer), and drives the case with the host's own input.
#pragma once

#include <string>
#include <vector>

#include "resources/tables.h"
#include "ui/dialog_keys.h"
#include "ui/templates.h"

namespace focus_cases {

enum class Way {
    kOpening,    // the focus the dialog opens with
    kTab,        // Tab from the tab stop before the field
    kShiftTab,   // Shift+Tab from the tab stop after it
    kProcedure,  // the dialog procedure moves the focus there (after Enter in another field)
    kClick,      // a mouse click near the left edge of the field
};

enum class Shown {
    kBeforeFocus,  // the answer was in the field when the focus came
    kAfterFocus,   // the answer arrived while the focus was in the field
};

inline constexpr const char* kAwaiting = "?";
inline constexpr const char* kAnswer = "7000000500";
inline constexpr const char* kTyped = "42";

struct Case {
    int dialog;
    int field;
    Way way;
    Shown shown;
    int from;  // kTab, kShiftTab: the control that has the focus before the key
};

// The controls of a template as they stand when it opens.
inline std::vector<ui::ControlView> template_views(const ui::DialogTemplate& t) {
    std::vector<ui::ControlView> views;
    for (const ui::ControlTemplate& c : t.controls)
        views.push_back(ui::ControlView{c.id, c.kind, c.style, (c.style & ui::kHidden) == 0,
                                        (c.style & ui::kDisabled) == 0});
    return views;
}

inline bool takes_typing(const ui::ControlView& c) {
    return c.id >= 0 && c.visible && c.enabled && ui::is_editable_field(c);
}

// Every dialog (not the main panel, which is worked with the mouse), every field that takes
// typing: each way, the answer shown before the focus came; the opening and the procedure's
// move also with the answer arriving after it.
inline std::vector<Case> all_cases() {
    std::vector<Case> cases;
    for (int id = 1; id < 1000; ++id) {
        const ui::DialogTemplate* t = resources::tables().find(id);
        if (!t || (t->style & ui::kChildPanel)) continue;
        std::vector<ui::ControlView> views = template_views(*t);
        const int first = ui::initial_focus(views);
        for (const ui::ControlView& c : views) {
            if (!takes_typing(c)) continue;
            if (c.id == first) {
                cases.push_back({id, c.id, Way::kOpening, Shown::kBeforeFocus, 0});
                cases.push_back({id, c.id, Way::kOpening, Shown::kAfterFocus, 0});
            }
            cases.push_back(
                {id, c.id, Way::kTab, Shown::kBeforeFocus, ui::next_tab_stop(views, c.id, true)});
            cases.push_back({id, c.id, Way::kShiftTab, Shown::kBeforeFocus,
                             ui::next_tab_stop(views, c.id, false)});
            cases.push_back({id, c.id, Way::kProcedure, Shown::kBeforeFocus, 0});
            cases.push_back({id, c.id, Way::kProcedure, Shown::kAfterFocus, 0});
            cases.push_back({id, c.id, Way::kClick, Shown::kBeforeFocus, 0});
        }
    }
    return cases;
}

// Whether the field holds what it must after the operator typed kTyped: only that when the
// dialog manager gave it the focus; the answer with kTyped put in where the click pointed
// (a field narrower than the answer shows its end, so the click may land anywhere in it).
inline bool holds_what_it_must(const Case& c, const std::string& text) {
    const std::string typed = kTyped;
    const std::string answer = kAnswer;
    if (c.way != Way::kClick) return text == typed;
    for (std::size_t at = 0; at <= answer.size(); ++at)
        if (text == answer.substr(0, at) + typed + answer.substr(at)) return true;
    return false;
}

inline std::string describe(const Case& c) {
    static const char* const ways[] = {"opening", "Tab", "Shift+Tab", "procedure", "click"};
    return "dialog " + std::to_string(c.dialog) + " field " + std::to_string(c.field) + ", " +
           ways[static_cast<int>(c.way)] +
           (c.shown == Shown::kBeforeFocus ? ", answer shown before" : ", answer shown after") +
           (c.from ? " (from " + std::to_string(c.from) + ")" : "");
}

}  // namespace focus_cases
