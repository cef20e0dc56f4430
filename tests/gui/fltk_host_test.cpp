// The FLTK host on a real (virtual) X display behaves as the headless host does: run_modal
// blocks until end(); the focus starts in the first editable field; Enter sends the default
// button's command even when that button is hidden, and its handler sees the focused field,
// while a focused push button takes Enter as its own click; Escape and an unhandled close box send
// command 2; check boxes and radio buttons toggle before their command; typing sends nothing;
// timers arrive as kTimer with their number; posts from another thread arrive in order and a
// post to a window that has gone is dropped; texts stay Latin-1; a modeless window owned by a
// modal dialog takes its own clicks and close box and goes with its owner; a canvas keeps the
// drawing it was given; a modal dialog asks for a dialog's frame wide enough for its caption,
// and fields are wide enough for the whole text they must show.
//
// Events are fed through FLTK's own event entry, as the X server would deliver them. Run under
// a display of its own (with_xvfb.py).
#include "ui/fltk/fltk_host.h"

#include <FL/Fl.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>

#include "resources/tables.h"
// After the test framework: these headers bring X11 macros with them.
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fltk_test_input.h"
#include "ui/fltk/fltk_dialog.h"
#include "ui/fltk/fltk_widgets.h"
#include "ui/fltk/window_frame.h"

