// The in-memory host. Windows are records built from the same templates as every other host;
// messages are delivered one at a time on the thread that pumps, in the order they were posted.
#include "ui/headless/headless_host.h"

#include <algorithm>

namespace ui::headless {

// Runs windows without a screen: each is a record in windows_, driven by posted messages, timers
// and the calls that play the operator. pump() takes posted entries in order and hands messages to
// the window's procedure. dispatch_depth_ counts the procedures now running, and ended windows are
// erased only when it is back at 0, so a procedure never loses its own record. queue_mutex_ guards
// the queue but not the windows, which belong to the pumping thread. Time is either real or
// virtual; virtual time moves only through advance().
HeadlessHost::HeadlessHost(const Tables& tables)
    : Host(tables), start_(std::chrono::steady_clock::now()) {}

HeadlessHost::~HeadlessHost() = default;

void HeadlessHost::use_real_clock(bool real) {
    if (real == real_clock_) return;
    // Keep the timers' due times meaningful across the switch.
    unsigned long long before = now_ms();
    real_clock_ = real;
    unsigned long long after = now_ms();
    // Shifts each timer so that its remaining time stays: due at 1500 when the clock read 1000, it
    // becomes 540 on a clock that reads 40.
    for (auto& [id, w] : windows_)
        for (auto& [t, timer] : w->timers_) timer.due_ms = timer.due_ms - before + after;
}

// Real time counts from the host's construction on a steady clock, so changes to the system's time
// do not disturb timers.
unsigned long long HeadlessHost::now_ms() const {
    if (!real_clock_) return virtual_now_;
    return static_cast<unsigned long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::chrono::steady_clock::now() - start_)
                                               .count());
}

// The window is registered, with its owner, before its first message, so the procedure can already
// look it up by id. Joining open_order_ makes it visible to top_dialog().
WindowId HeadlessHost::create_window(const DialogTemplate* tpl, DialogProc proc,
                                     unsigned first_message, WindowId owner) {
    WindowId id = next_id_++;
    auto dlg = std::make_unique<HeadlessDialog>(*this, id, tpl, proc);
    dlg->owner_ = owner;
    windows_.emplace(id, std::move(dlg));
    open_order_.push_back(id);
    dispatch(id, Message{first_message, 0, 0, {}});
    HeadlessDialog* d = dialog(id);
    // A focus the procedure gave during its initialisation stays; else the dialog manager's.
    if (d && d->focus_ == 0) d->focus_by_navigation(initial_focus(d->views()));
    return id;
}

WindowId HeadlessHost::open(int template_id, DialogProc proc) {
    const DialogTemplate* tpl = tables().find(template_id);
    if (!tpl) return kNoWindow;
    WindowId id = create_window(tpl, proc, kInitDialog);
    // A dialog that ended itself during initialisation goes here, if no procedure is running; the
    // returned id then serves only for result_of().
    reap_ended();
    return id;
}

namespace {

// The state of a job's window: the handler it hands every message to.
struct ReceiverHandler {
    HeadlessHost::MessageHandler handler;
};

bool receiver_proc(Dialog& d, const Message& m) {
    // A copy: the handler may destroy its own window.
    HeadlessHost::MessageHandler handler = d.state<ReceiverHandler>().handler;
    if (handler) handler(d, m);
    // Every message counts as handled, so deliver_close() adds no cancel command.
    return true;
}

}  // namespace

// Gets no opening message and does not join open_order_, so top_dialog() never returns it.
WindowId HeadlessHost::open_receiver(MessageHandler handler) {
    WindowId id = next_id_++;
    auto window = std::make_unique<HeadlessDialog>(*this, id, nullptr, receiver_proc);
    window->state<ReceiverHandler>().handler = std::move(handler);
    windows_.emplace(id, std::move(window));
    return id;
}

// The owner must still be open; when it ends, end_owned() ends this window with it.
WindowId HeadlessHost::open_modeless(int template_id, DialogProc proc, WindowId owner) {
    const DialogTemplate* tpl = tables().find(template_id);
    if (!tpl || !window_exists(owner)) return kNoWindow;
    WindowId id = create_window(tpl, proc, kInitDialog, owner);
    reap_ended();
    return id;
}

void HeadlessHost::end_owned(WindowId owner) {
    // The ids are collected first, because the procedures called below may open windows and so
    // change the map during the walk.
    std::vector<WindowId> owned;
    for (const auto& [id, w] : windows_)
        if (w->owner_ == owner && !w->ended_) owned.push_back(id);
    for (WindowId id : owned) {
        dispatch(id, Message{kDestroy, 0, 0, {}});
        // Does nothing if the procedure already ended itself on kDestroy. Otherwise end() carries
        // on to the windows that this one owns.
        if (HeadlessDialog* d = dialog(id)) d->end(0);
    }
}

