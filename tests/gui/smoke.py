#!/usr/bin/env python3
"""The desktop program under a virtual X server, checked from outside.

A small scripted clock on a pseudo-terminal answers ID, SN and ST. The test starts zelmon on
it, reads the main window's title, opens the Terminal from the menu, sends a command typed
over its "ID" and another typed over what stood in the field after Shift+Tab and Tab, and
checks that the clock received each alone with CR LF; then it ends the program through
File / Exit and checks that it ends after the link stopped. A second run on a port that does
not exist checks the open error box and that the program runs on with the port closed.
A third run on a screen of scale 1.5 works the program from the keyboard alone (menus by
their letters, the focus passed on by buttons that disable themselves, Escape in the plot
window, Ctrl+Q). Screenshots of the main window, the Terminal, the error box and the windows
at scale 1.5 are kept as PNG files.

Standard library only; needs Xvfb, xdotool and ImageMagick's import.
"""

import argparse
import os
import pty
import select
import shutil
import subprocess
import sys
import threading
import time
import tty

HALVORN_TITLE = "Pelta HalvornUpDate_2018-03-16. Special LEA-xxT. Device: Halvorn"
UNKNOWN_TITLE = "Pelta HalvornUpDate_2018-03-16. Special LEA-xxT. Device: Unknow"
ANSWERS = {
    "ID": "QENDYV-002/00/2.10 2017-06-19",
    "SN": "004711",
    "ST": "0",
}
TYPED_COMMAND = "VT"
SECOND_COMMAND = "VS"


class Failure(Exception):
    pass


def wait_for(what, condition, timeout):
    """Polls `condition` until it gives a true value or `timeout` seconds pass."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.05)


class ScriptedClock:
    """The clock's side of the line: answers each CR-ended command line with one line."""

    def __init__(self):
        self.master, slave = pty.openpty()
        tty.setraw(slave)
        self.slave_path = os.ttyname(slave)
        self._slave = slave  # kept open so the line does not hang up between opens
        self.received = b""
        self.lines = []
        self._lock = threading.Lock()
        self._stop = False
        self._thread = threading.Thread(target=self._serve, daemon=True)
        self._thread.start()

    def _serve(self):
        pending = b""
        while not self._stop:
            ready, _, _ = select.select([self.master], [], [], 0.05)
            if not ready:
                continue
            try:
                data = os.read(self.master, 256)
            except OSError:
                continue
            with self._lock:
                self.received += data
            pending += data
            while b"\r\n" in pending:
                line, pending = pending.split(b"\r\n", 1)
                text = line.decode("latin-1")
                with self._lock:
                    self.lines.append(text)
                answer = ANSWERS.get(text, "OK " + text)
                os.write(self.master, answer.encode("latin-1") + b"\r")

    def got(self, data):
        with self._lock:
            return data in self.received

    def close(self):
        self._stop = True
        self._thread.join(timeout=2)
        os.close(self.master)
        os.close(self._slave)