namespace {

using ui::ControlKind;
using ui::Message;
using ui::fltk::FltkDialog;
using ui::fltk::FltkHost;

enum Control {
    kFieldA = 10,
    kFieldB = 11,
    kLines = 12,
    kCheck = 20,
    kRadioOne = 30,
    kRadioTwo = 31,
    kRadioOtherGroup = 32,
    kReturn = 2,
    kHiddenDefault = 204,
};

constexpr ui::ControlTemplate kControls[] = {
    {kFieldA, ControlKind::Edit, "", 10, 10, 80, 13, ui::kBorder},
    {kFieldB, ControlKind::Edit, "", 10, 28, 80, 13, ui::kBorder},
    {kLines, ControlKind::Edit, "", 10, 46, 120, 40, ui::kMultiLine | ui::kReadOnly | ui::kBorder},
    {kCheck, ControlKind::CheckBox, "Check", 140, 10, 60, 10, 0},
    {kRadioOne, ControlKind::RadioButton, "One", 140, 24, 60, 10, ui::kGroupStart},
    {kRadioTwo, ControlKind::RadioButton, "Two", 140, 36, 60, 10, 0},
    {kRadioOtherGroup, ControlKind::RadioButton, "Other", 140, 52, 60, 10, ui::kGroupStart},
    {kReturn, ControlKind::PushButton, "Return", 140, 70, 50, 14, 0},
    {kHiddenDefault, ControlKind::DefaultButton, "bid", 100, 90, 20, 10, ui::kHidden},
};
constexpr ui::DialogTemplate kTestDialog = {9001, "Host test", 210,
                                            110,  kControls,   ui::kModalFrame};

constexpr int kSafetyTimer = 99;  // ends a dialog whose test never finishes
constexpr int kStepTimer = 1;     // runs the test's steps once the window is on screen

using fltk_test::click;
using fltk_test::host;
using fltk_test::press_key;

// What one dialog run saw, and what the test does in it.
struct Run {
    std::vector<Message> messages;  // everything but the timers of the harness
    std::vector<int> focus_at_command;
    std::vector<ui::WindowId> receivers;
    bool timed_out = false;
    bool handle_close = false;
    std::function<void(FltkDialog&)> steps;  // run once, on the first step tick
    std::function<bool(FltkDialog&, const Message&)> on_message;
};

Run& run() {
    static Run r;
    return r;
}

bool TestDialogProc(ui::Dialog& dialog, const Message& m) {
    auto& d = static_cast<FltkDialog&>(dialog);
    Run& r = run();
    if (m.id == ui::kInitDialog) {
        d.set_timer(kSafetyTimer, 5000);
        d.set_timer(kStepTimer, 20);
        return true;
    }
    if (m.id == ui::kTimer && m.wparam == kSafetyTimer) {
        r.timed_out = true;
        d.end(-1);
        return true;
    }
    if (m.id == ui::kTimer && m.wparam == kStepTimer && r.steps) {
        d.kill_timer(kStepTimer);
        auto steps = std::move(r.steps);
        r.steps = nullptr;
        steps(d);
        return true;
    }
    r.messages.push_back(m);
    r.receivers.push_back(d.id());
    if (m.id == ui::kCommand) r.focus_at_command.push_back(d.focus());
    if (m.id == ui::kClose) return r.handle_close;
    if (r.on_message) return r.on_message(d, m);
    return false;
}

// Opens the test dialog, runs `steps` once it is on screen, and returns the result of end().
int run_dialog(std::function<void(FltkDialog&)> steps,
               std::function<bool(FltkDialog&, const Message&)> on_message = nullptr) {
    run() = Run{};
    run().steps = std::move(steps);
    run().on_message = std::move(on_message);
    return host().run_modal(kTestDialog, TestDialogProc);
}

std::vector<int> commands() {
    std::vector<int> out;
    for (const Message& m : run().messages)
        if (m.id == ui::kCommand) out.push_back(static_cast<int>(m.wparam));
    return out;
}

// ---- Events as the display delivers them -----------------------------------------------------

void close_box(FltkDialog& d) { Fl::handle(FL_CLOSE, d.window()); }

// ---- Tests ------------------------------------------------------------------------------------

TEST(FltkHost, RunModalBlocksUntilEndAndReturnsItsResult) {
    bool shown_while_running = false;
    int result = run_dialog([&](FltkDialog& d) {
        shown_while_running = d.window()->shown();
        d.end(7);
    });
    EXPECT_EQ(result, 7);
    EXPECT_TRUE(shown_while_running);
    EXPECT_FALSE(run().timed_out);
}

TEST(FltkHost, EnterSendsTheHiddenDefaultButtonAndItsHandlerSeesTheFocusedField) {
    run_dialog([](FltkDialog& d) {
        d.set_focus(kFieldB);
        press_key(d, FL_Enter);
        d.set_focus(kFieldA);
        press_key(d, FL_KP_Enter);
        d.end(1);
    });
    EXPECT_EQ(commands(), (std::vector<int>{kHiddenDefault, kHiddenDefault}));
    EXPECT_EQ(run().focus_at_command, (std::vector<int>{kFieldB, kFieldA}));
}

TEST(FltkHost, TheFocusStartsInTheFirstFieldAndAFocusedPushButtonTakesEnter) {
    int initial = -1;
    run_dialog([&](FltkDialog& d) {
        initial = d.focus();
        d.set_focus(kReturn);
        press_key(d, FL_Enter);
        d.set_focus(kCheck);
        press_key(d, FL_Enter);
        d.end(1);
    });
    EXPECT_EQ(initial, kFieldA);
    EXPECT_EQ(commands(), (std::vector<int>{kReturn, kHiddenDefault}));
}

TEST(FltkHost, EscapeAndAnUnhandledCloseBoxSendCommand2) {
    run_dialog([](FltkDialog& d) {
        press_key(d, FL_Escape);
        close_box(d);
        d.end(1);
    });
    ASSERT_EQ(run().messages.size(), 3u);
    EXPECT_EQ(run().messages[0].id, ui::kCommand);
    EXPECT_EQ(run().messages[0].wparam, 2u);
    EXPECT_EQ(run().messages[1].id, ui::kClose);
    EXPECT_EQ(run().messages[2].id, ui::kCommand);
    EXPECT_EQ(run().messages[2].wparam, 2u);
}

TEST(FltkHost, AHandledCloseBoxSendsNothingMore) {
    run_dialog([](FltkDialog& d) {
        run().handle_close = true;
        close_box(d);
        d.end(1);
    });
    ASSERT_EQ(run().messages.size(), 1u);
    EXPECT_EQ(run().messages[0].id, ui::kClose);
}

TEST(FltkHost, TypingInAFieldChangesItsTextAndSendsNoCommand) {
    std::string typed;
    run_dialog([&](FltkDialog& d) {
        d.set_focus(kFieldA);
        press_key(d, 'a', "a");
        press_key(d, 'b', "b");
        press_key(d, FL_BackSpace);
        press_key(d, 'c', "c");
        typed = d.text(kFieldA);
        d.end(1);
    });
    EXPECT_EQ(typed, "ac");
    EXPECT_TRUE(commands().empty());
}

TEST(FltkHost, CheckBoxesAndRadioButtonsChangeFirstAndThenSendTheirCommand) {
    std::vector<std::vector<bool>> states;  // check, one, two, other group after each click
    run_dialog(
        [&](FltkDialog& d) {
            d.set_checked(kRadioOtherGroup, true);
            for (int control : {kCheck, kRadioOne, kRadioTwo, kCheck, kRadioTwo}) click(d, control);
            d.end(1);
        },
        [&](FltkDialog& d, const Message& m) {
            if (m.id == ui::kCommand)
                states.push_back({d.checked(kCheck), d.checked(kRadioOne), d.checked(kRadioTwo),
                                  d.checked(kRadioOtherGroup)});
            return true;
        });
    EXPECT_EQ(commands(), (std::vector<int>{kCheck, kRadioOne, kRadioTwo, kCheck, kRadioTwo}));
    std::vector<std::vector<bool>> expected = {
        {true, false, false, true}, {true, true, false, true},  {true, false, true, true},
        {false, false, true, true}, {false, false, true, true},  // a checked radio button stays
                                                                 // checked when clicked
    };
    EXPECT_EQ(states, expected);
}

TEST(FltkHost, TimersArriveWithTheirNumberUntilKilled) {
    std::vector<int> fired;
    run_dialog(
        [](FltkDialog& d) {
            d.set_timer(3, 15);
            d.set_timer(4, 25);
        },
        [&](FltkDialog& d, const Message& m) {
            if (m.id != ui::kTimer) return false;
            fired.push_back(static_cast<int>(m.wparam));
            int threes = static_cast<int>(std::count(fired.begin(), fired.end(), 3));
            int fours = static_cast<int>(std::count(fired.begin(), fired.end(), 4));
            if (m.wparam == 3 && threes == 4) d.kill_timer(3);
            if (fours == 8) d.end(1);
            return true;
        });
    EXPECT_FALSE(run().timed_out);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), 3), 4);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), 4), 8);
    // Timer 3 fired before timer 4 came round for the second time (15 ms against 25 ms).
    ASSERT_GE(fired.size(), 2u);
    EXPECT_EQ(fired[0], 3);
}

