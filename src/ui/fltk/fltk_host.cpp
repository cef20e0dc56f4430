// The FLTK host: the main window with its menu bar and panel, modal dialogs in nested event
// loops, message boxes, window timers, and the delivery of posted messages.
#include "ui/fltk/fltk_host.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ui/fltk/fltk_menu.h"
#include "ui/fltk/fltk_message_box.h"
#include "ui/fltk/latin1_text.h"
#include "ui/fltk/program_icon.h"
#include "ui/fltk/screen_scale.h"
#include "ui/fltk/window_frame.h"

namespace ui::fltk {

namespace {

// The main window, in screen pixels.
constexpr int kMainX = 80;
constexpr int kMainY = 70;
constexpr int kMainW = 550;
constexpr int kMainH = 200;

// The sweep that delivers what a refused wake-up left in the queue. It runs only once a
// wake-up has been refused: an idle program has no periodic wake-up.
constexpr double kSweepPeriod = 0.1;
// Messages delivered per wake-up before input and drawing get their turn again.
constexpr int kDrainBatch = 256;

FltkHost* g_host = nullptr;

void menu_chosen(int command, void* context) {
    auto* host = static_cast<FltkHost*>(context);
    host->deliver(host->main_window(), command_message(command));
}

}  // namespace

std::unique_ptr<Host> make_host(int, char**, const Tables& tables,
                                std::vector<std::uint8_t> icon_rgba) {
    // Without the lock FLTK's wake-up from another thread is never delivered.
    Fl::lock();
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        const char* name = std::getenv("DISPLAY");
        if (name && *name) {
            std::fprintf(stderr, "zelmon: cannot open the X display \"%s\"\n", name);
        } else {
            std::fprintf(stderr, "zelmon: cannot open the X display: DISPLAY is not set\n");
        }
        return nullptr;
    }
    fl_open_display(display);
    ScaleSettings settings{std::getenv("FLTK_SCALING_FACTOR"), std::getenv("GDK_SCALE"),
                           std::getenv("GDK_DPI_SCALE"), XGetDefault(display, "Xft", "dpi")};
    DialogFonts fonts = load_dialog_fonts(choose_screen_scale(settings));
    // Scroll bars and the like, which FLTK sizes itself.
    Fl::scrollbar_size(fonts.px(Fl::scrollbar_size()));
    FL_NORMAL_SIZE = fonts.dialog_size;
    Fl_Window::default_xclass("ZELMonClass");
    set_program_icon(std::move(icon_rgba));
    Fl_Window::default_icon(&program_icon());
    return std::make_unique<FltkHost>(tables, fonts);
}

FltkHost::FltkHost(const Tables& tables, DialogFonts fonts)
    : Host(tables),
      fonts_(fonts),
      queue_([] { return g_host && Fl::awake(wake_callback, g_host) == 0; }),
      start_(std::chrono::steady_clock::now()) {
    g_host = this;
    Fl::event_dispatch(event_dispatch);
    Fl::add_check(check_callback, this);
}

FltkHost::~FltkHost() {
    Fl::remove_check(check_callback, this);
    Fl::remove_timeout(sweep_callback, this);
    Fl::event_dispatch(nullptr);
    // Children before their parents: the panel's group lives in the main window.
    while (!windows_.empty()) windows_.erase(std::prev(windows_.end()));
    Fl::do_widget_deletion();
    g_host = nullptr;
}

// ---- Delivery -------------------------------------------------------------------------------

FltkDialog* FltkHost::find(WindowId id) {
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : it->second.get();
}

bool FltkHost::window_exists(WindowId window) const {
    auto it = windows_.find(window);
    return it != windows_.end() && !it->second->ended();
}

FltkDialog* FltkHost::dialog_of(const Fl_Window* window) {
    if (!window) return nullptr;
    for (auto& [id, d] : windows_)
        if (d->role() != WindowRole::kPanel && d->window() == window) return d.get();
    return nullptr;
}

