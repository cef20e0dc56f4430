// The message box window of the FLTK host.
#include "ui/fltk/fltk_message_box.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <string>

#include "ui/dialog.h"
#include "ui/fltk/latin1_text.h"
#include "ui/fltk/window_frame.h"

namespace ui::fltk {

namespace {

// Pixel sizes for an unscaled screen. kIconSide is also the grid on which MessageIcon's shapes are
// laid out.
constexpr int kMargin = 12;
constexpr int kIconSide = 32;
constexpr int kButtonW = 75;
constexpr int kButtonH = 23;
constexpr int kButtonGap = 6;
constexpr int kMaxTextWidth = 420;

enum class IconKind { kNone, kError, kQuestion, kWarning, kInformation };

// Looks only at bits 4 to 7. The low four bits carry the button set, which run_message_box reads
// separately. An unknown value gives no icon.
IconKind icon_of(unsigned flags) {
    switch (flags & 0xF0) {
        case kMbIconError:
            return IconKind::kError;
        case kMbIconQuestion:
            return IconKind::kQuestion;
        case kMbIconWarning:
            return IconKind::kWarning;
        case kMbIconInformation:
            return IconKind::kInformation;
        default:
            return IconKind::kNone;
    }
}

// The box's icon, drawn with plain shapes: a red disc with a cross, a yellow triangle with an
// exclamation mark, a blue disc with a question mark or an "i".
class MessageIcon final : public Fl_Widget {
public:
    MessageIcon(int x, int y, int side, IconKind kind) : Fl_Widget(x, y, side, side), kind_(kind) {}

    // With a 48-pixel icon, at(10) is 15 and at(11) is 16, so the cross runs from X + 15 to X +
    // 32. The far side uses 11 because the last pixel is S - 1.
    void draw() override {
        int X = x(), Y = y(), S = w();
        // Drawn for a 32-pixel icon and scaled with it.
        auto at = [S](int pixels) { return pixels * S / kIconSide; };
        switch (kind_) {
            case IconKind::kError:
                fl_color(fl_rgb_color(200, 30, 30));
                fl_pie(X, Y, S, S, 0, 360);
                fl_color(FL_WHITE);
                fl_line_style(FL_SOLID | FL_CAP_ROUND, at(4));
                fl_line(X + at(10), Y + at(10), X + S - at(11), Y + S - at(11));
                fl_line(X + S - at(11), Y + at(10), X + at(10), Y + S - at(11));
                // The line style is shared drawing state: left thick, it would carry over into
                // whatever is drawn next.
                fl_line_style(0);
                break;
            case IconKind::kWarning:
                fl_color(fl_rgb_color(250, 200, 30));
                fl_polygon(X + S / 2, Y + 1, X + S - 1, Y + S - 2, X + 1, Y + S - 2);
                fl_color(FL_BLACK);
                fl_loop(X + S / 2, Y + 1, X + S - 1, Y + S - 2, X + 1, Y + S - 2);
                fl_font(FL_HELVETICA_BOLD, at(20));
                // Starts 8 lower and is 10 shorter, so the mark centres at 19 of 32, in the wide
                // part of the triangle.
                fl_draw("!", X, Y + at(8), S, S - at(10), FL_ALIGN_CENTER, nullptr, 0);
                break;
            case IconKind::kQuestion:
            case IconKind::kInformation:
                fl_color(fl_rgb_color(30, 80, 200));
                fl_pie(X, Y, S, S, 0, 360);
                fl_color(FL_WHITE);
                fl_font(FL_TIMES_BOLD, at(24));
                fl_draw(kind_ == IconKind::kQuestion ? "?" : "i", X, Y, S, S, FL_ALIGN_CENTER,
                        nullptr, 0);
                break;
            case IconKind::kNone:
                break;
        }
    }

private:
    IconKind kind_;
};

// Keys arrive here when the focused button has not used them. FltkHost does not list this window
// among its dialogs, so its dispatcher lets Enter and Escape through.
class BoxWindow final : public Fl_Double_Window {
public:
    BoxWindow(int w, int h, bool yes_no) : Fl_Double_Window(w, h), yes_no_(yes_no) {}

    // 0 means undecided: run_message_box keeps waiting until a key or a callback stores something
    // else.
    int answer = 0;
    Fl_Button* first = nullptr;
    // Stays null in a box with only OK.
    Fl_Button* second = nullptr;

    int handle(int event) override {
        if (event == FL_KEYBOARD) {
            int key = Fl::event_key();
            if (key == FL_Enter || key == FL_KP_Enter) {
                answer = Fl::focus() == second ? second_answer() : first_answer();
                return 1;
            }
            if (key == FL_Escape) {
                // A Yes/No box has no answer for Escape.
                if (!yes_no_) answer = kIdOk;
                // Consumed even without an answer. Otherwise FLTK would offer Escape again as a
                // shortcut and then call the window's callback.
                return 1;
            }
            if (yes_no_ && (key == 'y' || key == 'n')) {
                answer = key == 'y' ? kIdYes : kIdNo;
                return 1;
            }
        }
        return Fl_Double_Window::handle(event);
    }