// Returns -1 when the template is unknown. With blocking_modal_ off it returns 0 at once and
// leaves the dialog open for the caller to drive.
int HeadlessHost::run_modal(int template_id, DialogProc proc) {
    WindowId id = open(template_id, proc);
    if (id == kNoWindow) return -1;
    if (!blocking_modal_) return 0;
    // A dialog that ends inside a dispatch (a menu command opens it from the main window's
    // procedure) is reaped only when that dispatch returns: it counts as gone once it has ended.
    while (!quit_) {
        if (!window_exists(id)) break;
        // On the virtual clock pump() fires no timers, so here only posted messages and the idle
        // hook can bring the dialog to its end.
        if (pump() == 0) {
            call_idle_hook();
            if (!window_exists(id) || quit_) break;
            if (real_clock_) wait_for_work();
        }
    }
    HeadlessDialog* ended = dialog(id);
    // An ended dialog that is not yet erased holds its result itself; once erased, its result is
    // in last_result_.
    int result = ended && ended->ended_ ? ended->result_ : result_of(id);
    // A quit that leaves the dialog open gives -1 from result_of(); it becomes 0, so that -1 keeps
    // meaning an unknown template.
    return result < 0 ? 0 : result;
}

// A handler decides first, then the queued answers in order, then the default of No or OK. The box
// is recorded after it is answered, so a handler does not find it in boxes_ yet.
int HeadlessHost::message_box(std::string_view text, std::string_view caption, unsigned flags) {
    MessageBoxRecord box{std::string(text), std::string(caption), flags, main_window_, 0};
    bool yes_no = (flags & 0xF) == kMbYesNo;
    if (box_handler_) {
        box.answer = box_handler_(box);
    } else if (!box_answers_.empty()) {
        box.answer = box_answers_.front();
        box_answers_.pop_front();
    } else {
        box.answer = yes_no ? kIdNo : kIdOk;
    }
    boxes_.push_back(box);
    return box.answer;
}

void HeadlessHost::set_main_title(std::string_view title) { title_ = std::string(title); }

std::string HeadlessHost::main_title() const { return title_; }

// The target is not checked here: a message for a window that has ended by the time of delivery is
// dropped by dispatch().
void HeadlessHost::post(WindowId to, Message message) {
    {
        std::lock_guard lock(queue_mutex_);
        queue_.push_back(Posted{to, std::move(message), {}});
    }
    queue_cv_.notify_all();
}

void HeadlessHost::post_task(std::function<void()> task) {
    // Outside every handler (a test or a job step calling in directly) there is nothing to
    // wait for, and no loop may come to run it.
    if (dispatch_depth_ == 0) {
        task();
        return;
    }
    {
        std::lock_guard lock(queue_mutex_);
        queue_.push_back(Posted{kNoWindow, {}, std::move(task)});
    }
    queue_cv_.notify_all();
}

// Moves the entry out and lets go of the lock before it is delivered, so a handler can post
// without blocking on itself.
bool HeadlessHost::pop_posted(Posted& out) {
    std::lock_guard lock(queue_mutex_);
    if (queue_.empty()) return false;
    out = std::move(queue_.front());
    queue_.pop_front();
    return true;
}

WindowId HeadlessHost::create_main_window(std::string_view title, DialogProc proc) {
    title_ = std::string(title);
    WindowId id = next_id_++;
    windows_.emplace(id, std::make_unique<HeadlessDialog>(*this, id, nullptr, proc));
    // Set before kCreate, so that a message box shown by the procedure already names the main
    // window.
    main_window_ = id;
    dispatch(id, Message{kCreate, 0, 0, {}});
    return id;
}

// Unlike open(), this gives no initial focus and keeps the panel out of open_order_.
WindowId HeadlessHost::create_panel(int template_id, DialogProc proc) {
    const DialogTemplate* tpl = tables().find(template_id);
    if (!tpl) return kNoWindow;
    WindowId id = next_id_++;
    windows_.emplace(id, std::make_unique<HeadlessDialog>(*this, id, tpl, proc));
    panel_ = id;
    dispatch(id, Message{kInitDialog, 0, 0, {}});
    return id;
}

