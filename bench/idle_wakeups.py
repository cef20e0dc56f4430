#!/usr/bin/env python3
"""Idle cost of an open port: CPU and wake-ups a second of each thread, over a window.

Each program opens the slave side of a pseudo-terminal whose master this script holds and
never writes to, so the line is open and silent. Measured, over the same window, one after the
other:
  - the headless program in the `sleep` step of an operator script (zelmon --headless --run);
  - the desktop program, under a virtual X server of its own (skipped without Xvfb);
  - a console serial terminal on the same kind of line, for comparison (skipped when picocom
    is not installed).
Wake-ups are the voluntary and involuntary context switches of each thread.

Usage: idle_wakeups.py ZELMON [SECONDS]   (default 60)
"""

import os
import pty
import shutil
import subprocess
import sys
import tempfile
import time


def thread_figures(pid):
    """{tid: (name, switches, cpu_seconds)} for every thread of pid."""
    out = {}
    tick = os.sysconf("SC_CLK_TCK")
    for tid in os.listdir(f"/proc/{pid}/task"):
        base = f"/proc/{pid}/task/{tid}"
        try:
            with open(f"{base}/status") as f:
                status = dict(line.split(":", 1) for line in f if ":" in line)
            with open(f"{base}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        switches = int(status["voluntary_ctxt_switches"]) + int(
            status["nonvoluntary_ctxt_switches"])
        cpu = (int(fields[11]) + int(fields[12])) / tick  # utime + stime
        out[tid] = (status["Name"].strip(), switches, cpu)
    return out


def measure(name, argv, seconds, settle=3.0, env=None):
    proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, env=env)
    try:
        time.sleep(settle)  # start-up and the identification attempt are not idle time
        if proc.poll() is not None:
            print(f"{name}: ended early with {proc.returncode}")
            return
        before = thread_figures(proc.pid)
        t0 = time.monotonic()
        time.sleep(seconds)
        after = thread_figures(proc.pid)
        wall = time.monotonic() - t0
    finally:
        proc.terminate()
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    report(name, before, after, wall)


def report(title, before, after, wall):
    """Prints each thread's wake-ups and CPU between two thread_figures() taken wall s apart."""
    total_cpu = 0.0
    print(f"{title}:")
    for tid, (tname, sw, cpu) in sorted(after.items(), key=lambda kv: int(kv[0])):
        _, sw0, cpu0 = before.get(tid, (tname, 0, 0.0))
        total_cpu += cpu - cpu0
        print(f"  thread {tid:>7} {tname:<16} {(sw - sw0) / wall:8.2f} wake-ups/s "
              f"{100.0 * (cpu - cpu0) / wall:7.3f} % CPU")
    print(f"  total {100.0 * total_cpu / wall:.3f} % of one core over {wall:.1f} s")


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    zelmon = os.path.abspath(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 60.0
    master, slave = pty.openpty()
    path = os.ttyname(slave)
    os.close(slave)  # the programs open it themselves

    with tempfile.TemporaryDirectory() as scratch:
        script = os.path.join(scratch, "idle.zms")
        with open(script, "w") as f:
            f.write(f"sleep {int(seconds + 30)}s\n")
        measure("headless program, sleep step of a script",
                [zelmon, "--headless", "--port", path, "--run", script], seconds)

    xvfb = shutil.which("Xvfb")
    if xvfb:
        display = ":%d" % (90 + os.getpid() % 100)
        server = subprocess.Popen([xvfb, display, "-nolisten", "tcp", "-screen", "0",
                                   "1024x768x24"], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        try:
            time.sleep(1.0)
            env = dict(os.environ, DISPLAY=display)
            measure("desktop program (FLTK, Xvfb)", [zelmon, "--port", path], seconds, env=env)
        finally:
            server.terminate()
            server.wait()
    else:
        print("desktop program: skipped (no Xvfb)")

    picocom = shutil.which("picocom")
    if picocom:
        # picocom reads its terminal: give it one that says nothing either.
        term_master, term_slave = pty.openpty()
        proc_env = dict(os.environ, TERM="dumb")
        argv = [picocom, "-q", "-b", "9600", path]
        p = subprocess.Popen(argv, stdin=term_slave, stdout=term_slave, stderr=term_slave,
                             env=proc_env)
        try:
            time.sleep(3.0)
            before = thread_figures(p.pid)
            t0 = time.monotonic()
            time.sleep(seconds)
            after = thread_figures(p.pid)
            wall = time.monotonic() - t0
            cpu = sum(a[2] - before.get(t, a)[2] for t, a in after.items())
            sw = sum(a[1] - before.get(t, a)[1] for t, a in after.items())
            print(f"serial terminal (picocom): {sw / wall:.2f} wake-ups/s, "
                  f"{100.0 * cpu / wall:.3f} % of one core over {wall:.1f} s")
        finally:
            p.terminate()
            p.wait()
            os.close(term_master)
            os.close(term_slave)
    else:
        print("serial terminal: skipped (picocom not installed)")
    os.close(master)
    return 0


if __name__ == "__main__":
    sys.exit(main())
