// The Linux desktop host: the ui layer on FLTK 1.3 (X11). Windows and dialogs are built from
// the same templates as on every other host; messages posted from any thread travel through
// the host's own queue, and FLTK's wake-up only tells the GUI thread to look at it.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/dialog.h"
#include "ui/fltk/fltk_dialog.h"
#include "ui/fltk/fltk_fonts.h"
#include "ui/fltk/program_icon.h"
#include "ui/post_queue.h"

class Fl_Menu_Bar;
class Fl_Window;

namespace ui::fltk {

// Opens the display and makes the host, building its windows from `tables` with the program's
// icon (kIconSize x kIconSize RGBA pixels, ui/fltk/program_icon.h). Returns nullptr, after
// saying why on standard error, when the display cannot be opened. The command line is not
// read.
std::unique_ptr<Host> make_host(int argc, char** argv, const Tables& tables,
                                std::vector<std::uint8_t> icon_rgba);

class FltkHost final : public Host {
public:
    FltkHost(const Tables& tables, DialogFonts fonts);
    ~FltkHost() override;
    FltkHost(const FltkHost&) = delete;
    FltkHost& operator=(const FltkHost&) = delete;

    // ---- Host ----
    int run_modal(int template_id, DialogProc proc) override;
    WindowId open_modeless(int template_id, DialogProc proc, WindowId owner) override;
    int message_box(std::string_view text, std::string_view caption, unsigned flags) override;
    void set_main_title(std::string_view title) override;
    std::string main_title() const override { return title_; }
    WindowId main_window() const override { return main_window_; }
    bool ctrl_down() const override;
    bool window_exists(WindowId window) const override;
    void post(WindowId to, Message message) override;
    void post_task(std::function<void()> task) override;
    unsigned long long now_ms() const override;
    WindowId create_main_window(std::string_view title, DialogProc proc) override;
    WindowId create_panel(int template_id, DialogProc proc) override;
    void destroy_window(WindowId window) override;
    int run() override;
    void quit(int exit_code) override;

    // A modal dialog or a modeless window from a template that need not be in the program's
    // table (tests).
    int run_modal(const DialogTemplate& tpl, DialogProc proc);
    WindowId open_modeless(const DialogTemplate& tpl, DialogProc proc, WindowId owner);
    // The dialog of a window, nullptr when it is gone (tests).
    FltkDialog* find(WindowId id);

    // ---- For the dialogs of this host ----
    // Hands `message` to the procedure of `to` now; dropped when the window is gone.
    void deliver(WindowId to, const Message& message);
    // The close box: kClose, and command 2 (a dialog) or destruction (the main window) when
    // the procedure does not handle it.
    void deliver_close(WindowId to);
    void deliver_enter(WindowId to);
    // The modeless windows owned by `owner` go with it: kDestroy, then ended.
    void end_owned(WindowId owner);
    const DialogFonts& fonts() const { return fonts_; }

private:
    static void wake_callback(void* host);
    static void sweep_callback(void* host);
    static void check_callback(void* host);
    void start_sweep_after_refusal();
    static int event_dispatch(int event, Fl_Window* window);
    static void window_callback(Fl_Widget* window, void* dialog);
    void drain();
    // Frees ended modeless windows whose procedures can no longer be running.
    void reap_modeless(WindowId owner_gone);
    FltkDialog* dialog_of(const Fl_Window* window);
    void place_over_main(Fl_Window& window);
    void place_beside(Fl_Window& window, Fl_Window* owner);
    void wait_once();

    DialogFonts fonts_;
    PostQueue queue_;
    std::map<WindowId, std::unique_ptr<FltkDialog>> windows_;
    WindowId next_id_ = 1;
    WindowId main_window_ = kNoWindow;
    WindowId panel_ = kNoWindow;
    Fl_Window* main_frame_ = nullptr;
    Fl_Menu_Bar* menu_bar_ = nullptr;
    std::string title_;
    std::chrono::steady_clock::time_point start_;
    int delivering_ = 0;  // depth of deliver() calls in progress
    bool quit_ = false;
    int exit_code_ = 0;
    bool sweeping_ = false;  // a wake-up was refused: the sweep runs from then on
};

}  // namespace ui::fltk
