#!/usr/bin/env python3
"""The Windows desktop program under Wine in a virtual X server, checked from outside.

The clock simulator serves on a pseudo-terminal that the Wine prefix maps to COM1 (every other
COM number up to COM9 goes to /dev/null). zelmon.exe starts on COM1 and identifies the clock:
the main window's title is read with xdotool. Then the Terminal sends "VT" typed over its "ID"
and "VS" typed over what stood in the field after Shift+Tab and Tab (the simulator's
transcript shows each arrived alone with CR LF), five dialogs are opened and screenshot
(update, receiver configuration, module parameters, status, Serial Port with its list of the
COM ports present dropped down). From the keyboard: Alt+S opens the Serial Port dialog, where
Close Port and Open Port pressed with Space disable themselves and pass the focus on (the
clock sees each reopening as a new "ID"; Tab then reaches Close Port again and Escape closes
the dialog); Alt+C and M open the monitor, whose plot of a few recorded samples is screenshot
with its lanes scaled and then with "Full range" ticked and closed with Escape; F10, Down and
Return (File / Exit) end the program with exit code 1 once the link has stopped. A second run
with COM1 mapped to /dev/null, which opens but is no serial port, shows the open error box
(caption "RS232", "Error 2 open COM1"), runs on with the port closed under the unidentified
title, and ends through Alt+F and x. Two more runs like it at 120 and 144 dpi (the prefix's
LogPixels) check the main window's size, shoot it and three dialogs opened with Alt+S, Alt+U
and Alt+T Z, and end with Ctrl+Q. (COM1 is never left pointing nowhere: Wine then falls back
to the machine's own first serial port.)

Standard library only; needs wine, Xvfb, xdotool and ImageMagick's import.
"""

import argparse
import os
import re
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "gui"))
from smoke import Display, Failure, wait_for  # noqa: E402

HALVORN_TITLE = "Pelta HalvornUpDate_2018-03-16. Special LEA-xxT. Device: Halvorn"
UNKNOWN_TITLE = "Pelta HalvornUpDate_2018-03-16. Special LEA-xxT. Device: Unknow"

# Menu bar titles by their x position in the main window (pixels), the popup items by their
# place (1 the first), and the dialogs opened from them: (screenshot name, title x, item or
# None for a command on the bar itself, window title). Each is closed with Escape.
MENU_Y = 10
FILE_X, COMMAND_X, TIMING_X = 14, 58, 135
ITEM_Y, ITEM_H = 31, 16
# Buttons in pixels inside their windows (a dialog unit is a quarter of 6 and an eighth of 12
# pixels here).
RECORD_BUTTON = (304, 172)   # the monitor's Record at 176,108, 54 x 14
PLOT_BUTTON = (304, 201)     # the monitor's Plot at 176,127, 54 x 14
EVERYTHING = (228, 18)       # the plot's span "Everything" at 146,7, 56 x 10
FULL_RANGE = (328, 18)       # the plot's "Full range" at 214,7, 60 x 10
MONITOR_RETURN = (304, 229)  # the monitor's Return at 176,146
PLOT_CLOSE = (585, 18)       # the plot's Close at 366,5, 48 x 14
DIALOGS = [
    ("update", 268, None, "Update Halvorn 2017-06-19"),
    # The receiver dialog starts its run at once; Escape (Return) switches the clock back from
    # pass-through before the dialog ends.
    ("receiver", 346, None, "Configure LEA-M8T"),
    ("module_parameters", TIMING_X, 16, "MAvxx..Module Adjust"),
    ("status", TIMING_X, 3, "ST Status"),
    ("serial_port", 214, None, "Serial Port Dialog"),
]


def menu(display, main, x, item):
    display.click(main, x, MENU_Y)
    time.sleep(0.4)
    if item is not None:
        display.click(main, x + 20, ITEM_Y + ITEM_H * (item - 1))


def keys_to(display, window, *keys):
    """Gives `window` the keyboard (there is no window manager to do it), then types `keys`."""
    display.run("xdotool", "windowfocus", window)
    time.sleep(0.2)
    display.keys(*keys)


