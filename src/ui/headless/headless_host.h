// The in-memory host: dialogs as control records, a message queue, window timers on a clock
// that is either virtual (a test advances it) or the real steady clock (command-line runs),
// scripted message boxes, the Ctrl key state, and thread-safe posts. No display.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ui/dialog.h"
#include "ui/dialog_keys.h"

namespace ui::headless {

struct ControlState {
    int id = -1;
    ControlKind kind = ControlKind::Static;
    std::string text;
    bool enabled = true;
    bool visible = true;
    bool checked = false;
    unsigned style = 0;
    std::vector<std::string> items;  // combo box list
    int progress = 0;
    int progress_max = 100;
    // An edit field's selection, in characters of `text`: from `selection_start` to the caret
    // at `caret` (equal: nothing selected).
    std::size_t selection_start = 0;
    std::size_t caret = 0;
    Drawing drawing;          // a canvas: what it shows now
    unsigned draw_count = 0;  // a canvas: how often the procedure has drawn it
};

class HeadlessHost;

class HeadlessDialog final : public Dialog {
public:
    HeadlessDialog(HeadlessHost& host, WindowId id, const DialogTemplate* tpl, DialogProc proc);

    WindowId id() const override { return id_; }
    Host& host() override;

    std::string text(int control) const override;
    void set_text(int control, std::string_view text) override;
    bool enabled(int control) const override;
    void set_enabled(int control, bool on) override;
    bool checked(int control) const override;
    void set_checked(int control, bool on) override;
    bool visible(int control) const override;
    void set_visible(int control, bool on) override;
    int focus() const override { return focus_; }
    void set_focus(int control) override;
    void add_item(int control, std::string_view text) override;
    void set_progress(int control, int value, int maximum) override;
    void draw(int control, const Drawing& drawing) override;
    void set_timer(int timer, unsigned ms) override;
    void kill_timer(int timer) override;
    void post(Message message) override;
    void end(int result) override;

    // Inspection for tests and scripts.
    int template_id() const { return tpl_ ? tpl_->id : 0; }
    const DialogTemplate* dialog_template() const { return tpl_; }
    const ControlState* control(int id) const;
    const std::vector<ControlState>& controls() const { return controls_; }
    bool ended() const { return ended_; }
    int result() const { return result_; }
    bool timer_running(int timer) const { return timers_.count(timer) != 0; }
    int default_button() const;                // id of the DefaultButton control, 0 if none
    std::vector<ControlView> views() const;    // the controls as the keyboard rules see them
    WindowId owner() const { return owner_; }  // of a modeless window; kNoWindow otherwise

    // The selected part of a field's text ("" when nothing is selected).
    std::string selected_text(int control) const;

private:
    friend class HeadlessHost;
    ControlState* find(int id);
    // The focus moved by the dialog manager (opening, Tab, the procedure): an edit field's
    // whole text is selected, so that typing replaces it.
    void focus_by_navigation(int control);
    struct Timer {
        unsigned period_ms;
        unsigned long long due_ms;
    };

    HeadlessHost& host_;
    WindowId id_;
    const DialogTemplate* tpl_;
    DialogProc proc_;
    std::vector<ControlState> controls_;
    std::map<int, Timer> timers_;
    int focus_ = 0;
    WindowId owner_ = kNoWindow;
    bool ended_ = false;
    int result_ = 0;
};

struct MessageBoxRecord {
    std::string text;
    std::string caption;
    unsigned flags = 0;
    WindowId owner = kNoWindow;
    int answer = 0;
};

class HeadlessHost final : public Host {
public:
    explicit HeadlessHost(const Tables& tables);
    ~HeadlessHost() override;

    // ---- Host ----
    int run_modal(int template_id, DialogProc proc) override;
    WindowId open_modeless(int template_id, DialogProc proc, WindowId owner) override;
    int message_box(std::string_view text, std::string_view caption, unsigned flags) override;
    void set_main_title(std::string_view title) override;
    std::string main_title() const override;
    WindowId main_window() const override { return main_window_; }
    bool ctrl_down() const override { return ctrl_; }
    void post(WindowId to, Message message) override;
    void post_task(std::function<void()> task) override;
    unsigned long long now_ms() const override;
    WindowId create_main_window(std::string_view title, DialogProc proc) override;
    WindowId create_panel(int template_id, DialogProc proc) override;
    void destroy_window(WindowId window) override;
    int run() override;
    void quit(int exit_code) override;

    // ---- Clock ----
    // Virtual (the default): time moves only through advance(). Real: the steady clock.
    void use_real_clock(bool real);
    // Virtual clock: move time forward by `ms`, firing every timer that falls due on the way in
    // time order and delivering what each posts.
    void advance(unsigned long long ms);

    // ---- Message delivery ----
    // Deliver every queued message (and those posted meanwhile) and, on the real clock, every
    // timer that is due. Returns the number of messages and timers handled.
    std::size_t pump();
    // Real clock: pump and wait until `done()` holds or `timeout` passes. Returns done().
    bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout);