TEST(FltkHost, PostsFromAnotherThreadArriveInOrderAndPostsToAGoneWindowAreDropped) {
    ui::WindowId gone = ui::kNoWindow;
    run_dialog([&](FltkDialog& d) {
        gone = d.id();
        d.end(1);
    });
    ASSERT_NE(gone, ui::kNoWindow);

    constexpr int kPosts = 3000;
    std::thread poster;
    std::vector<int> numbers;
    run_dialog(
        [&](FltkDialog& d) {
            ui::WindowId live = d.id();
            poster = std::thread([live, gone] {
                for (int i = 0; i < kPosts; ++i) {
                    host().post(gone, Message{ui::kLineReceived, 0, 0, "lost"});
                    host().post(live, Message{ui::kLineReceived, static_cast<std::uintptr_t>(i), 0,
                                              std::to_string(i)});
                }
            });
        },
        [&](FltkDialog& d, const Message& m) {
            if (m.id != ui::kLineReceived) return false;
            numbers.push_back(static_cast<int>(m.wparam));
            if (static_cast<int>(numbers.size()) == kPosts) d.end(1);
            return true;
        });
    poster.join();
    EXPECT_FALSE(run().timed_out);
    ASSERT_EQ(numbers.size(), static_cast<std::size_t>(kPosts));
    for (int i = 0; i < kPosts; ++i) ASSERT_EQ(numbers[i], i);
    for (const Message& m : run().messages) EXPECT_NE(m.text, "lost");
}