    int first_answer() const { return yes_no_ ? kIdYes : kIdOk; }
    int second_answer() const { return kIdNo; }
    int close_answer() const { return yes_no_ ? kIdNo : kIdOk; }

private:
    bool yes_no_;
};

// The callbacks only record the answer; the waiting loop sees it when Fl::wait() returns, and
// run_message_box then disposes of the window.
void first_clicked(Fl_Widget* w, void*) {
    auto* box = static_cast<BoxWindow*>(w->window());
    box->answer = box->first_answer();
}

void second_clicked(Fl_Widget* w, void*) {
    auto* box = static_cast<BoxWindow*>(w->window());
    box->answer = box->second_answer();
}

// Here the widget is the box itself, not a button inside it. Escape is ignored so that it cannot
// count as closing a Yes/No box, which would answer No.
void close_clicked(Fl_Widget* w, void*) {
    auto* box = static_cast<BoxWindow*>(w);
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
    box->answer = box->close_answer();
}

}  // namespace

// Builds the box, then blocks in a nested event loop until there is an answer. Timers and wake-ups
// from other threads are still served meanwhile, so other program code can run before this
// returns.
int run_message_box(std::string_view text, std::string_view caption, unsigned flags,
                    const DialogFonts& fonts, Fl_Window* owner) {
    bool yes_no = (flags & 0xF) == kMbYesNo;
    // Sizes for a 96-dpi screen, on this one.
    const int margin = fonts.px(kMargin), icon_side = fonts.px(kIconSide);
    const int button_w = fonts.px(kButtonW), button_h = fonts.px(kButtonH);
    const int button_gap = fonts.px(kButtonGap), max_text_w = fonts.px(kMaxTextWidth);
    IconKind icon = icon_of(flags);
    std::string body = label_text(text);

    // fl_measure() and fl_height() use the current font, so it must match the label's font set
    // below.
    fl_font(fonts.dialog, fonts.dialog_size);
    // text_w goes in as the wrapping limit and comes back as the width actually used.
    int text_w = max_text_w, text_h = 0;
    fl_measure(body.c_str(), text_w, text_h, 0);
    // Empty text measures 0 by 0; it still gets one line of height.
    text_w = std::max(text_w, 1);
    text_h = std::max(text_h, fl_height());

    int text_x = margin + (icon != IconKind::kNone ? icon_side + margin : 0);
    int top_h = std::max(text_h, icon != IconKind::kNone ? icon_side : 0);
    int buttons = yes_no ? 2 : 1;
    int buttons_w = buttons * button_w + (buttons - 1) * button_gap;
    std::string title = latin1_to_utf8(caption);
    // Unscaled, a Yes/No box with an icon and 100-pixel text needs 56 + 100 + 12 + 8 = 176 for the
    // text but 156 + 24 = 180 for the buttons, so 180 wins unless the caption needs more.
    int w = std::max({text_x + text_w + margin + fonts.px(8), buttons_w + 2 * margin, fonts.px(160),
                      caption_frame_width(title, fonts.scale)});
    int h = margin + top_h + margin + button_h + margin;

    // A new window becomes FLTK's current group: widgets created before end() become its children
    // and are deleted with it.
    auto* box = new BoxWindow(w, h, yes_no);
    box->copy_label(title.c_str());
    if (icon != IconKind::kNone) new MessageIcon(margin, margin, icon_side, icon);
    // The extra width matters because FLTK insets the label and wraps it again when drawing.
    // Shorter text is centred beside the icon.
    auto* label = new Fl_Box(text_x, margin + (top_h - text_h) / 2, text_w + fonts.px(8), text_h);
    label->box(FL_NO_BOX);
    label->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
    label->labelfont(fonts.dialog);
    label->labelsize(fonts.dialog_size);
    label->copy_label(body.c_str());

    int bx = (w - buttons_w) / 2, by = h - margin - button_h;
    box->first = new Fl_Button(bx, by, button_w, button_h, yes_no ? "Yes" : "OK");
    box->first->callback(first_clicked);
    if (yes_no) {
        box->second = new Fl_Button(bx + button_w + button_gap, by, button_w, button_h, "No");
        box->second->callback(second_clicked);
    }
    for (Fl_Button* b : {box->first, box->second}) {
        if (!b) continue;
        b->labelfont(fonts.dialog);
        b->labelsize(fonts.dialog_size);
    }
    box->end();
    box->callback(close_clicked);
    box->set_modal();

    int x = (Fl::w() - w) / 2, y = (Fl::h() - h) / 2;
    if (owner && owner->shown()) {
        x = owner->x() + (owner->w() - w) / 2;
        y = owner->y() + (owner->h() - h) / 2;
    }
    // Keeps the top left corner on screen when the box is larger than its owner or the owner sits
    // near the edge.
    box->position(std::max(0, x), std::max(0, y));
    // Must be read before show(), after which the modal window is this box itself.
    Fl_Window* in_front = Fl::modal();
    box->show();
    make_dialog_frame(*box, in_front ? in_front : owner);
    box->first->take_focus();
    while (box->answer == 0 && box->shown()) Fl::wait();
    // If the box was hidden without an answer, that counts as closing it: No for Yes/No, otherwise
    // OK.
    int answer = box->answer ? box->answer : box->close_answer();
    box->hide();
    // Deletion is deferred to FLTK's event loop, and the buttons go with the box.
    Fl::delete_widget(box);
    return answer;
}

}  // namespace ui::fltk