void FltkHost::deliver(WindowId to, const Message& message) {
    FltkDialog* d = find(to);
    if (!d || d->ended() || !d->proc()) return;
    ++delivering_;
    d->proc()(*d, message);
    --delivering_;
}

void FltkHost::end_owned(WindowId owner) {
    std::vector<WindowId> owned;
    for (auto& [id, d] : windows_)
        if (d->role() == WindowRole::kModeless && d->owner() == owner && !d->ended())
            owned.push_back(id);
    for (WindowId id : owned) {
        deliver(id, Message{kDestroy, 0, 0, {}});
        if (FltkDialog* d = find(id)) d->end(0);
    }
}

void FltkHost::reap_modeless(WindowId owner_gone) {
    for (auto it = windows_.begin(); it != windows_.end();) {
        const FltkDialog& d = *it->second;
        bool free = d.role() == WindowRole::kModeless && d.ended() &&
                    (delivering_ == 0 || d.owner() == owner_gone);
        it = free ? windows_.erase(it) : std::next(it);
    }
}

void FltkHost::deliver_close(WindowId to) {
    FltkDialog* d = find(to);
    if (!d || d->ended() || !d->proc()) return;
    const DialogTemplate* tpl = d->dialog_template();
    if (tpl && (tpl->style & kNoCloseBox)) return;
    bool handled = d->proc()(*d, Message{kClose, 0, 0, {}});
    if (handled) return;
    // As the platform's default handling does: an unhandled close of a dialog becomes command
    // 2, of the main window its destruction.
    if (d->role() == WindowRole::kMainWindow) {
        destroy_window(to);
    } else {
        deliver(to, command_message(kIdCancel));
    }
}

void FltkHost::deliver_enter(WindowId to) {
    FltkDialog* d = find(to);
    if (!d || d->ended()) return;
    deliver(to, command_message(enter_command(d->views(), d->focus())));
}

void FltkHost::post(WindowId to, Message message) { queue_.push(to, std::move(message)); }

void FltkHost::post_task(std::function<void()> task) { queue_.push_task(std::move(task)); }

void FltkHost::wake_callback(void* host) { static_cast<FltkHost*>(host)->drain(); }

void FltkHost::check_callback(void* host) {
    // Runs whenever the toolkit's loop has woken for anything, so a refused wake-up is
    // noticed at the next event, timer or awake of any kind.
    static_cast<FltkHost*>(host)->start_sweep_after_refusal();
}

void FltkHost::start_sweep_after_refusal() {
    if (sweeping_ || queue_.refused_wakes() == 0) return;
    sweeping_ = true;
    std::fprintf(stderr,
                 "zelmon: the toolkit refused a wake-up; posted messages are "
                 "delivered by the sweep\n");
    Fl::add_timeout(kSweepPeriod, sweep_callback, this);
    if (!queue_.empty()) drain();
}

void FltkHost::sweep_callback(void* host) {
    Fl::repeat_timeout(kSweepPeriod, sweep_callback, host);
    auto* self = static_cast<FltkHost*>(host);
    if (!self->queue_.empty()) self->drain();
}

void FltkHost::drain() {
    queue_.begin_drain();
    PostedMessage posted;
    for (int n = 0; n < kDrainBatch; ++n) {
        if (!queue_.pop(posted)) return;
        if (posted.task)
            posted.task();
        else
            deliver(posted.to, posted.message);
    }
    // More are waiting: come back after FLTK has handled input and drawing.
    if (!queue_.empty() && Fl::awake(wake_callback, this) != 0 && !sweeping_) {
        sweeping_ = true;
        Fl::add_timeout(kSweepPeriod, sweep_callback, this);
    }
}

void FltkHost::wait_once() {
    Fl::wait();
    if (!queue_.empty()) drain();
    if (delivering_ == 0) reap_modeless(kNoWindow);
}

// ---- Keys and the close box -----------------------------------------------------------------