class Display:
    """A virtual X server on a display number that the server picks itself."""

    def __init__(self, xvfb, screen="1024x768x24"):
        read_end, write_end = os.pipe()
        # -noreset: a server left by its last client would reset, and a client connecting
        # meanwhile (the program starting while a poll of xdotool ends) is turned away.
        self.process = subprocess.Popen(
            [xvfb, "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten",
             "tcp", "-noreset"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=[write_end])
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 10
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            ready, _, _ = select.select([read_end], [], [], 0.1)
            if ready:
                chunk = os.read(read_end, 16)
                if not chunk:
                    break
                number += chunk
        os.close(read_end)
        if not number.strip().isdigit():
            self.close()
            raise Failure("Xvfb did not start")
        self.name = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.name)
        # Under AddressSanitizer: the font and display libraries' caches are not our leaks.
        suppressions = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                    "lsan_display_libraries.supp")
        lsan = self.env.get("LSAN_OPTIONS", "")
        self.env["LSAN_OPTIONS"] = ((lsan + ":" if lsan else "") + "suppressions=" + suppressions
                                    + ":print_suppressions=0")

    def run(self, *args):
        done = subprocess.run(list(args), env=self.env, capture_output=True, text=True)
        return done.returncode, done.stdout.strip()

    def window(self, name):
        """The id of a visible window whose title is exactly `name`, or None."""
        code, out = self.run("xdotool", "search", "--onlyvisible", "--name",
                             "^" + name.replace(".", "\\.").replace("+", "\\+") + "$")
        ids = out.split()
        return ids[-1] if code == 0 and ids else None

    def title(self, window):
        return self.run("xdotool", "getwindowname", window)[1]

    def geometry(self, window):
        _, out = self.run("xdotool", "getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def click(self, window, x, y):
        self.run("xdotool", "mousemove", "--window", window, str(x), str(y), "click", "1")

    def keys(self, *keys):
        self.run("xdotool", "key", "--delay", "30", *keys)

    def type(self, text):
        self.run("xdotool", "type", "--delay", "30", text)

    def screenshot(self, window, path):
        code, _ = self.run("import", "-window", window, path)
        if code != 0 or not os.path.exists(path):
            raise Failure("no screenshot " + path)
        print("screenshot", path)

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def choose_menu_item(display, main, title_x, downs):
    """Opens the menu bar popup whose title lies at `title_x` and picks an item by keys.
    FLTK's menus skip grayed items when moving down, as the item count assumes."""
    display.click(main, title_x, 9)
    time.sleep(0.3)
    display.keys(*(["Down"] * downs), "Return")


def identification_and_terminal(display, zelmon, out_dir):
    clock = ScriptedClock()
    program = subprocess.Popen([zelmon, "--port", clock.slave_path], env=display.env,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    try:
        main = wait_for("the identified main window", lambda: display.window(HALVORN_TITLE), 15)
        title = display.title(main)
        if title != HALVORN_TITLE:
            raise Failure("main window title %r" % title)
        wait_for("the status answer", lambda: "ST" in clock.lines, 5)
        x, y, w, h = display.geometry(main)
        if (w, h) != (550, 200):
            raise Failure("main window is %dx%d" % (w, h))
        time.sleep(0.3)  # the answers drawn into their fields
        display.screenshot(main, os.path.join(out_dir, "main_window.png"))

        # Command is the second title of the menu bar; Terminal is its fourth enabled item.
        choose_menu_item(display, main, 62, 4)
        terminal = wait_for("the Terminal", lambda: display.window("Terminal"), 5)
        # The Terminal opens with the focus in its command field and "ID" selected there:
        # typed at once, the command replaces it.
        display.run("xdotool", "windowfocus", terminal)
        time.sleep(0.2)
        display.type(TYPED_COMMAND)
        display.keys("Return")
        wait_for("the typed command at the clock",
                 lambda: clock.got(b"\r\n" + TYPED_COMMAND.encode() + b"\r\n"), 5)
        # Out of the field with Shift+Tab and back with Tab: what stood there is selected,
        # and the next command replaces it.
        display.type("ZZ")
        display.keys("shift+Tab", "Tab")
        display.type(SECOND_COMMAND)
        display.keys("Return")
        wait_for("the second command at the clock",
                 lambda: clock.got(TYPED_COMMAND.encode() + b"\r\n" + SECOND_COMMAND.encode()
                                   + b"\r\n"), 5)
        time.sleep(0.5)  # the answer shown in the received lines
        display.screenshot(terminal, os.path.join(out_dir, "terminal.png"))

        display.keys("Escape")
        wait_for("the Terminal to close", lambda: display.window("Terminal") is None, 5)

        # File / Exit with the port open: the program ends once the link has stopped.
        started = time.monotonic()
        choose_menu_item(display, main, 16, 1)
        wait_for("the program to end", lambda: program.poll() is not None, 5)
        print("ended %.3f s after Exit was chosen" % (time.monotonic() - started))
        if program.returncode != 1:
            raise Failure("exit code %d after a normal end" % program.returncode)
    finally:
        if program.poll() is None:
            program.kill()
        output = program.communicate()[0]
        if output:
            print(output, end="")
        clock.close()


def port_that_does_not_open(display, zelmon, out_dir):
    port = "COM99"  # /dev/ttyS98
    program = subprocess.Popen([zelmon, "--port", port], env=display.env,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    try:
        box = wait_for("the open error box", lambda: display.window("RS232"), 10)
        display.screenshot(box, os.path.join(out_dir, "open_error.png"))
        display.click(box, 20, 20)
        display.keys("Return")
        wait_for("the box to close", lambda: display.window("RS232") is None, 5)
        main = wait_for("the main window", lambda: display.window(UNKNOWN_TITLE), 5)
        time.sleep(0.3)
        if program.poll() is not None:
            raise Failure("the program ended after the open error")
        choose_menu_item(display, main, 16, 1)
        wait_for("the program to end", lambda: program.poll() is not None, 5)
    finally:
        if program.poll() is None:
            program.kill()
        output = program.communicate()[0]
        if output:
            print(output, end="")


def keys_to(display, window, *keys):
    """Gives `window` the keyboard (there is no window manager to do it), then types `keys`."""
    display.run("xdotool", "windowfocus", window)
    time.sleep(0.2)
    display.keys(*keys)


def close_with_escape(display, window, title):
    """Escape until the window has gone (a dialog that is reading takes no Return)."""
    for attempt in range(4):
        keys_to(display, window, "Escape")
        try:
            wait_for(title + " to close", lambda: display.window(title) is None, 4)
            return
        except Failure:
            if attempt == 3:
                raise


def keyboard_at_scale_1_5(display, zelmon, out_dir):
    """On a screen of scale 1.5 (FLTK_SCALING_FACTOR), worked from the keyboard only: the main
    window is 825 x 300; Alt+S opens the Serial Port dialog, where Close Port and Open Port
    pressed with Space disable themselves and pass the focus on (the clock sees each reopening
    as a new "ID"; Tab then reaches Close Port again), and Escape closes it; Alt+U and Alt+T Z
    open the update and FREEZE dialogs; Alt+C and M the monitor, whose Plot (two Tabs from the
    interval field) opens the plot window, which Escape closes; Ctrl+Q ends the program.
    Screenshots of each at this scale."""
    clock = ScriptedClock()
    env = dict(display.env, FLTK_SCALING_FACTOR="1.5")
    program = subprocess.Popen([zelmon, "--port", clock.slave_path], env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    ids = lambda: clock.lines.count("ID")  # noqa: E731
    try:
        main = wait_for("the identified main window", lambda: display.window(HALVORN_TITLE), 15)
        wait_for("the status answer", lambda: "ST" in clock.lines, 5)
        _, _, w, h = display.geometry(main)
        if (w, h) != (825, 300):
            raise Failure("main window is %dx%d at scale 1.5" % (w, h))
        time.sleep(0.3)
        display.screenshot(main, os.path.join(out_dir, "main_window_1.5.png"))

        keys_to(display, main, "alt+s")
        serial = wait_for("the Serial Port dialog", lambda: display.window("Serial Port Dialog"),
                          5)
        time.sleep(0.3)
        display.screenshot(serial, os.path.join(out_dir, "serial_port_1.5.png"))
        keys_to(display, serial, "Tab", "space")  # Close Port, which disables itself
        time.sleep(0.5)
        display.keys("space")  # the focus went on to Open Port
        wait_for("the reopened port's ID", lambda: ids() == 2, 5)
        time.sleep(0.5)
        display.keys("Tab", "Tab", "space")  # from Return round to Close Port
        time.sleep(0.5)
        display.keys("space")
        wait_for("the port's ID after Tab", lambda: ids() == 3, 5)
        close_with_escape(display, serial, "Serial Port Dialog")

        for name, keys, title in (("update", ["alt+u"], "Update Halvorn 2017-06-19"),
                                  ("freeze", ["alt+t", "z"], "FREEZE frequency")):
            keys_to(display, main, keys[0])
            time.sleep(0.4)
            if len(keys) > 1:
                display.keys(*keys[1:])
            dialog = wait_for(title, lambda: display.window(title), 5)
            time.sleep(0.5)
            display.screenshot(dialog, os.path.join(out_dir, name + "_1.5.png"))
            close_with_escape(display, dialog, title)

        keys_to(display, main, "alt+c")
        time.sleep(0.4)
        display.keys("m")
        monitor = wait_for("M Command", lambda: display.window("M Command"), 5)
        time.sleep(0.3)
        keys_to(display, monitor, "Tab", "Tab", "space")
        plot = wait_for("M Command Plot", lambda: display.window("M Command Plot"), 5)
        time.sleep(1.0)
        display.screenshot(plot, os.path.join(out_dir, "monitor_plot_1.5.png"))
        keys_to(display, plot, "Escape")
        wait_for("Escape to close the plot", lambda: display.window("M Command Plot") is None, 5)
        close_with_escape(display, monitor, "M Command")

        keys_to(display, main, "ctrl+q")
        wait_for("Ctrl+Q to end the program", lambda: program.poll() is not None, 5)
        if program.returncode != 1:
            raise Failure("exit code %d after a normal end" % program.returncode)
    finally:
        if program.poll() is None:
            program.kill()
        output = program.communicate()[0]
        if output:
            print(output, end="")
        clock.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zelmon", required=True)
    parser.add_argument("--xvfb", default=shutil.which("Xvfb"))
    parser.add_argument("--out", required=True, help="folder for the screenshots")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)

    try:
        display = Display(args.xvfb)
    except Failure as failure:
        print("FAIL display:", failure)
        return 1
    failures = 0
    try:
        checks = (identification_and_terminal, port_that_does_not_open, keyboard_at_scale_1_5)
        for check in checks:
            try:
                check(display, args.zelmon, args.out)
                print("PASS", check.__name__)
            except Failure as failure:
                failures += 1
                print("FAIL", check.__name__ + ":", failure)
    finally:
        display.close()
    print("%d passed, %d failed" % (len(checks) - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
