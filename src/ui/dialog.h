// The window layer the dialog procedures are written against: one Dialog (its controls by
// number, its timers, posting to itself, ending) and the Host (modal dialogs, message boxes,
// the main window's title, the Ctrl key, thread-safe posts). Hosts implement both; nothing
// above this layer knows which host it runs on.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "ui/drawing.h"
#include "ui/message.h"
#include "ui/state_parts.h"
#include "ui/templates.h"

namespace ui {

class Dialog;
class Host;

// A dialog or window procedure: returns true for a message it handled.
using DialogProc = bool (*)(Dialog&, const Message&);

class Dialog {
public:
    virtual ~Dialog() = default;

    virtual WindowId id() const = 0;
    virtual Host& host() = 0;

    virtual std::string text(int control) const = 0;
    virtual void set_text(int control, std::string_view text) = 0;
    virtual bool enabled(int control) const = 0;
    virtual void set_enabled(int control, bool on) = 0;
    virtual bool checked(int control) const = 0;  // check box or radio button
    virtual void set_checked(int control, bool on) = 0;
    virtual bool visible(int control) const = 0;
    virtual void set_visible(int control, bool on) = 0;
    virtual int focus() const = 0;  // control number with the keyboard focus, 0 for none
    virtual void set_focus(int control) = 0;
    virtual void add_item(int control, std::string_view text) = 0;  // combo box list
    virtual void set_progress(int control, int value, int maximum) = 0;
    // Replace what canvas `control` (ControlKind::Canvas) shows with `drawing` (ui/drawing.h).
    // The host keeps the drawing and repaints from it whenever the window needs it, and asks
    // the procedure for nothing; a procedure calls this only when its picture has changed.
    // Ignored for a control that is not a canvas.
    virtual void draw(int control, const Drawing& drawing) = 0;

    // Window timer: a kTimer message with wparam = timer every `ms` milliseconds until killed.
    // Setting a running timer again restarts it with the new period.
    virtual void set_timer(int timer, unsigned ms) = 0;
    virtual void kill_timer(int timer) = 0;

    // Queue a message to this dialog (delivered after the current one is handled).
    virtual void post(Message message) = 0;
    // End a modal dialog (or destroy a window); the procedure sees no further message.
    virtual void end(int result) = 0;

    // The procedure's state of type T for as long as this dialog is open: made on first use,
    // dropped with the dialog, so every opening starts afresh.
    template <class T>
    T& state() {
        return state_.get<T>();
    }

private:
    StateParts state_;
};

enum MessageBoxFlags : unsigned {
    kMbOk = 0x0,
    kMbYesNo = 0x4,
    kMbIconError = 0x10,
    kMbIconQuestion = 0x20,
    kMbIconWarning = 0x30,
    kMbIconInformation = 0x40,
};
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

class Host {
public:
    // A host builds its windows from `tables` (ui/templates.h), given by whoever makes it.
    explicit Host(const Tables& tables) : tables_(tables) {}
    virtual ~Host() = default;

    // The dialog templates and the main menu this host builds its windows from.
    const Tables& tables() const { return tables_; }

    // The program object (ui/state_parts.h): what outlives a closed dialog. The entry point
    // hands its own with use_program(); until then the host keeps one of its own, so a host
    // built for a test starts from a fresh program.
    ProgramState& program() { return *program_; }
    void use_program(ProgramState& program) { program_ = &program; }

    // Open dialog `template_id` as a modal dialog owned by the main window, run by `proc`.
    // Returns the result passed to end(), or -1 when the template does not exist. On a desktop
    // host this returns when the dialog has ended; a host may also return at once and keep the
    // dialog running (the headless host does so when it is not driving a loop of its own).
    virtual int run_modal(int template_id, DialogProc proc) = 0;

    // Open dialog `template_id` as a modeless window owned by the dialog `owner`, run by
    // `proc`, and return its id once it has handled kInitDialog and is shown; kNoWindow when
    // the template does not exist or the owner is gone. It takes the operator's input even
    // while its owner is a modal dialog (only the windows below the owner stay blocked). Its
    // close box works as a dialog's (kClose, then command 2 when unhandled), and it ends with
    // end() or destroy_window(). When its owner ends or is destroyed it goes with it: it gets
    // kDestroy, then no further message.
    virtual WindowId open_modeless(int template_id, DialogProc proc, WindowId owner) = 0;

    // A message box owned by the main window (or ownerless when there is no main window).
    // Returns kIdOk, kIdYes or kIdNo.
    virtual int message_box(std::string_view text, std::string_view caption, unsigned flags) = 0;

    virtual void set_main_title(std::string_view title) = 0;
    virtual std::string main_title() const = 0;
    virtual WindowId main_window() const = 0;

    virtual bool ctrl_down() const = 0;

    // Whether window `window` is open (made and not yet ended).
    virtual bool window_exists(WindowId window) const = 0;

    // Thread-safe: queue `message` for window `to`. A message for a window that is gone (or
    // never existed) is dropped without effect.
    virtual void post(WindowId to, Message message) = 0;

    // GUI thread: run `task` on the GUI thread once the message being handled now (and those
    // queued before the task) have been handled; with no message being handled, a host may
    // run it at once. A host without a queue of its own always runs it at once.
    virtual void post_task(std::function<void()> task) { task(); }

    // Milliseconds on the host's clock (virtual on the headless host).
    virtual unsigned long long now_ms() const = 0;

    // Start-up and shut-down of the main window (used by the entry point and the main window
    // procedure only). create_main_window sends kCreate to `proc` before it returns;
    // create_panel makes a modeless child dialog filling the main window and sends it
    // kInitDialog; destroy_window sends kDestroy and forgets the window.
    virtual WindowId create_main_window(std::string_view title, DialogProc proc) = 0;
    virtual WindowId create_panel(int template_id, DialogProc proc) = 0;
    virtual void destroy_window(WindowId window) = 0;

    // Run the message loop until quit(); returns the exit code given to quit().
    virtual int run() = 0;
    virtual void quit(int exit_code) = 0;

private:
    Tables tables_;
    ProgramState own_program_;
    ProgramState* program_ = &own_program_;
};

}  // namespace ui