// Enter, Escape, Tab and Shift+Tab reach the window before any widget: otherwise the focused
// widget or its group would take them (a focus move, or FLTK's own close on Escape) and the
// default button would never fire. Tab moves the focus by the rules of every host (the same
// order, and a field reached so has its whole text selected); FLTK's own order would also
// stop on a combo box's list button.
int FltkHost::event_dispatch(int event, Fl_Window* window) {
    FltkDialog* modeless = g_host ? g_host->dialog_of(window) : nullptr;
    if (modeless && (modeless->role() != WindowRole::kModeless || modeless->ended()))
        modeless = nullptr;
    if (g_host && event == FL_KEYBOARD && !Fl::grab()) {
        int key = Fl::event_key();
        bool enter = key == FL_Enter || key == FL_KP_Enter;
        // X names Shift+Tab a key of its own, which FLTK passes on.
        constexpr int kIsoLeftTab = 0xfe20;
        bool tab = key == FL_Tab || key == kIsoLeftTab;
        Fl_Window* target = modeless ? window : Fl::modal() ? Fl::modal() : window;
        FltkDialog* d = g_host->dialog_of(target);
        // The main window takes no dialog keys: its panel is worked with the mouse.
        bool dialog = d && !d->ended() &&
                      (d->role() == WindowRole::kModal || d->role() == WindowRole::kModeless);
        if (tab && dialog) {
            d->tab(key == kIsoLeftTab || Fl::event_shift() != 0);
            return 1;
        }
        if ((enter || key == FL_Escape) && d && !d->ended()) {
            if (dialog) {
                if (enter) {
                    g_host->deliver_enter(d->id());
                } else {
                    g_host->deliver(d->id(), command_message(kIdCancel));
                }
            }
            return 1;
        }
    }
    bool button_or_close = event == FL_PUSH || event == FL_RELEASE || event == FL_DRAG ||
                           event == FL_MOUSEWHEEL || event == FL_CLOSE;
    if (button_or_close && modeless && Fl::modal() && Fl::modal() != window) {
        // FLTK gives a modal window every click, the close box included; a modeless window
        // owned by a dialog takes its own, as on the desktop platforms, where a modal dialog
        // blocks only the windows below it. The modal window is FLTK's again at once. Only
        // the buttons and the close box: the pointer's comings and goings would move the
        // keyboard focus, which FLTK keeps with the modal window, and the two windows would
        // take it from each other without end.
        Fl_Window* modal = Fl::modal_;
        Fl::modal_ = window;
        int handled = Fl::handle_(event, window);
        if (Fl::modal_ == window) Fl::modal_ = modal;
        return handled;
    }
    return Fl::handle_(event, window);
}

void FltkHost::window_callback(Fl_Widget*, void* dialog) {
    // FLTK also calls a window's callback for Escape; that key is handled above.
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
    if (g_host) g_host->deliver_close(static_cast<FltkDialog*>(dialog)->id());
}

// ---- Windows --------------------------------------------------------------------------------

WindowId FltkHost::create_main_window(std::string_view title, DialogProc proc) {
    title_ = std::string(title);
    fl_font(fonts_.dialog, fonts_.dialog_size);
    int menu_h = fl_height() + fonts_.px(7);
    // 550 x 200 pixels on a 96-dpi screen.
    const int main_w = fonts_.px(kMainW);
    const int main_h = fonts_.px(kMainH);

    auto* frame = new Fl_Double_Window(kMainX, kMainY, main_w, main_h);
    frame->copy_label(latin1_to_utf8(title_).c_str());
    frame->color(FL_WHITE);
    menu_bar_ = make_menu_bar(0, 0, main_w, menu_h, tables().menu, fonts_, menu_chosen, this);
    frame->end();
    // A fixed size: no sizing border and no maximise box.
    frame->size_range(main_w, main_h, main_w, main_h);
    main_frame_ = frame;

    WindowId id = next_id_++;
    auto dialog = std::make_unique<FltkDialog>(*this, id, WindowRole::kMainWindow, nullptr, proc);
    dialog->attach(frame, frame, frame);
    frame->callback(window_callback, dialog.get());
    windows_.emplace(id, std::move(dialog));
    main_window_ = id;

    deliver(id, Message{kCreate, 0, 0, {}});
    FltkDialog* d = find(id);
    if (d && !d->ended() && !quit_ && !frame->shown()) frame->show();
    return id;
}

