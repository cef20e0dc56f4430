// Typing over what a dialog shows, in the FLTK host on a real (virtual) X display: every field
// of every template that takes typing, given the focus by the opening, Tab, Shift+Tab or the
// procedure, holds only what was typed afterwards, also when the answer arrived after the
// focus; after a click the typing goes in where the caret was put. Tab follows the
// order every host follows, the combo box's list button being no stop.
//
// Events are fed through FLTK's own event entry, as the X server would deliver them. Run under
// a display of its own (with_xvfb.py).
#include <FL/Fl.H>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fltk_test_input.h"
#include "resources/tables.h"
#include "support/focus_cases.h"

namespace {

using focus_cases::Case;
using focus_cases::Shown;
using focus_cases::Way;
using ui::fltk::FltkDialog;

constexpr int kSafetyTimer = 99;  // ends a dialog whose case never finishes
constexpr int kStepTimer = 1;     // runs the case once the window is on screen
// What X reports for Shift+Tab.
constexpr int kIsoLeftTab = 0xfe20;

struct Seen {
    int focus = -1;  // after the focus came
    std::string text;
    bool timed_out = false;
};

const Case* g_case = nullptr;
Seen g_seen;

void RunCase(FltkDialog& d, const Case& c) {
    switch (c.way) {
        case Way::kOpening:
            break;
        case Way::kTab:
            d.set_focus(c.from);
            fltk_test::press_key(d, FL_Tab, "\t");
            break;
        case Way::kShiftTab:
            d.set_focus(c.from);
            fltk_test::press_key(d, kIsoLeftTab, "", FL_SHIFT);
            break;
        case Way::kProcedure:
            d.set_focus(c.field);
            break;
        case Way::kClick:
            fltk_test::click(d, c.field);
            break;
    }
    g_seen.focus = d.focus();
    if (c.shown == Shown::kAfterFocus) d.set_text(c.field, focus_cases::kAnswer);
    for (const char* p = focus_cases::kTyped; *p; ++p) {
        const char key[2] = {*p, 0};
        fltk_test::press_key(d, *p, key);
    }
    g_seen.text = d.text(c.field);
}

bool CaseProc(ui::Dialog& dialog, const ui::Message& m) {
    auto& d = static_cast<FltkDialog&>(dialog);
    if (m.id == ui::kInitDialog) {
        const ui::DialogTemplate* t = resources::tables().find(g_case->dialog);
        for (const ui::ControlView& c : focus_cases::template_views(*t))
            if (focus_cases::takes_typing(c))
                d.set_text(c.id, g_case->shown == Shown::kBeforeFocus ? focus_cases::kAnswer
                                                                      : focus_cases::kAwaiting);
        d.set_timer(kSafetyTimer, 5000);
        d.set_timer(kStepTimer, 20);
        return true;
    }
    if (m.id == ui::kTimer && m.wparam == kSafetyTimer) {
        g_seen.timed_out = true;
        d.end(-1);
        return true;
    }
    if (m.id == ui::kTimer && m.wparam == kStepTimer) {
        d.kill_timer(kStepTimer);
        RunCase(d, *g_case);
        d.end(1);
    }
    return true;
}

TEST(FltkFocus, TypingOverEveryFieldReplacesWhatTheDialogShowedUnlessClickedInto) {
    const std::vector<Case> cases = focus_cases::all_cases();
    ASSERT_GT(cases.size(), 100u);
    for (const Case& c : cases) {
        SCOPED_TRACE(focus_cases::describe(c));
        g_case = &c;
        g_seen = Seen{};
        fltk_test::host().run_modal(*resources::tables().find(c.dialog), CaseProc);
        ASSERT_FALSE(g_seen.timed_out);
        EXPECT_EQ(g_seen.focus, c.field);
        EXPECT_TRUE(focus_cases::holds_what_it_must(c, g_seen.text)) << g_seen.text;
    }
}

}  // namespace
