// Opens every dialog of the menu and a message box in the desktop program against the
// simulated clock, on a display with a window manager, and for each: checks that it is framed
// as a dialog of the main window (transient for it; the manager offers no minimise or
// maximise; wide enough for its caption) and keeps a screenshot of its frame. The screenshots
// are joined into one sheet by dialog_sheet.py. The monitor's plot window, which it opens
// beside itself, is shot too. Exit code: the number of failed checks.
//
// Usage: zelmon_dialog_sheet OUTDIR
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/link_messages.h"
#include "app/shell.h"
#include "cli/simulate/simulated_clock.h"
#include "exchange/program_link.h"
#include "link/serial_link.h"
#include "link/serial_posix.h"
#include "resources/program_icon.h"
#include "resources/tables.h"
#include "ui/fltk/fltk_host.h"
#include "ui/fltk/window_frame.h"

namespace {

struct Sheet {
    std::string out;
    ui::Host* host = nullptr;
    Fl_Window* main = nullptr;
    std::vector<int> commands;
    std::size_t next = 0;
    int shot = 0;
    int failures = 0;
    bool plot_shot = false;
};
Sheet g;

// How often a capture looks again for a window that is not on screen yet.
void* const kCaptureTries = reinterpret_cast<void*>(std::intptr_t{40});

void fail(const std::string& what) {
    std::cerr << "FAIL " << what << "\n";
    ++g.failures;
}

bool window_manager_running() {
    Atom check = XInternAtom(fl_display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found =
        XGetWindowProperty(fl_display, RootWindow(fl_display, fl_screen), check, 0, 1, False,
                           XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        count == 1;
    if (data) XFree(data);
    return found;
}

std::set<std::string> allowed_actions(::Window xid) {
    std::set<std::string> out;
    Atom prop = XInternAtom(fl_display, "_NET_WM_ALLOWED_ACTIONS", False);
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(fl_display, xid, prop, 0, 64, False, XA_ATOM, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        auto* atoms = reinterpret_cast<Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            char* name = XGetAtomName(fl_display, atoms[i]);
            if (name) out.insert(name);
            XFree(name);
        }
        XFree(data);
    }
    return out;
}

// The Motif hints of `xid` ask for a frame without minimise and maximise buttons and
// functions, and _NET_WM_WINDOW_TYPE names it a dialog.
bool asks_for_no_minimise_or_maximise(::Window xid) {
    Atom motif = XInternAtom(fl_display, "_MOTIF_WM_HINTS", False);
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool ok = false;
    if (XGetWindowProperty(fl_display, xid, motif, 0, 5, False, motif, &type, &format, &count,
                           &after, &data) == Success &&
        data && count == 5) {
        auto* hints = reinterpret_cast<long*>(data);
        constexpr long kAll = 1, kMinimise = 1 << 3, kMaximise = 1 << 4;  // functions
        constexpr long kDecorAll = 1, kDecorMinimise = 1 << 5, kDecorMaximise = 1 << 6;
        ok = (hints[0] & 3) == 3 && !(hints[1] & (kAll | kMinimise | kMaximise)) &&
             !(hints[2] & (kDecorAll | kDecorMinimise | kDecorMaximise));
    }
    if (data) XFree(data);
    Atom window_type = XInternAtom(fl_display, "_NET_WM_WINDOW_TYPE", False);
    Atom dialog = XInternAtom(fl_display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    data = nullptr;
    bool is_dialog = XGetWindowProperty(fl_display, xid, window_type, 0, 1, False, XA_ATOM, &type,
                                        &format, &count, &after, &data) == Success &&
                     data && count == 1 && *reinterpret_cast<Atom*>(data) == dialog;
    if (data) XFree(data);
    return ok && is_dialog;
}

// The manager's frame around `xid`: the child of the root window that holds it.
::Window frame_of(::Window xid) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    ::Window w = xid;
    for (;;) {
        if (!XQueryTree(fl_display, w, &root, &parent, &children, &n)) return xid;
        if (children) XFree(children);
        if (parent == root || parent == 0) return w;
        w = parent;
    }
}

// Screenshot of the frame around `xid`, as the next numbered file.
void shoot(::Window xid, const std::string& caption, int w, int h) {
    char name[64];
    std::snprintf(name, sizeof name, "%02d.png", g.shot++);
    // The manager may still be putting its frame around a window it has just taken on.
    bool kept = false;
    for (int attempt = 0; attempt < 3 && !kept; ++attempt) {
        if (attempt > 0) Fl::wait(0.3);
        XSync(fl_display, False);
        std::string command = "import -window " + std::to_string(frame_of(xid)) + " " + g.out +
                              "/" + name + " 2>>" + g.out + "/import.log";
        kept = std::system(command.c_str()) == 0;
    }
    if (!kept) fail("no screenshot of \"" + caption + "\"");
    std::cout << name << ": " << caption << " (" << w << "x" << h << ")\n";
}

// The plot window beside the monitor: shot, then closed by its close box.
void capture_plot(void*) {
    for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w)) {
        if (!w->label() || std::string(w->label()) != "M Command Plot" || !w->shown()) continue;
        shoot(fl_xid(w), w->label(), w->w(), w->h());
        Fl::e_number = FL_NO_EVENT;
        w->do_callback();
        return;
    }
    fail("no plot window beside the monitor");
}

