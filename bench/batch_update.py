#!/usr/bin/env python3
"""Eight simulated clocks updated in parallel against one alone, at 9600 baud.

Runs `zelmon update --simulate 1` and `zelmon update --simulate N` (the batch: one child
program per clock, the simulated clocks paced like the line in the parent) a few times each
and reports the median wall time of the batch over that of the single update, and the CPU
time (user + system of the program and its children) per clock. A figure to watch, not a test.

Usage: batch_update.py ZELMON [--clocks N] [--runs K]
"""
import argparse
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time


def one_run(zelmon, clocks, log_dir):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    args = [zelmon, "update", "--simulate", str(clocks)]
    if clocks > 1:
        args += ["--log-dir", log_dir]
    done = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    wall = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    if done.returncode != 0:
        sys.exit(f"update of {clocks} clock(s) failed with {done.returncode}:\n{done.stdout[-2000:]}")
    return wall, cpu


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("zelmon")
    parser.add_argument("--clocks", type=int, default=8)
    parser.add_argument("--runs", type=int, default=3)
    a = parser.parse_args()
    with tempfile.TemporaryDirectory() as logs:
        single = [one_run(a.zelmon, 1, logs) for _ in range(a.runs)]
        batch = [one_run(a.zelmon, a.clocks, os.path.join(logs, str(i))) for i in range(a.runs)]
    single_wall = statistics.median(w for w, _ in single)
    batch_wall = statistics.median(w for w, _ in batch)
    print(f"one clock:     {single_wall:7.2f} s wall, {statistics.median(c for _, c in single):.2f} s CPU")
    print(f"{a.clocks} clocks:      {batch_wall:7.2f} s wall, "
          f"{statistics.median(c for _, c in batch) / a.clocks:.2f} s CPU per clock")
    print(f"batch / single: {batch_wall / single_wall:.3f} (target 1.10 at most)")


if __name__ == "__main__":
    main()