// Fields sized for what they must show in full, measured in the fonts the host draws them in:
// a whole 46-character command in the Terminal's sent lines, two digits of the parameter
// number in its bold 18-pixel face.
TEST(FltkHost, FieldsAreWideEnoughForTheirWholeText) {
    struct Case {
        int dialog;
        int control;
        const char* text;
    } cases[] = {
        {169, 1002, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghij"},
        {166, 1095, "FF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        ASSERT_EQ(std::strlen(c.text) == 46, c.dialog == 169);
        const ui::DialogTemplate* t = resources::tables().find(c.dialog);
        ASSERT_NE(t, nullptr);
        int shown_in = 0;
        for (const ui::ControlTemplate& ct : t->controls) {
            if (ct.id != c.control) continue;
            Fl_Input probe(0, 0, host().fonts().x(ct.w), host().fonts().y(ct.h));
            probe.box(FL_DOWN_BOX);
            if (ct.style & ui::kLargeFixedFont) {
                probe.textfont(host().fonts().large_fixed);
                probe.textsize(host().fonts().large_fixed_size);
            } else {
                probe.textfont(host().fonts().fixed);
                probe.textsize(host().fonts().fixed_size);
            }
            fl_font(probe.textfont(), probe.textsize());
            int needed = static_cast<int>(fl_width(c.text)) + Fl::box_dw(probe.box()) + 4;
            shown_in = probe.w();
            EXPECT_LE(needed, shown_in) << c.text;
        }
        EXPECT_GT(shown_in, 0) << "no control " << c.control;
    }
}

// A modal dialog is framed as a dialog: wide enough for its caption, named a dialog window,
// and asking for no minimise or maximise button or function (a minimised modal dialog would
// leave nothing on screen that takes input).
struct FrameSeen {
    int width = 0;
    long functions = -1, decorations = -1;
    bool dialog_type = false;
};
FrameSeen g_frame;

long property_long(::Window xid, const char* name, Atom type_wanted, int index, int count_wanted) {
    Atom prop = XInternAtom(fl_display, name, False);
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long value = -1;
    if (XGetWindowProperty(fl_display, xid, prop, 0, count_wanted, False,
                           type_wanted ? type_wanted : prop, &type, &format, &count, &after,
                           &data) == Success &&
        data && count == static_cast<unsigned long>(count_wanted))
        value = reinterpret_cast<long*>(data)[index];
    if (data) XFree(data);
    return value;
}

bool FrameProbe(ui::Dialog& dialog, const Message& m) {
    auto& d = static_cast<FltkDialog&>(dialog);
    if (m.id == ui::kInitDialog) d.set_timer(1, 50);
    if (m.id != ui::kTimer) return true;
    ::Window xid = fl_xid(d.window());
    g_frame.width = d.window()->w();
    g_frame.functions = property_long(xid, "_MOTIF_WM_HINTS", 0, 1, 5);
    g_frame.decorations = property_long(xid, "_MOTIF_WM_HINTS", 0, 2, 5);
    g_frame.dialog_type =
        static_cast<Atom>(property_long(xid, "_NET_WM_WINDOW_TYPE", XA_ATOM, 0, 1)) ==
        XInternAtom(fl_display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    d.end(1);
    return true;
}

// A modal dialog is framed as a dialog: wide enough for its caption, named a dialog window,
// and asking for no minimise or maximise button or function (a minimised modal dialog would
// leave nothing on screen that takes input).
TEST(FltkHost, AModalDialogAsksForADialogFrameWideEnoughForItsCaption) {
    static constexpr ui::ControlTemplate kOne[] = {
        {kReturn, ControlKind::PushButton, "Return", 4, 4, 40, 14, 0}};
    static constexpr const char* kCaption = "A caption much wider than the dialog";
    static constexpr ui::DialogTemplate kNarrow = {9002, kCaption, 60, 30, kOne, ui::kModalFrame};
    g_frame = FrameSeen{};
    host().run_modal(kNarrow, FrameProbe);
    EXPECT_GE(g_frame.width, ui::fltk::caption_frame_width(kCaption));
    EXPECT_GT(g_frame.width, host().fonts().x(60));
    constexpr long kAll = 1, kMinimise = 1 << 3, kMaximise = 1 << 4, kClose = 1 << 5;
    ASSERT_GE(g_frame.functions, 0) << "no frame hints";
    EXPECT_EQ(g_frame.functions & (kAll | kMinimise | kMaximise), 0);
    EXPECT_NE(g_frame.functions & kClose, 0);
    EXPECT_EQ(g_frame.decorations & (1 | 1 << 5 | 1 << 6), 0) << "no minimise or maximise button";
    EXPECT_TRUE(g_frame.dialog_type);
}

TEST(FltkHost, TextsAreLatin1AndMultiLineFieldsKeepTheirCrLf) {
    std::string field, field_utf8, lines, lines_utf8;
    run_dialog([&](FltkDialog& d) {
        d.set_text(kFieldA, "\xE9t\xE9 25\xB0");
        field = d.text(kFieldA);
        field_utf8 = static_cast<Fl_Input*>(d.widget(kFieldA))->value();
        d.set_text(kLines, "SN\r\nST\r\n");
        lines = d.text(kLines);
        lines_utf8 = static_cast<Fl_Input*>(d.widget(kLines))->value();
        d.end(1);
    });
    EXPECT_EQ(field, "\xE9t\xE9 25\xB0");
    EXPECT_EQ(field_utf8, "\xC3\xA9t\xC3\xA9 25\xC2\xB0");
    EXPECT_EQ(lines, "SN\r\nST\r\n");
    EXPECT_EQ(lines_utf8, "SN\nST\n");
}

TEST(FltkHost, DisabledAndHiddenStatesAreThoseOfTheWidgets) {
    bool hidden_default_visible = true, field_enabled = true, field_visible = false;
    run_dialog([&](FltkDialog& d) {
        hidden_default_visible = d.visible(kHiddenDefault);
        d.set_enabled(kFieldB, false);
        field_enabled = d.enabled(kFieldB) || d.widget(kFieldB)->active();
        d.set_visible(kFieldB, false);
        d.set_visible(kFieldB, true);
        field_visible = d.widget(kFieldB)->visible() && d.visible(kFieldB);
        d.end(1);
    });
    EXPECT_FALSE(hidden_default_visible);
    EXPECT_FALSE(field_enabled);
    EXPECT_TRUE(field_visible);
}

// The main window: its close box goes to its procedure, Escape does nothing to it.
std::vector<unsigned> g_main_messages;

bool MainProc(ui::Dialog&, const Message& m) {
    g_main_messages.push_back(m.id);
    return m.id == ui::kClose;
}

// The scale the test runs at, read here as the operator sets it (1 when unset).
double scale_of_run() {
    const char* factor = std::getenv("FLTK_SCALING_FACTOR");
    return factor ? std::atof(factor) : 1.0;
}

TEST(FltkHost, TheMainWindowsCloseBoxReachesItsProcedureAndEscapeLeavesItAlone) {
    ui::WindowId main = host().create_main_window("Main \xB5", MainProc);
    ASSERT_NE(main, ui::kNoWindow);
    Fl_Window* window = Fl::first_window();
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(window->label(), "Main \xC2\xB5");
    EXPECT_EQ(host().main_title(), "Main \xB5");
    // 550 x 200 pixels on a 96-dpi screen, scaled with the screen.
    EXPECT_EQ(window->w(), std::lround(550 * scale_of_run()));
    EXPECT_EQ(window->h(), std::lround(200 * scale_of_run()));
    g_main_messages.clear();
    Fl::e_keysym = FL_Escape;
    Fl::e_state = 0;
    Fl::handle(FL_KEYBOARD, window);
    Fl::handle(FL_CLOSE, window);
    EXPECT_EQ(g_main_messages, (std::vector<unsigned>{ui::kClose}));
    EXPECT_TRUE(window->shown());
    host().destroy_window(main);
    EXPECT_FALSE(window->shown());
}

// ---- The focus of a control that disables or hides itself ---------------------------------------

// One disables itself and Two hides itself when pressed from the keyboard, as Update and Open
// Port do: the focus goes on to the next tab stop, and Tab and Escape still work.
TEST(FltkHost, AButtonThatDisablesOrHidesItselfPassesTheFocusOnAndTheKeysStillWork) {
    static constexpr ui::ControlTemplate kControls[] = {
        {9, ControlKind::PushButton, "Zero", 10, 10, 40, 14, 0},
        {10, ControlKind::PushButton, "One", 55, 10, 40, 14, 0},
        {11, ControlKind::PushButton, "Two", 100, 10, 40, 14, 0},
        {12, ControlKind::PushButton, "Three", 145, 10, 40, 14, 0},
        {kReturn, ControlKind::PushButton, "Return", 145, 10, 40, 14, 0},
    };
    static constexpr ui::DialogTemplate kDialog = {9003, "Losing",  235,
                                                   34,   kControls, ui::kModalFrame};
    std::vector<int> focus;
    bool escaped = false;
    run() = ::Run{};
    run().steps = [&](FltkDialog& d) {
        d.set_focus(10);
        press_key(d, ' ', " ");
        focus.push_back(d.focus());
        press_key(d, ' ', " ");
        focus.push_back(d.focus());
        press_key(d, FL_Tab);
        focus.push_back(d.focus());
        press_key(d, FL_Escape);
        if (!d.ended()) d.end(-2);
    };
    run().on_message = [&](FltkDialog& d, const Message& m) {
        if (m.id != ui::kCommand) return false;
        if (m.wparam == 10) d.set_enabled(10, false);
        if (m.wparam == 11) d.set_visible(11, false);
        if (m.wparam == ui::kIdCancel) {
            escaped = true;
            d.end(1);
        }
        return true;
    };
    int result = host().run_modal(kDialog, TestDialogProc);
    EXPECT_EQ(focus, (std::vector<int>{11, 12, kReturn}));
    EXPECT_TRUE(escaped);
    EXPECT_EQ(result, 1);
}

// ---- Layout at the screen's scale ------------------------------------------------------------

// Every control the window shows lies inside it, and every label's text, wrapped at its width in
// the font the host draws it in, fits its height: what the operator must read is not cut off.
void expect_inside_and_legible(const FltkDialog& d, int window_w, int window_h) {
    const ui::DialogTemplate* t = d.dialog_template();
    ASSERT_NE(t, nullptr);
    for (const ui::ControlTemplate& ct : t->controls) {
        if (ct.style & ui::kHidden) continue;
        SCOPED_TRACE(std::string("control ") + std::to_string(ct.id) + " \"" +
                     (ct.text ? ct.text : "") + "\"");
        const Fl_Widget* w = d.widget_at(static_cast<std::size_t>(&ct - t->controls.data()));
        ASSERT_NE(w, nullptr);
        EXPECT_GE(w->x(), 0);
        EXPECT_GE(w->y(), 0);
        EXPECT_LE(w->x() + w->w(), window_w);
        EXPECT_LE(w->y() + w->h(), window_h);
        if (ct.kind == ControlKind::Static && ct.text && *ct.text) {
            fl_font(w->labelfont(), w->labelsize());
            int text_w = w->w(), text_h = 0;
            fl_measure(w->label(), text_w, text_h, 0);
            EXPECT_LE(text_h, w->h()) << "the text needs " << text_h << " pixels";
            EXPECT_LE(text_w, w->w()) << "the text needs " << text_w << " pixels";
        }
    }
}

TEST(FltkHost, EveryControlOfTheDialogsIsInsideItsWindowAndItsLabelFits) {
    for (int id : {123, 145, 132, 107, 169}) {
        SCOPED_TRACE("dialog " + std::to_string(id));
        const ui::DialogTemplate* t = resources::tables().find(id);
        ASSERT_NE(t, nullptr);
        run() = ::Run{};
        run().steps = [](FltkDialog& d) {
            expect_inside_and_legible(d, d.window()->w(), d.window()->h());
            d.end(1);
        };
        host().run_modal(*t, TestDialogProc);
        EXPECT_FALSE(run().timed_out);
    }
}

bool PanelProc(ui::Dialog&, const Message&) { return true; }

TEST(FltkHost, ThePanelFitsTheMainWindowAndTheFontsScaleWithTheScreen) {
    ui::WindowId main = host().create_main_window("Main", MainProc);
    ASSERT_NE(main, ui::kNoWindow);
    ui::WindowId panel = host().create_panel(102, PanelProc);
    ASSERT_NE(panel, ui::kNoWindow);
    FltkDialog* d = host().find(panel);
    ASSERT_NE(d, nullptr);
    expect_inside_and_legible(*d, d->window()->w(), d->window()->h());
    // The fonts the layout was made for, at the screen's scale: the dialog font no taller than
    // 13 pixels times the scale and not below 80 % of that, the terminal's 10 pixels and the
    // parameter number's 18 scaled alike.
    const double scale = scale_of_run();
    fl_font(host().fonts().dialog, host().fonts().dialog_size);
    EXPECT_LE(fl_height(), std::lround(13 * scale));
    EXPECT_GE(fl_height(), 0.8 * 13 * scale);
    EXPECT_EQ(host().fonts().fixed_size, std::lround(10 * scale));
    EXPECT_EQ(host().fonts().large_fixed_size, std::lround(18 * scale));
    host().destroy_window(main);
}

// ---- A modeless window owned by the modal dialog ---------------------------------------------

enum OwnedControl { kOwnedButton = 40, kOwnedCanvas = 41 };

constexpr ui::ControlTemplate kOwnedControls[] = {
    {kOwnedButton, ControlKind::PushButton, "Press", 10, 10, 50, 14, 0},
    {kOwnedCanvas, ControlKind::Canvas, "", 10, 30, 100, 40, 0},
};
constexpr ui::DialogTemplate kOwnedWindow = {9002, "Owned",        120,
                                             80,   kOwnedControls, ui::kModalFrame};

std::vector<Message> g_owned_messages;

bool OwnedProc(ui::Dialog&, const Message& m) {
    g_owned_messages.push_back(m);
    return m.id == ui::kInitDialog;
}

std::vector<unsigned> owned_ids() {
    std::vector<unsigned> ids;
    for (const Message& m : g_owned_messages)
        ids.push_back(m.id == ui::kCommand ? 100000u + static_cast<unsigned>(m.wparam) : m.id);
    return ids;
}

TEST(FltkHost, AModelessWindowTakesItsOwnInputWhileItsOwnerIsModalAndGoesWithTheOwner) {
    g_owned_messages.clear();
    ui::WindowId first = ui::kNoWindow;
    ui::WindowId second = ui::kNoWindow;
    Fl_Window* second_window = nullptr;
    bool owner_still_shown = false;
    run_dialog([&](FltkDialog& d) {
        first = host().open_modeless(kOwnedWindow, OwnedProc, d.id());
        ASSERT_NE(first, ui::kNoWindow);
        FltkDialog* owned = host().find(first);
        ASSERT_NE(owned, nullptr);
        EXPECT_TRUE(owned->window()->shown());
        EXPECT_EQ(Fl::modal(), d.window());
        click(*owned, kOwnedButton);
        close_box(*owned);  // unhandled: command 2, which this procedure leaves alone
        owned->end(0);
        EXPECT_FALSE(owned->window()->shown());
        owner_still_shown = d.window()->shown();

        second = host().open_modeless(kOwnedWindow, OwnedProc, d.id());
        ASSERT_NE(second, ui::kNoWindow);
        second_window = host().find(second)->window();
        d.end(1);
    });
    EXPECT_TRUE(owner_still_shown);
    EXPECT_EQ(owned_ids(),
              (std::vector<unsigned>{ui::kInitDialog, 100000u + kOwnedButton, ui::kClose,
                                     100000u + ui::kIdCancel, ui::kInitDialog, ui::kDestroy}));
    ASSERT_NE(second_window, nullptr);
    EXPECT_FALSE(second_window->shown());
    // Closed windows are freed once no procedure can be running for them.
    EXPECT_EQ(host().find(first), nullptr);
    EXPECT_EQ(host().find(second), nullptr);
    EXPECT_EQ(host().open_modeless(kOwnedWindow, OwnedProc, 424242), ui::kNoWindow);
}

TEST(FltkHost, ACanvasKeepsTheDrawingItWasGivenAndOtherControlsIgnoreOne) {
    g_owned_messages.clear();
    ui::Drawing drawing;
    drawing.lines.push_back({{200, 0, 0}, 2, {{0, 0}, {50.5f, 20}, {100, 40}}});
    drawing.labels.push_back({{0, 0, 0}, {5, 10}, ui::TextAlign::kLeft, "255 \xB5"});
    const ui::fltk::CanvasView* canvas = nullptr;
    ui::Drawing kept;
    run_dialog([&](FltkDialog& d) {
        ui::WindowId id = host().open_modeless(kOwnedWindow, OwnedProc, d.id());
        FltkDialog* owned = host().find(id);
        ASSERT_NE(owned, nullptr);
        owned->draw(kOwnedCanvas, drawing);
        owned->draw(kOwnedButton, drawing);
        canvas = dynamic_cast<const ui::fltk::CanvasView*>(owned->widget(kOwnedCanvas));
        if (canvas) kept = canvas->drawing();
        Fl::flush();  // paints it once, through the same path an exposure takes
        d.end(1);
    });
    ASSERT_NE(canvas, nullptr);
    ASSERT_EQ(kept.lines.size(), 1u);
    EXPECT_EQ(kept.lines[0].points, drawing.lines[0].points);
    ASSERT_EQ(kept.labels.size(), 1u);
    EXPECT_EQ(kept.labels[0].text, "255 \xB5");
}

}  // namespace
