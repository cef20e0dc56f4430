#!/usr/bin/env python3
"""Resident memory of the command-line program holding a port, beside a serial terminal's.

Each program opens the slave side of a pseudo-terminal whose master this script holds and never
writes to, so the line is open and silent:
  - zelmon-cli in the `sleep` step of an operator script (zelmon-cli --port DEV --run FILE);
  - picocom on a line of the same kind, at the same time (skipped when it is not installed);
  - with --also PROGRAM, that program the same way (the desktop program's `zelmon --headless`,
    say, for what the display libraries add).
Each round starts them side by side, lets them settle, reads VmRSS (and its anonymous and
file-backed parts) from /proc, and ends them. The medians and the ratio to picocom's median
are printed; the figure to watch is zelmon-cli's ratio, whose target is at most 2.

Usage: resident_memory.py ZELMON_CLI [--rounds N] [--also PROGRAM]
"""

import argparse
import os
import pty
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def memory_kb(pid):
    """(VmRSS, RssAnon, RssFile) of pid in kB."""
    with open(f"/proc/{pid}/status") as f:
        status = dict(line.split(":", 1) for line in f if ":" in line)
    return tuple(int(status[k].split()[0]) for k in ("VmRSS", "RssAnon", "RssFile"))


def silent_line():
    """A pseudo-terminal nobody writes to: (master fd, slave path)."""
    master, slave = pty.openpty()
    path = os.ttyname(slave)
    os.close(slave)  # the program opens it itself
    return master, path


def stop(proc):
    proc.terminate()
    try:
        proc.wait(5)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("zelmon_cli")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--also", action="append", default=[])
    parser.add_argument("--settle", type=float, default=3.0)
    args = parser.parse_args()
    picocom = shutil.which("picocom")

    programs = [("zelmon-cli", os.path.abspath(args.zelmon_cli))]
    programs += [(os.path.basename(p) + " --headless", os.path.abspath(p)) for p in args.also]
    figures = {name: [] for name, _ in programs}
    figures["picocom"] = []
    with tempfile.TemporaryDirectory() as scratch:
        script = os.path.join(scratch, "idle.zms")
        with open(script, "w") as f:
            f.write(f"sleep {int(args.settle + 60)}s\n")
        for _ in range(args.rounds):
            running, held = [], []
            try:
                for name, program in programs:
                    master, path = silent_line()
                    held.append(master)
                    argv = [program, "--port", path, "--run", script]
                    if name != "zelmon-cli":
                        argv.insert(1, "--headless")
                    running.append((name, subprocess.Popen(
                        argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                        stderr=subprocess.DEVNULL, start_new_session=True)))
                if picocom:
                    master, path = silent_line()
                    # picocom reads its terminal: give it one that says nothing either.
                    term_master, term_slave = pty.openpty()
                    held += [master, term_master, term_slave]
                    running.append(("picocom", subprocess.Popen(
                        [picocom, "-q", "-b", "9600", path], stdin=term_slave,
                        stdout=term_slave, stderr=term_slave, env=dict(os.environ, TERM="dumb"), start_new_session=True)))
                time.sleep(args.settle)
                for name, proc in running:
                    if proc.poll() is not None:
                        print(f"{name}: ended early with {proc.returncode}")
                        return 1
                    figures[name].append(memory_kb(proc.pid))
            finally:
                for _, proc in running:
                    stop(proc)
                for fd in held:
                    os.close(fd)

    base = statistics.median(f[0] for f in figures["picocom"]) if figures["picocom"] else None
    print(f"resident memory, {args.rounds} rounds side by side (median; kB):")
    for name, rows in figures.items():
        if not rows:
            print(f"  {name:<22} skipped (not installed)")
            continue
        rss, anon, file_backed = (statistics.median(r[i] for r in rows) for i in range(3))
        ratio = f"  {rss / base:.2f} x picocom" if base else ""
        print(f"  {name:<22} {rss:7.0f}  (anonymous {anon:.0f}, file-backed {file_backed:.0f})"
              f"  range {min(r[0] for r in rows)}-{max(r[0] for r in rows)}{ratio}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