WindowId FltkHost::create_panel(int template_id, DialogProc proc) {
    const DialogTemplate* tpl = tables().find(template_id);
    if (!tpl || !main_frame_) return kNoWindow;
    int top = menu_bar_ ? menu_bar_->h() : 0;

    main_frame_->begin();
    auto* group = new Fl_Group(0, top, main_frame_->w(), main_frame_->h() - top);
    group->box(FL_BORDER_BOX);
    group->color(FL_BACKGROUND_COLOR);
    group->end();
    main_frame_->end();

    WindowId id = next_id_++;
    auto dialog = std::make_unique<FltkDialog>(*this, id, WindowRole::kPanel, tpl, proc);
    dialog->attach(main_frame_, group, group);
    dialog->build_controls(fonts_, group->x(), group->y());
    windows_.emplace(id, std::move(dialog));
    panel_ = id;
    deliver(id, Message{kInitDialog, 0, 0, {}});
    return id;
}

void FltkHost::destroy_window(WindowId window) {
    FltkDialog* d = find(window);
    if (!d || d->ended()) return;
    deliver(window, Message{kDestroy, 0, 0, {}});
    d->end(0);
    if (window == main_window_) main_window_ = kNoWindow;
    if (window == panel_) panel_ = kNoWindow;
    // The objects stay until the host goes: a procedure further up the stack may still be
    // running for them, and every later message to them is dropped.
}

void FltkHost::place_over_main(Fl_Window& window) {
    int x = Fl::x() + (Fl::w() - window.w()) / 2;
    int y = Fl::y() + (Fl::h() - window.h()) / 2;
    FltkDialog* main = find(main_window_);
    if (main && main_frame_ && main_frame_->shown()) {
        x = main_frame_->x() + (main_frame_->w() - window.w()) / 2;
        y = main_frame_->y() + (main_frame_->h() - window.h()) / 2;
    }
    x = std::clamp(x, Fl::x(), std::max(Fl::x(), Fl::x() + Fl::w() - window.w()));
    y = std::clamp(y, Fl::y(), std::max(Fl::y(), Fl::y() + Fl::h() - window.h()));
    window.position(x, y);
}

int FltkHost::run_modal(int template_id, DialogProc proc) {
    const DialogTemplate* tpl = tables().find(template_id);
    if (!tpl) return -1;
    return run_modal(*tpl, proc);
}

int FltkHost::run_modal(const DialogTemplate& dialog_template, DialogProc proc) {
    const DialogTemplate* tpl = &dialog_template;
    std::string caption = latin1_to_utf8(tpl->caption ? tpl->caption : "");
    // Never narrower than the title bar needs to show the whole caption.
    int w = std::max(fonts_.x(tpl->w), caption_frame_width(caption, fonts_.scale));
    auto* window = new Fl_Double_Window(w, fonts_.y(tpl->h));
    window->copy_label(caption.c_str());
    window->end();
    window->set_modal();

    WindowId id = next_id_++;
    auto owned = std::make_unique<FltkDialog>(*this, id, WindowRole::kModal, tpl, proc);
    FltkDialog* d = owned.get();
    d->attach(window, window, window);
    // A window widened for its caption keeps its controls in the middle.
    d->build_controls(fonts_, (w - fonts_.x(tpl->w)) / 2, 0);
    window->callback(window_callback, d);
    windows_.emplace(id, std::move(owned));

    // The window it belongs to: the dialog in front, else the main window.
    Fl_Window* owner = Fl::modal() ? Fl::modal() : main_frame_;
    deliver(id, Message{kInitDialog, 0, 0, {}});
    if (!d->ended() && !quit_) {
        place_over_main(*window);
        window->show();
        make_dialog_frame(*window, owner);
        d->apply_initial_focus();
    }
    // The owner takes no input until the dialog ends; messages, timers and drawing go on.
    while (!d->ended() && !quit_) wait_once();
    int result = d->result();
    windows_.erase(id);
    reap_modeless(id);
    return result;
}