    // ---- Dialogs ----
    // Open a dialog without waiting for it to end (kInitDialog is delivered before this
    // returns). Returns kNoWindow when the template does not exist.
    WindowId open(int template_id, DialogProc proc);
    // A window of a command-line job's own, with no template and no controls: it takes the
    // messages posted to it (the link's notifications once it is registered with the link)
    // and its timers, as a dialog does, and hands each to `handler`. It is no dialog:
    // top_dialog() never returns it, and no operator input reaches it. destroy_window() ends
    // it.
    using MessageHandler = std::function<void(Dialog&, const Message&)>;
    WindowId open_receiver(MessageHandler handler);
    HeadlessDialog* dialog(WindowId id);
    // The most recently opened dialog that has not ended (not the main window or panel).
    HeadlessDialog* top_dialog();
    HeadlessDialog* panel() { return dialog(panel_); }
    bool window_exists(WindowId id) const override;
    // The result an ended dialog passed to end(); -1 while it is open or unknown.
    int result_of(WindowId id) const;

    // When blocking, run_modal runs a loop of its own until the dialog ends (calling the idle
    // hook whenever the queue is empty); otherwise it opens the dialog and returns 0 at once.
    void set_blocking_modal(bool blocking) { blocking_modal_ = blocking; }
    void set_idle_hook(std::function<void()> hook) { idle_hook_ = std::move(hook); }
    // Called by the idle hook: it has nothing to do before `due_ms` on the host's clock, unless
    // a message or a timer comes first. The real-clock loops then sleep until the earliest of
    // those; without this call the hook is asked again after kIdleHookRetryMs.
    void idle_until(unsigned long long due_ms);
    static constexpr unsigned long long kIdleHookRetryMs = 5;

    // Called after a dialog procedure has set a control's text or progress, on the thread that
    // pumps: a watcher sees every text a field shows, however quickly the next one follows.
    using ControlObserver = std::function<void(const HeadlessDialog&, int control)>;
    void set_control_observer(ControlObserver observer) { control_observer_ = std::move(observer); }

    // ---- Operator input ----
    // A click on a visible, enabled button (check boxes and radio buttons change their state
    // first, as their automatic styles do). Returns false when the control cannot be clicked.
    bool click(WindowId dialog, int control);
    // Typing replaces the text of an edit or combo box field and moves the focus there.
    bool type(WindowId dialog, int control, std::string_view text);
    // The keys one at a time, as the operator's keyboard gives them: Tab and Shift+Tab move
    // the focus as the dialog manager does (and select the whole text of the field they reach);
    // a mouse click in a field gives it the focus with the caret at `position` (cut to the
    // text) and nothing selected; typed characters go into the focused field, in place of
    // what is selected. key_in returns false, typing nothing, when the focus is on no field
    // that takes typing.
    void press_tab(WindowId dialog, bool backwards = false);
    bool click_in_field(WindowId dialog, int control, std::size_t position);
    bool key_in(WindowId dialog, std::string_view text);
    void press_enter(WindowId dialog);
    void press_escape(WindowId dialog);
    void press_close_box(WindowId dialog);
    void set_ctrl(bool down) { ctrl_ = down; }

    // ---- Message boxes ----
    // Answers are taken from the handler when set, else from the queue, else OK (an OK box)
    // or No (a Yes/No box).
    void set_message_box_handler(std::function<int(const MessageBoxRecord&)> handler) {
        box_handler_ = std::move(handler);
    }
    void queue_message_box_answer(int answer) { box_answers_.push_back(answer); }
    const std::vector<MessageBoxRecord>& message_boxes() const { return boxes_; }

    bool quit_requested() const { return quit_; }
    int exit_code() const { return exit_code_; }

private:
    friend class HeadlessDialog;
    struct Posted {
        WindowId to = kNoWindow;
        Message message;
        std::function<void()> task;  // set for post_task: run instead of a delivery
    };
    WindowId create_window(const DialogTemplate* tpl, DialogProc proc, unsigned first_message,
                           WindowId owner = kNoWindow);
    // The windows owned by `owner` go with it: kDestroy, then ended.
    void end_owned(WindowId owner);
    void dispatch(WindowId to, const Message& message);
    void deliver_close(WindowId to);
    bool pop_posted(Posted& out);
    bool fire_one_due_timer(unsigned long long now);
    unsigned long long next_timer_due() const;
    void call_idle_hook();
    void wait_for_work();  // real clock
    void reap_ended();

    mutable std::mutex queue_mutex_;
    std::condition_variable queue_cv_;
    std::deque<Posted> queue_;

    std::map<WindowId, std::unique_ptr<HeadlessDialog>> windows_;
    std::map<WindowId, int> last_result_;  // results of ended dialogs
    std::vector<WindowId> open_order_;
    WindowId next_id_ = 1;
    WindowId main_window_ = kNoWindow;
    WindowId panel_ = kNoWindow;
    std::string title_;
    bool ctrl_ = false;
    bool real_clock_ = false;
    unsigned long long virtual_now_ = 0;
    std::chrono::steady_clock::time_point start_;
    bool blocking_modal_ = false;
    std::function<void()> idle_hook_;
    std::optional<unsigned long long> idle_due_;  // what the idle hook said at its last call
    ControlObserver control_observer_;
    std::function<int(const MessageBoxRecord&)> box_handler_;
    std::deque<int> box_answers_;
    std::vector<MessageBoxRecord> boxes_;
    bool quit_ = false;
    int exit_code_ = 0;
    int dispatch_depth_ = 0;
};

}  // namespace ui::headless