void HeadlessHost::destroy_window(WindowId window) {
    HeadlessDialog* d = dialog(window);
    if (!d || d->ended_) return;
    // kDestroy must come before end(), as dispatch() passes over ended windows. The pointer stays
    // good meanwhile, since nothing is erased while a procedure runs.
    dispatch(window, Message{kDestroy, 0, 0, {}});
    d->end(0);
    if (window == main_window_) main_window_ = kNoWindow;
    if (window == panel_) panel_ = kNoWindow;
    if (dispatch_depth_ == 0) reap_ended();
}

int HeadlessHost::run() {
    while (!quit_) {
        // The idle hook is reached only after a pump that found nothing to do.
        if (pump() > 0) continue;
        call_idle_hook();
        if (quit_) break;
        if (!real_clock_) {
            // Nothing can happen on a virtual clock without someone advancing it.
            unsigned long long due = next_timer_due();
            if (due == ~0ull) {
                std::unique_lock lock(queue_mutex_);
                // With no timer set, only a post from elsewhere or the hook can bring work, so it
                // waits briefly and looks again.
                if (queue_.empty()) queue_cv_.wait_for(lock, std::chrono::milliseconds(5));
                continue;
            }
            // Jumps straight to the next timer: at 100 with one due at 300 it advances 200 without
            // sleeping.
            advance(due - virtual_now_);
            continue;
        }
        wait_for_work();
    }
    return exit_code_;
}

// The old time is cleared first, so the hook has to call idle_until() each time it runs.
void HeadlessHost::call_idle_hook() {
    idle_due_.reset();
    if (idle_hook_) idle_hook_();
}

// Of several times given in one run of the hook, the earliest counts.
void HeadlessHost::idle_until(unsigned long long due_ms) {
    idle_due_ = std::min(idle_due_.value_or(~0ull), due_ms);
}

void HeadlessHost::wait_for_work() {
    // Sleeps until a message is posted, the next timer is due, or the idle hook's own time
    // comes: no periodic wake-up. A hook that says nothing of its time is asked again soon.
    std::unique_lock lock(queue_mutex_);
    if (!queue_.empty() || quit_) return;
    unsigned long long due = next_timer_due();
    // A hook that gave no time is called again after kIdleHookRetryMs, even when no timer is set.
    if (idle_hook_) due = std::min(due, idle_due_.value_or(now_ms() + kIdleHookRetryMs));
    if (due == ~0ull) {
        // With no timer and no hook there is no time limit: only a post or quit() ends the wait.
        queue_cv_.wait(lock, [this] { return !queue_.empty() || quit_; });
        return;
    }
    unsigned long long now = now_ms();
    // Returns before the unsigned subtraction below could wrap for a timer that is already due.
    if (due <= now) return;
    queue_cv_.wait_for(lock, std::chrono::milliseconds(due - now),
                       [this] { return !queue_.empty() || quit_; });
}

// Only sets the mark and wakes a waiting loop; windows stay open and the procedure now running
// finishes first.
void HeadlessHost::quit(int exit_code) {
    quit_ = true;
    exit_code_ = exit_code;
    queue_cv_.notify_all();
}

// Messages to windows that are gone, ended or without a procedure are dropped silently. The raised
// depth keeps the record alive until the procedure returns, even if it ends its own window.
void HeadlessHost::dispatch(WindowId to, const Message& message) {
    HeadlessDialog* d = dialog(to);
    if (!d || d->ended_ || !d->proc_) return;
    ++dispatch_depth_;
    bool handled = d->proc_(*d, message);
    --dispatch_depth_;
    (void)handled;
}

// Calls the procedure itself, because dispatch() does not pass on whether the message was handled.
void HeadlessHost::deliver_close(WindowId to) {
    HeadlessDialog* d = dialog(to);
    if (!d || d->ended_ || !d->proc_) return;
    ++dispatch_depth_;
    bool handled = d->proc_(*d, Message{kClose, 0, 0, {}});
    --dispatch_depth_;
    // As the platform's default dialog handling does: an unhandled close becomes command 2.
    if (!handled && to != main_window_) dispatch(to, command_message(kIdCancel));
    if (!handled && to == main_window_) destroy_window(to);
}

// The earliest due time over all open windows, or the largest value when no timer is set, which
// callers take as "none".
unsigned long long HeadlessHost::next_timer_due() const {
    unsigned long long due = ~0ull;
    for (const auto& [id, w] : windows_) {
        if (w->ended_) continue;
        for (const auto& [t, timer] : w->timers_) due = std::min(due, timer.due_ms);
    }
    return due;
}