def focus_moves_on_in_the_serial_port_dialog(display, main, ids_sent, out):
    """Alt+S opens the Serial Port dialog. Close Port and Open Port, pressed from the keyboard,
    disable themselves; each time the focus goes on (to the other button, then to Return), so
    the next Space presses Open Port, Tab moves on to Close Port and Escape closes the dialog.
    The clock sees each open as a new "ID"."""
    before = ids_sent()
    keys_to(display, main, "alt+s")
    dialog = wait_for("the Serial Port dialog", lambda: display.window("Serial Port Dialog"), 10)
    time.sleep(0.5)
    keys_to(display, dialog, "Tab")  # from the port field to Close Port
    display.keys("space")            # closes the port; Close Port disables itself
    time.sleep(1.0)
    display.keys("space")            # the focus went on to Open Port: opens the port again
    wait_for("the reopened port's ID", lambda: ids_sent() == before + 1, 10)
    time.sleep(1.0)
    # Open Port disabled itself: the focus is on Return; Tab, Tab reach Close Port.
    display.keys("Tab", "Tab", "space")
    time.sleep(1.0)
    display.keys("space")
    wait_for("the port's ID after Tab", lambda: ids_sent() == before + 2, 10)
    time.sleep(0.5)
    display.screenshot(dialog, os.path.join(out, "serial_port_after_keys.png"))
    display.keys("Escape")
    wait_for("Escape to close the Serial Port dialog",
             lambda: display.window("Serial Port Dialog") is None, 10)


