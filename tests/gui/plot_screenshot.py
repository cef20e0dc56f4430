#!/usr/bin/env python3
"""The monitor's live plot on the desktop program, checked from outside.

zelmon runs on its built-in simulated clock under a virtual X server. The test opens the
monitor dialog from the menu, presses Record and then Plot, lets 60 samples arrive (one a
second), chooses the span "Everything" and takes a screenshot of the plot window. The
screenshot must hold every lane's curve colour along a line across the lane (not a dash);
then "Full range" is ticked and a second screenshot taken: the lanes scaled to their values
must take more pixel rows than drawn from 0 to 255. Return on the monitor dialog must close
the plot window with it. The screenshots are kept as plot_window.png and
plot_window_full_range.png.

Standard library only; needs Xvfb, xdotool and ImageMagick's import and convert.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import smoke  # noqa: E402

MAIN_TITLE = smoke.HALVORN_TITLE
MONITOR = "M Command"
PLOT = "M Command Plot"
SAMPLES = 60
# The curve colours of the eight lanes, in lane order.
LANE_COLOURS = [(0, 0, 170), (170, 0, 0), (0, 120, 0), (140, 0, 140), (0, 115, 140),
                (190, 90, 0), (100, 65, 20), (90, 90, 90)]
# Pixels of a lane's colour that make a curve across the lane (about 530 pixels wide) rather
# than a few dashes; the current value's digits alone are fewer.
MIN_CURVE_PIXELS = 300
# Room beside the monitor dialog for the plot window.
SCREEN = "1600x900x24"


def dialog_units(x, y):
    """Dialog units to pixels as the FLTK host maps them (6 x 13 pixels per character)."""
    return (x * 6 + 2) // 4, (y * 13 + 4) // 8


def colour_counts(png):
    """Pixel counts per exact RGB colour of a PNG file."""
    done = subprocess.run(["convert", png, "-format", "%c", "histogram:info:-"],
                          capture_output=True, text=True, check=True)
    counts = {}
    for line in done.stdout.splitlines():
        match = re.match(r"\s*(\d+):\s*\(\s*(\d+),\s*(\d+),\s*(\d+)", line)
        if match:
            n, r, g, b = (int(v) for v in match.groups())
            counts[(r, g, b)] = counts.get((r, g, b), 0) + n
    return counts


def curve_rows(png):
    """Per lane, how many pixel rows its curve colour takes left of the current values."""
    right = dialog_units(6 + 408 - 28, 0)[0]
    done = subprocess.run(["convert", png, "-crop", "%dx2000+0+0" % right, "+repage", "txt:-"],
                          capture_output=True, text=True, check=True)
    rows = [set() for _ in LANE_COLOURS]
    index = {colour: lane for lane, colour in enumerate(LANE_COLOURS)}
    for line in done.stdout.splitlines():
        match = re.match(r"(\d+),(\d+):\s*\(\s*(\d+),\s*(\d+),\s*(\d+)", line)
        if match:
            x, y, r, g, b = (int(v) for v in match.groups())
            lane = index.get((r, g, b))
            if lane is not None:
                rows[lane].add(y)
    return [len(r) for r in rows]


def live_plot(display, zelmon, out_dir):
    program = subprocess.Popen([zelmon, "--simulate"], env=display.env,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    try:
        main = smoke.wait_for("the identified main window", lambda: display.window(MAIN_TITLE),
                              20)
        time.sleep(0.5)
        # Command is the second title of the menu bar; "M" is its third enabled item.
        smoke.choose_menu_item(display, main, 62, 3)
        monitor = smoke.wait_for("the monitor dialog", lambda: display.window(MONITOR), 5)
        time.sleep(0.5)
        display.click(monitor, *dialog_units(176 + 27, 108 + 7))  # Record
        display.click(monitor, *dialog_units(176 + 27, 127 + 7))  # Plot
        plot = smoke.wait_for("the plot window", lambda: display.window(PLOT), 5)
        time.sleep(SAMPLES + 1.5)
        display.click(plot, *dialog_units(146 + 6, 7 + 5))  # "Everything"
        time.sleep(0.5)
        path = os.path.join(out_dir, "plot_window.png")
        display.screenshot(plot, path)
        counts = colour_counts(path)
        for lane, colour in enumerate(LANE_COLOURS):
            if counts.get(colour, 0) < MIN_CURVE_PIXELS:
                raise smoke.Failure("lane %d: %d pixels of its curve colour %s"
                                    % (lane + 1, counts.get(colour, 0), colour))
        # "Full range": every lane from 0 to 255 again, its numbers at the lane's edge; the
        # lanes scaled to their values span more of their height than drawn on 0 to 255.
        scaled_rows = curve_rows(path)
        display.click(plot, *dialog_units(214 + 5, 7 + 5))
        time.sleep(0.5)
        full_path = os.path.join(out_dir, "plot_window_full_range.png")
        display.screenshot(plot, full_path)
        full_rows = curve_rows(full_path)
        if sum(scaled_rows) <= sum(full_rows):
            raise smoke.Failure("the scaled lanes span %s rows, on the full range %s"
                                % (scaled_rows, full_rows))
        # Return on the monitor dialog: the plot window goes with it.
        display.click(monitor, *dialog_units(176 + 27, 146 + 7))
        smoke.wait_for("the plot window to close with the monitor",
                       lambda: display.window(PLOT) is None and display.window(MONITOR) is None,
                       5)
        smoke.choose_menu_item(display, main, 16, 1)  # File / Exit
        smoke.wait_for("the program to end", lambda: program.poll() is not None, 10)
    finally:
        if program.poll() is None:
            program.kill()
        output = program.communicate()[0]
        if output:
            print(output, end="")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zelmon", required=True)
    parser.add_argument("--xvfb", default=shutil.which("Xvfb"))
    parser.add_argument("--out", required=True, help="folder for the screenshot")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    try:
        display = smoke.Display(args.xvfb, SCREEN)
    except smoke.Failure as failure:
        print("FAIL display:", failure)
        return 1
    try:
        live_plot(display, args.zelmon, args.out)
        print("PASS live_plot")
        return 0
    except smoke.Failure as failure:
        print("FAIL live_plot:", failure)
        return 1
    finally:
        display.close()


if __name__ == "__main__":
    sys.exit(main())