bool HeadlessHost::fire_one_due_timer(unsigned long long now) {
    HeadlessDialog* best = nullptr;
    int best_timer = 0;
    unsigned long long best_due = ~0ull;
    for (auto& [id, w] : windows_) {
        if (w->ended_) continue;
        for (auto& [t, timer] : w->timers_) {
            // Picks the earliest due timer; of two due at the same moment, the first one met is
            // kept.
            if (timer.due_ms <= now && timer.due_ms < best_due) {
                best = w.get();
                best_timer = t;
                best_due = timer.due_ms;
            }
        }
    }
    if (!best) return false;
    HeadlessDialog::Timer& timer = best->timers_[best_timer];
    // Re-armed before the procedure runs, since that may kill the timer and leave the reference
    // dangling. A period of 0 counts as 1 ms; otherwise the loop in advance() would never get past
    // it.
    timer.due_ms += std::max(1u, timer.period_ms);
    // Late ticks are dropped on the real clock: with a period of 100, due at 1000 and now 1350,
    // the next is at 1450. The virtual clock delivers each tick.
    if (timer.due_ms <= now && real_clock_) timer.due_ms = now + std::max(1u, timer.period_ms);
    dispatch(best->id_, Message{kTimer, static_cast<std::uintptr_t>(best_timer), 0, {}});
    return true;
}

// Posted entries go before timers, and the queue is looked at again after each timer. It returns
// how many entries and timers were handled, once neither is left.
std::size_t HeadlessHost::pump() {
    std::size_t handled = 0;
    for (;;) {
        Posted p;
        if (pop_posted(p)) {
            if (p.task)
                p.task();
            else
                dispatch(p.to, p.message);
            ++handled;
            // Takes effect only at the outermost level; in a pump nested inside a procedure, ended
            // windows wait.
            reap_ended();
            continue;
        }
        if (real_clock_ && fire_one_due_timer(now_ms())) {
            ++handled;
            reap_ended();
            continue;
        }
        break;
    }
    return handled;
}

bool HeadlessHost::pump_until(const std::function<bool()>& done,
                              std::chrono::milliseconds timeout) {
    // The limit is measured in real time, also when the host runs on its virtual clock.
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        pump();
        if (done()) return true;
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        std::unique_lock lock(queue_mutex_);
        // Something posted since the pump would otherwise be slept on.
        if (!queue_.empty()) continue;
        // Waits 5 ms at most, because what done() looks at may change without waking the queue.
        auto wait = std::min<std::chrono::steady_clock::duration>(deadline - now,
                                                                  std::chrono::milliseconds(5));
        if (real_clock_) {
            unsigned long long due = next_timer_due();
            unsigned long long ms = now_ms();
            if (due != ~0ull)
                wait = std::min<std::chrono::steady_clock::duration>(
                    wait, std::chrono::milliseconds(due > ms ? due - ms : 0));
        }
        queue_cv_.wait_for(lock, wait);
    }
}

// Steps from timer to timer, so each procedure sees the clock at its own due time. With a 100 ms
// timer due at 100, advance(250) from 0 fires at 100 and 200 and ends at 250.
void HeadlessHost::advance(unsigned long long ms) {
    unsigned long long target = virtual_now_ + ms;
    pump();
    for (;;) {
        unsigned long long due = next_timer_due();
        if (due > target) break;
        // A timer already overdue must not turn the clock back.
        virtual_now_ = std::max(virtual_now_, due);
        fire_one_due_timer(virtual_now_);
        reap_ended();
        pump();
    }
    virtual_now_ = target;
    pump();
}

void HeadlessHost::reap_ended() {
    if (dispatch_depth_ > 0) return;
    for (auto it = windows_.begin(); it != windows_.end();) {
        if (it->second->ended_) {
            // The result is kept before the record goes, so result_of() can still answer.
            last_result_[it->first] = it->second->result_;
            open_order_.erase(std::remove(open_order_.begin(), open_order_.end(), it->first),
                              open_order_.end());
            it = windows_.erase(it);
        } else {
            ++it;
        }
    }
}

HeadlessDialog* HeadlessHost::dialog(WindowId id) {
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : it->second.get();
}

// The dialog opened last that has not ended; ended ones may still be in the list until they are
// erased.
HeadlessDialog* HeadlessHost::top_dialog() {
    for (auto it = open_order_.rbegin(); it != open_order_.rend(); ++it) {
        HeadlessDialog* d = dialog(*it);
        if (d && !d->ended_) return d;
    }
    return nullptr;
}

bool HeadlessHost::window_exists(WindowId id) const {
    auto it = windows_.find(id);
    return it != windows_.end() && !it->second->ended_;
}

// Gives -1 for a window that is open, unknown, or ended but not yet erased.
int HeadlessHost::result_of(WindowId id) const {
    auto it = last_result_.find(id);
    return it == last_result_.end() ? -1 : it->second;
}

