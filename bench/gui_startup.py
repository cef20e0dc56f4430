#!/usr/bin/env python3
"""Figures of the desktop program under a virtual X server; nothing is asserted.

- start-up: from exec to the main window mapped, over several runs;
- identified: from exec to the title naming the clock (ID, SN and ST answered);
- resident memory and processor time over 5 s idle with the port open on a scripted clock.

Usage: bench/gui_startup.py --zelmon build/zelmon [--runs 5]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "gui"))
import smoke  # noqa: E402


def first_time(condition, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return time.monotonic()
        time.sleep(0.002)
    return None


def main_window_mapped(display):
    code, out = display.run("xdotool", "search", "--onlyvisible", "--class", "ZELMonClass")
    return code == 0 and out != ""


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def resident_kib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return -1


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zelmon", required=True)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()

    display = smoke.Display(shutil.which("Xvfb"))
    mapped, identified = [], []
    rss = None
    idle_cpu = None
    try:
        for run in range(args.runs):
            clock = smoke.ScriptedClock()
            started = time.monotonic()
            program = subprocess.Popen([args.zelmon, "--port", clock.slave_path], env=display.env)
            try:
                shown = first_time(lambda: main_window_mapped(display), 10)
                named = first_time(lambda: display.window(smoke.HALVORN_TITLE), 10)
                if shown:
                    mapped.append(shown - started)
                if named:
                    identified.append(named - started)
                if run == args.runs - 1:
                    cpu_before = cpu_seconds(program.pid)
                    time.sleep(5)
                    idle_cpu = cpu_seconds(program.pid) - cpu_before
                    rss = resident_kib(program.pid)
            finally:
                program.terminate()
                program.wait()
                clock.close()
    finally:
        display.close()

    def report(what, values):
        if values:
            print("%-28s median %6.1f ms  min %6.1f ms  max %6.1f ms  (%d runs)" % (
                what, 1000 * statistics.median(values), 1000 * min(values), 1000 * max(values),
                len(values)))
        else:
            print("%-28s not measured" % what)

    report("exec to main window mapped", mapped)
    report("exec to clock identified", identified)
    print("%-28s %s KiB" % ("resident after 5 s idle", rss))
    if idle_cpu is not None:
        print("%-28s %.0f ms in 5 s (both threads)" % ("processor time while idle", 1000 * idle_cpu))


if __name__ == "__main__":
    main()
