// Typing over what a dialog shows, in the Win32 host (run under Wine on a virtual X display):
// every field of every template that takes typing, given the focus by the opening, Tab,
// Shift+Tab or the procedure, holds only what was typed afterwards, also when the answer
// arrived after the focus; after a click the typing goes in where the caret was put.
//
// The keys and the click are posted to the control with the focus, so that they pass through
// the modal dialog's own loop and its dialog manager as the keyboard's do; Shift is held in
// the thread's key state. Each step of a case runs on a tick of its own, after the dialog has
// handled what the step before posted.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "resources/tables.h"
#include "support/focus_cases.h"
#include "ui/win32/win32_host.h"

namespace {

using focus_cases::Case;
using focus_cases::Shown;
using focus_cases::Way;

constexpr int kSafetyTimer = 99;  // ends a dialog whose case never finishes
constexpr int kStepTimer = 1;     // the steps of the case
constexpr unsigned kStepMs = 30;

ui::win32::Win32Host& host() {
    static std::unique_ptr<ui::Host> h =
        ui::win32::make_host(GetModuleHandleA(nullptr), resources::tables());
    if (!h) {
        std::fprintf(stderr, "the Win32 host could not set up its windows\n");
        std::abort();
    }
    return static_cast<ui::win32::Win32Host&>(*h);
}

struct Seen {
    int focus = -1;  // after the focus came
    std::string text;
    bool timed_out = false;
};

const Case* g_case = nullptr;
Seen g_seen;
int g_step = 0;

void hold_shift(bool down) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

void post_key(UINT vk) {
    HWND f = GetFocus();
    PostMessageA(f, WM_KEYDOWN, vk, 1);
    PostMessageA(f, WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u));
}

// A click of the left button 3 pixels inside the field's left edge, half-way down (on a combo
// box, into its edit field).
void click_field(HWND field) {
    if (HWND edit = FindWindowExA(field, nullptr, "Edit", nullptr)) field = edit;
    RECT r{};
    GetClientRect(field, &r);
    LPARAM at = MAKELPARAM(3, (r.bottom - r.top) / 2);
    PostMessageA(field, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(field, WM_LBUTTONUP, 0, at);
}

// One step of the case per tick: move the focus, then show the answer and type, then read.
void Step(ui::Dialog& d, const Case& c) {
    HWND dialog = host().window_handle(d.id());
    switch (g_step++) {
        case 0:
            switch (c.way) {
                case Way::kOpening:
                    break;
                case Way::kTab:
                case Way::kShiftTab:
                    d.set_focus(c.from);
                    hold_shift(c.way == Way::kShiftTab);
                    post_key(VK_TAB);
                    break;
                case Way::kProcedure:
                    d.set_focus(c.field);
                    break;
                case Way::kClick:
                    click_field(GetDlgItem(dialog, c.field));
                    break;
            }
            return;
        case 1:
            hold_shift(false);
            g_seen.focus = d.focus();
            if (c.shown == Shown::kAfterFocus) d.set_text(c.field, focus_cases::kAnswer);
            for (const char* p = focus_cases::kTyped; *p; ++p)
                PostMessageA(GetFocus(), WM_CHAR, static_cast<WPARAM>(*p), 1);
            return;
        default:
            g_seen.text = d.text(c.field);
            d.end(1);
            return;
    }
}

bool CaseProc(ui::Dialog& d, const ui::Message& m) {
    if (m.id == ui::kInitDialog) {
        const ui::DialogTemplate* t = resources::tables().find(g_case->dialog);
        for (const ui::ControlView& c : focus_cases::template_views(*t))
            if (focus_cases::takes_typing(c))
                d.set_text(c.id, g_case->shown == Shown::kBeforeFocus ? focus_cases::kAnswer
                                                                      : focus_cases::kAwaiting);
        d.set_timer(kSafetyTimer, 5000);
        d.set_timer(kStepTimer, kStepMs);
        return true;
    }
    if (m.id == ui::kTimer && m.wparam == kSafetyTimer) {
        g_seen.timed_out = true;
        d.end(-1);
        return true;
    }
    if (m.id == ui::kTimer && m.wparam == kStepTimer) Step(d, *g_case);
    return true;
}

TEST(Win32Focus, TypingOverEveryFieldReplacesWhatTheDialogShowedUnlessClickedInto) {
    const std::vector<Case> cases = focus_cases::all_cases();
    ASSERT_GT(cases.size(), 100u);
    for (const Case& c : cases) {
        SCOPED_TRACE(focus_cases::describe(c));
        g_case = &c;
        g_seen = Seen{};
        g_step = 0;
        host().run_modal(*resources::tables().find(c.dialog), CaseProc);
        ASSERT_FALSE(g_seen.timed_out);
        EXPECT_EQ(g_seen.focus, c.field);
        EXPECT_TRUE(focus_cases::holds_what_it_must(c, g_seen.text)) << g_seen.text;
    }
}

}  // namespace