// Changes the control's state first and then sends the command, so the procedure reads the new
// state. Hidden or disabled controls refuse the click, as do kinds that are not buttons.
bool HeadlessHost::click(WindowId window, int control) {
    HeadlessDialog* d = dialog(window);
    if (!d || d->ended_) return false;
    ControlState* c = d->find(control);
    if (!c || !c->visible || !c->enabled) return false;
    if (c->kind == ControlKind::CheckBox) {
        c->checked = !c->checked;
    } else if (c->kind == ControlKind::RadioButton) {
        // Uncheck the other radio buttons of the same group.
        auto self = std::find_if(d->controls_.begin(), d->controls_.end(),
                                 [&](const ControlState& s) { return &s == c; });
        auto first = self;
        // Walks back to the button that starts the group, or to the control just before it when
        // that is not a radio button. That is why the loop below lets `first` pass its stop test
        // and unchecks radio buttons only.
        while (first != d->controls_.begin() && first->kind == ControlKind::RadioButton &&
               !(first->style & kGroupStart))
            --first;
        for (auto it = first; it != d->controls_.end(); ++it) {
            if (it != first && (it->kind != ControlKind::RadioButton || (it->style & kGroupStart)))
                break;
            if (it->kind == ControlKind::RadioButton) it->checked = false;
        }
        c->checked = true;
    } else if (c->kind != ControlKind::PushButton && c->kind != ControlKind::DefaultButton) {
        return false;
    }
    d->focus_ = control;
    dispatch(window, command_message(control));
    reap_ended();
    pump();
    return true;
}

// Replaces the whole text and leaves the caret at its end. Neither the procedure nor the control
// observer is told.
bool HeadlessHost::type(WindowId window, int control, std::string_view text) {
    HeadlessDialog* d = dialog(window);
    if (!d || d->ended_) return false;
    ControlState* c = d->find(control);
    if (!c || !c->visible || !c->enabled || (c->style & kReadOnly)) return false;
    if (c->kind != ControlKind::Edit && c->kind != ControlKind::ComboBox) return false;
    c->text = std::string(text);
    d->focus_ = control;
    c->selection_start = c->caret = c->text.size();
    return true;
}

// Moves the focus by the tab order and selects the new field's text, if it is of a kind that does
// so.
void HeadlessHost::press_tab(WindowId window, bool backwards) {
    HeadlessDialog* d = dialog(window);
    if (!d || d->ended_) return;
    d->focus_by_navigation(next_tab_stop(d->views(), d->focus_, backwards));
}

bool HeadlessHost::click_in_field(WindowId window, int control, std::size_t position) {
    HeadlessDialog* d = dialog(window);
    if (!d || d->ended_) return false;
    ControlState* c = d->find(control);
    if (!c || !c->visible || !c->enabled || !selects_text_on_focus(c->kind)) return false;
    d->focus_ = control;
    // A bare caret without a selection, so a later set_text() does not select the new text unless
    // the field was empty.
    c->selection_start = c->caret = std::min(position, c->text.size());
    return true;
}

// Types at the caret of the focused field, replacing any selection: "EY" over places 1 to 4 of
// "hello" gives "hEYo" with the caret at 3.
bool HeadlessHost::key_in(WindowId window, std::string_view text) {
    HeadlessDialog* d = dialog(window);
    if (!d || d->ended_) return false;
    ControlState* c = d->find(d->focus_);
    if (!c || !c->visible || !c->enabled || (c->style & kReadOnly)) return false;
    if (c->kind != ControlKind::Edit && c->kind != ControlKind::ComboBox) return false;
    std::size_t from = std::min({c->selection_start, c->caret, c->text.size()});
    std::size_t to = std::min(std::max(c->selection_start, c->caret), c->text.size());
    c->text.replace(from, to - from, text);
    c->selection_start = c->caret = from + text.size();
    return true;
}

void HeadlessHost::press_enter(WindowId window) {
    HeadlessDialog* d = dialog(window);
    if (!d || d->ended_) return;
    // The focused control and the dialog's buttons decide which command Enter sends; the focus
    // itself does not move.
    dispatch(window, command_message(enter_command(d->views(), d->focus_)));
    reap_ended();
    pump();
}

// Sends the cancel command whether or not the dialog has such a button.
void HeadlessHost::press_escape(WindowId window) {
    dispatch(window, command_message(kIdCancel));
    reap_ended();
    pump();
}

void HeadlessHost::press_close_box(WindowId window) {
    deliver_close(window);
    reap_ended();
    pump();
}

}  // namespace ui::headless