def identification_terminal_and_dialogs(args, display):
    transcript = os.path.join(args.out, "line_transcript.txt")
    sim = subprocess.Popen([args.sim, "--paced", "--transcript", transcript],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    try:
        device = sim.stdout.readline().strip()
        if not device.startswith("/dev/"):
            raise Failure("the simulator gave no device: %r" % device)
        subprocess.run(["bash", args.prefix_script, device], check=True, env=display.env)
        program = subprocess.Popen(["wine", args.zelmon], env=display.env, cwd=args.out,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            main = wait_for("the identified main window", lambda: display.window(HALVORN_TITLE),
                            30)
            title = display.title(main)
            if title != HALVORN_TITLE:
                raise Failure("main window title %r" % title)
            print("title:", title)
            time.sleep(0.5)
            display.screenshot(main, os.path.join(args.out, "main_window.png"))

            # Command / Terminal (its fifth item), "VT" typed into the command field.
            menu(display, main, COMMAND_X, 5)
            terminal = wait_for("the Terminal", lambda: display.window("Terminal"), 10)
            time.sleep(0.3)
            # The focus is in the command field with its "ID" selected: typed at once, "VT"
            # replaces it. Then out of the field with Shift+Tab and back with Tab: what stood
            # there is selected, and "VS" replaces it.
            display.run("xdotool", "windowfocus", terminal)
            time.sleep(0.3)
            display.type("VT")
            display.keys("Return")

            def sent():
                # What the program sent, its bursts joined (paced, the clock takes and logs
                # them byte by byte).
                with open(transcript, encoding="latin-1") as f:
                    return "".join(re.findall(r'>> "(.*)"$', f.read(), flags=re.M))

            def ids_sent():
                return sent().count("ID\\r\\n")
            wait_for("VT at the clock", lambda: "\\r\\nVT\\r\\n" in sent(), 10)
            display.type("ZZ")
            display.keys("shift+Tab", "Tab")
            display.type("VS")
            display.keys("Return")
            wait_for("VS at the clock", lambda: "\\r\\nVT\\r\\nVS\\r\\n" in sent(), 10)
            time.sleep(0.5)
            display.screenshot(terminal, os.path.join(args.out, "terminal.png"))
            display.keys("Escape")
            wait_for("the Terminal to close", lambda: display.window("Terminal") is None, 5)

            for name, x, item, window_title in DIALOGS:
                menu(display, main, x, item)
                dialog = wait_for(window_title, lambda: display.window(window_title), 10)
                time.sleep(1.0)  # its first answers drawn
                display.screenshot(dialog, os.path.join(args.out, name + ".png"))
                if name == "serial_port":
                    # The list of the ports present, dropped down from the field (which has
                    # the focus); the whole screen, since the list reaches below the dialog.
                    display.keys("alt+Down")
                    time.sleep(0.5)
                    display.screenshot("root", os.path.join(args.out, "serial_port_list.png"))
                    display.keys("Escape")
                    time.sleep(0.3)
                display.keys("Escape")
                wait_for(window_title + " to close",
                         lambda: display.window(window_title) is None, 10)

            focus_moves_on_in_the_serial_port_dialog(display, main, ids_sent, args.out)

            # The monitor's plot: a modeless window beside its modal owner, drawn on canvases.
            # The monitor opens from the keyboard: Alt+C, then M.
            keys_to(display, main, "alt+c")
            time.sleep(0.4)
            display.keys("m")
            monitor = wait_for("M Command", lambda: display.window("M Command"), 10)
            time.sleep(0.5)
            # Recording (into Mlog.txt in the screenshots' folder), a few samples plotted with
            # each lane scaled to its values, then on the full range.
            display.click(monitor, *RECORD_BUTTON)
            display.click(monitor, *PLOT_BUTTON)
            plot = wait_for("M Command Plot", lambda: display.window("M Command Plot"), 10)
            time.sleep(8.0)
            display.click(plot, *EVERYTHING)
            time.sleep(0.5)
            display.screenshot(plot, os.path.join(args.out, "monitor_plot.png"))
            display.click(plot, *FULL_RANGE)
            time.sleep(0.5)
            display.screenshot(plot, os.path.join(args.out, "monitor_plot_full_range.png"))
            # The plot window takes Escape, as a dialog does.
            keys_to(display, plot, "Escape")
            wait_for("Escape to close the plot", lambda: display.window("M Command Plot") is None,
                     10)
            display.click(monitor, *MONITOR_RETURN)
            wait_for("M Command to close", lambda: display.window("M Command") is None, 10)

            # F10 opens the menu bar, Down the File menu, Return chooses its Exit.
            started = time.monotonic()
            keys_to(display, main, "F10")
            time.sleep(0.4)
            display.keys("Down")
            time.sleep(0.4)
            display.keys("Return")
            wait_for("the program to end", lambda: program.poll() is not None, 10)
            print("ended %.3f s after Exit was chosen" % (time.monotonic() - started))
            if program.returncode != 1:
                raise Failure("exit code %d after a normal end" % program.returncode)
        finally:
            if program.poll() is None:
                program.kill()
                program.wait()
    finally:
        sim.terminate()
        sim.wait()


def port_that_does_not_open(args, display):
    subprocess.run(["bash", args.prefix_script, "/dev/null"], check=True, env=display.env)
    program = subprocess.Popen(["wine", args.zelmon], env=display.env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        box = wait_for("the open error box", lambda: display.window("RS232"), 30)
        time.sleep(0.5)
        display.screenshot(box, os.path.join(args.out, "open_error.png"))
        # With no window manager the keyboard focus may still be elsewhere when the box maps:
        # give it the focus, press Return, and try again while it stays.
        for attempt in range(4):
            display.run("xdotool", "windowfocus", box)
            display.keys("Return")
            try:
                wait_for("the box to close", lambda: display.window("RS232") is None, 8)
                break
            except Failure:
                if attempt == 3:
                    raise
        main = wait_for("the main window", lambda: display.window(UNKNOWN_TITLE), 10)
        time.sleep(0.5)
        if program.poll() is not None:
            raise Failure("the program ended after the open error")
        # Alt+F opens File, its mnemonic x chooses Exit.
        keys_to(display, main, "alt+f")
        time.sleep(0.4)
        display.keys("x")
        wait_for("the program to end", lambda: program.poll() is not None, 10)
        if program.returncode != 1:
            raise Failure("exit code %d after a normal end" % program.returncode)
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()


# The dialogs shown at each DPI, opened from the keyboard: (screenshot name, keys, title).
DPI_DIALOGS = [
    ("serial_port", ["alt+s"], "Serial Port Dialog"),
    ("update", ["alt+u"], "Update Halvorn 2017-06-19"),
    ("freeze", ["alt+t", "z"], "FREEZE frequency"),
]


def layout_at_dpi(args, display, dpi):
    """At `dpi`: the main window at least 550 x 200 pixels of 96 dpi scaled, three dialogs
    opened from the keyboard and shot, each closed with Escape, and Ctrl+Q to end. COM1 leads
    to /dev/null, which opens but is no serial port: the open error box comes first."""
    subprocess.run(["bash", args.prefix_script, "/dev/null"], check=True, env=display.env)
    subprocess.run(["bash", args.dpi_script, str(dpi)], check=True, env=display.env)
    program = subprocess.Popen(["wine", args.zelmon], env=display.env, cwd=args.out,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        box = wait_for("the open error box", lambda: display.window("RS232"), 30)
        time.sleep(0.5)
        display.screenshot(box, os.path.join(args.out, "open_error_%d.png" % dpi))
        for attempt in range(4):
            keys_to(display, box, "Return")
            try:
                wait_for("the box to close", lambda: display.window("RS232") is None, 8)
                break
            except Failure:
                if attempt == 3:
                    raise
        main = wait_for("the main window", lambda: display.window(UNKNOWN_TITLE), 10)
        time.sleep(0.8)
        _, _, w, h = display.geometry(main)
        print("main window at %d dpi: %d x %d" % (dpi, w, h))
        # The X window holds the client area and the menu bar (no window manager draws the
        # frame): no narrower than the scaled width less the frame's borders, and holding the
        # panel and a menu bar of one line.
        if w < dpi * 550 // 96 - 16 or h < dpi * 160 // 96:
            raise Failure("the main window is %d x %d at %d dpi" % (w, h, dpi))
        display.screenshot(main, os.path.join(args.out, "main_window_%d.png" % dpi))
        for name, keys, title in DPI_DIALOGS:
            keys_to(display, main, keys[0])
            time.sleep(0.4)
            if len(keys) > 1:
                display.keys(*keys[1:])
            dialog = wait_for(title, lambda: display.window(title), 10)
            time.sleep(0.8)
            display.screenshot(dialog, os.path.join(args.out, "%s_%d.png" % (name, dpi)))
            # The update dialog takes no Return while it reads the device, which with the port
            # closed lasts until its read times out: Escape again until it closes.
            for attempt in range(4):
                keys_to(display, dialog, "Escape")
                try:
                    wait_for(title + " to close", lambda: display.window(title) is None, 4)
                    break
                except Failure:
                    if attempt == 3:
                        raise
        keys_to(display, main, "ctrl+q")
        wait_for("Ctrl+Q to end the program", lambda: program.poll() is not None, 10)
        if program.returncode != 1:
            raise Failure("exit code %d after a normal end" % program.returncode)
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
        subprocess.run(["bash", args.dpi_script, "96"], check=True, env=display.env)


def layout_at_120_dpi(args, display):
    layout_at_dpi(args, display, 120)


def layout_at_144_dpi(args, display):
    layout_at_dpi(args, display, 144)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zelmon", required=True, help="zelmon.exe")
    parser.add_argument("--sim", required=True, help="the Linux build's zelmon-sim")
    parser.add_argument("--prefix-script", required=True, help=".ci/wine_prefix.sh")
    parser.add_argument("--dpi-script", required=True, help=".ci/wine_dpi.sh")
    parser.add_argument("--wineprefix", required=True, help="the Wine prefix of this run")
    parser.add_argument("--xvfb", default="Xvfb")
    parser.add_argument("--out", required=True, help="folder for the screenshots")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    display = Display(args.xvfb)
    display.env.update(WINEPREFIX=os.path.abspath(args.wineprefix), WINEDEBUG="-all")
    failures = 0
    checks = (identification_terminal_and_dialogs, port_that_does_not_open, layout_at_120_dpi,
              layout_at_144_dpi)
    try:
        for check in checks:
            try:
                check(args, display)
                print("PASS", check.__name__)
            except (Failure, OSError, subprocess.CalledProcessError) as failure:
                failures += 1
                print("FAIL", check.__name__ + ":", failure)
    finally:
        display.close()
    print("%d passed, %d failed" % (len(checks) - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