void capture(void* tries_left);

// In the monitor: its Plot button pressed, the plot shot, then the monitor itself.
bool open_plot(Fl_Window& monitor) {
    if (g.plot_shot || !monitor.label() || std::string(monitor.label()) != "M Command")
        return false;
    for (int i = 0; i < monitor.children(); ++i) {
        Fl_Widget* c = monitor.child(i);
        if (c->label() && std::string(c->label()) == "Plot") {
            g.plot_shot = true;
            c->do_callback();
            Fl::add_timeout(2.0, capture_plot);
            Fl::add_timeout(3.0, capture, kCaptureTries);
            return true;
        }
    }
    fail("no Plot button in the monitor");
    return false;
}

double screen_scale() {
    const char* factor = std::getenv("FLTK_SCALING_FACTOR");
    return factor ? std::atof(factor) : 1.0;
}

void capture(void* tries_left) {
    Fl_Window* w = Fl::modal();
    if (!w || !w->shown()) {
        // On a loaded machine the window may take a while to come.
        auto left = reinterpret_cast<std::intptr_t>(tries_left);
        if (left > 0)
            Fl::add_timeout(0.5, capture, reinterpret_cast<void*>(left - 1));
        else
            fail("no modal window for step " + std::to_string(g.shot));
        return;
    }
    std::string caption = w->label() ? w->label() : "";
    if (open_plot(*w)) return;
    XSync(fl_display, False);
    ::Window xid = fl_xid(w);
    ::Window owner = 0;
    if (!XGetTransientForHint(fl_display, xid, &owner) || owner == 0)
        fail("\"" + caption + "\" is transient for no window");
    if (w->w() < ui::fltk::caption_frame_width(caption, screen_scale()))
        fail("\"" + caption + "\" is narrower than its caption");
    if (!asks_for_no_minimise_or_maximise(xid))
        fail("\"" + caption + "\" does not ask for a frame without minimise and maximise");
    // What the manager draws is its own choice; it must at least not offer to maximise.
    if (window_manager_running()) {
        std::set<std::string> actions = allowed_actions(xid);
        if (actions.count("_NET_WM_ACTION_MAXIMIZE_HORZ") ||
            actions.count("_NET_WM_ACTION_MAXIMIZE_VERT"))
            fail("\"" + caption + "\" can be maximised");
    }
    shoot(xid, caption, w->w(), w->h());
    // The close box: a dialog ends, a box answers OK or No. The callbacks tell the close box
    // from Escape by the event being handled, which here is none.
    Fl::e_number = FL_NO_EVENT;
    w->do_callback();
    // A box notices its answer when its wait returns; a timer callback alone does not end the
    // wait that runs it.
    Fl::awake(static_cast<void*>(nullptr));
}

void step(void*) {
    if (g.next >= g.commands.size()) {
        Fl::add_timeout(1.2, capture, kCaptureTries);
        g.host->message_box("Serial port not open", "ZELMon Serial port",
                            ui::kMbOk | ui::kMbIconError);
        g.host->post(g.host->main_window(), ui::Message{ui::kClose, 0, 0, {}});
        return;
    }
    int command = g.commands[g.next++];
    Fl::add_timeout(1.2, capture, kCaptureTries);
    app::OnMenuCommand(command, *g.host);
    Fl::add_timeout(0.3, step);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: zelmon_dialog_sheet OUTDIR\n";
        return 2;
    }
    g.out = argv[1];
    std::cout << std::unitbuf;
    std::unique_ptr<cli::SimulatedClock> clock = cli::SimulatedClock::start(std::cerr);
    if (!clock) return 2;
    std::unique_ptr<ui::Host> host = ui::fltk::make_host(
        argc, argv, resources::tables(), resources::RenderProgramIcon(ui::fltk::kIconSize));
    if (!host) return 2;
    g.host = host.get();
    comm::SerialLink link(
        app::AsWindowMessages(
            [&](ui::WindowId to, ui::Message m) { host->post(to, std::move(m)); }),
        [&](const std::string& text, const std::string& caption) {
            host->message_box(text, caption, ui::kMbOk | ui::kMbIconError);
        },
        comm::make_posix_serial_port);
    link.set_port_name(clock->device());
    exchange::use_link(host->program(), &link);
    // One of each dialog and box of the menu (the commands that open the same dialog once).
    std::set<int> seen_dialogs;
    for (const ui::MenuItem& item : resources::tables().menu.items) {
        if (item.command == 0 || item.command == 40001) continue;
        g.commands.push_back(item.command);
    }
    for (int duplicate : {40004, 40012, 40014, 40020, 40065}) std::erase(g.commands, duplicate);
    if (!app::StartMainWindow(*host)) return 2;
    Fl::add_timeout(4.0, step);
    host->run();
    exchange::use_link(host->program(), nullptr);
    std::cout << g.shot << " windows, " << g.failures << " failed checks\n";
    return g.failures;
}