WindowId FltkHost::open_modeless(int template_id, DialogProc proc, WindowId owner) {
    const DialogTemplate* tpl = tables().find(template_id);
    if (!tpl) return kNoWindow;
    return open_modeless(*tpl, proc, owner);
}

WindowId FltkHost::open_modeless(const DialogTemplate& dialog_template, DialogProc proc,
                                 WindowId owner) {
    FltkDialog* owner_dialog = find(owner);
    if (!owner_dialog || owner_dialog->ended()) return kNoWindow;
    const DialogTemplate* tpl = &dialog_template;
    auto* window = new Fl_Double_Window(fonts_.x(tpl->w), fonts_.y(tpl->h));
    window->copy_label(latin1_to_utf8(tpl->caption ? tpl->caption : "").c_str());
    window->end();

    WindowId id = next_id_++;
    auto owned = std::make_unique<FltkDialog>(*this, id, WindowRole::kModeless, tpl, proc);
    FltkDialog* d = owned.get();
    d->set_owner(owner);
    d->attach(window, window, window);
    d->build_controls(fonts_, 0, 0);
    window->callback(window_callback, d);
    windows_.emplace(id, std::move(owned));

    deliver(id, Message{kInitDialog, 0, 0, {}});
    if (!d->ended() && !quit_) {
        place_beside(*window, owner_dialog->window());
        window->show();
        d->apply_initial_focus();
    }
    return d->ended() ? kNoWindow : id;
}

void FltkHost::place_beside(Fl_Window& window, Fl_Window* owner) {
    // To the right of the owner where the screen has room, else to its left, else over it.
    int x = Fl::x() + (Fl::w() - window.w()) / 2;
    int y = Fl::y() + (Fl::h() - window.h()) / 2;
    if (owner && owner->shown()) {
        y = owner->y();
        x = owner->x() + owner->w() + 8;
        if (x + window.w() > Fl::x() + Fl::w()) x = owner->x() - window.w() - 8;
    }
    x = std::clamp(x, Fl::x(), std::max(Fl::x(), Fl::x() + Fl::w() - window.w()));
    y = std::clamp(y, Fl::y(), std::max(Fl::y(), Fl::y() + Fl::h() - window.h()));
    window.position(x, y);
}

int FltkHost::message_box(std::string_view text, std::string_view caption, unsigned flags) {
    // A box raised while the main window is being created (a port that does not open) shows
    // over the window rather than alone on an empty screen.
    if (main_frame_ && find(main_window_) && !main_frame_->shown()) main_frame_->show();
    Fl_Window* owner = (main_frame_ && find(main_window_)) ? main_frame_ : nullptr;
    return run_message_box(text, caption, flags, fonts_, owner);
}

void FltkHost::set_main_title(std::string_view title) {
    title_ = std::string(title);
    if (main_frame_ && main_window_ != kNoWindow)
        main_frame_->copy_label(latin1_to_utf8(title_).c_str());
}

bool FltkHost::ctrl_down() const { return (Fl::event_state() & FL_CTRL) != 0; }

unsigned long long FltkHost::now_ms() const {
    return static_cast<unsigned long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::chrono::steady_clock::now() - start_)
                                               .count());
}

int FltkHost::run() {
    if (main_frame_ && main_window_ != kNoWindow && !main_frame_->shown()) main_frame_->show();
    while (!quit_) wait_once();
    return exit_code_;
}

void FltkHost::quit(int exit_code) {
    quit_ = true;
    exit_code_ = exit_code;
}

}  // namespace ui::fltk
