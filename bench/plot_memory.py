#!/usr/bin/env python3
"""Peak memory of `zelmon plot` against the size of its input: figures to report.

Generated Mlog.txt files, each plotted once in a child process whose peak resident set size
(ru_maxrss from wait4) and elapsed time are printed:
  - one recording of 86,400 samples (a day at one a second);
  - 600,000 lines that each start a new recording (sample number 0 on every line);
  - the same kind of file grown to SIZE_MB (default 1024: about 19 million recordings).
The picture's size is printed too. The program should stay far below 200 MB on every one.
Needs GNU time (/usr/bin/time, Debian's `time`).

Usage: plot_memory.py ZELMON [SIZE_MB]
"""

import os
import subprocess
import sys
import tempfile
import time


def line(n, value):
    return "%d\t0.0\t0.0\t" % n + "\t".join("%4d" % (value + i) for i in range(8)) + "\r\n"


def write_day(path):
    with open(path, "w", encoding="ascii", newline="") as f:
        for n in range(86400):
            f.write(line(n, 100 + (n // 600) % 20))


def write_one_sample_recordings(path, lines=None, size_mb=None):
    one = line(0, 100)
    chunk = one * 10000
    with open(path, "w", encoding="ascii", newline="") as f:
        if lines is not None:
            f.write(one * lines)
        else:
            target = size_mb * 1024 * 1024
            written = 0
            while written < target:
                f.write(chunk)
                written += len(chunk)


def measure(zelmon, record, out, scratch):
    """Exit code, peak RSS in MB, seconds and the first line printed. The peak is measured by
    GNU time (Debian's `time`): a child forked from this script would count the script's own
    pages in its peak."""
    peak_file = os.path.join(scratch, "peak.txt")
    started = time.monotonic()
    done = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", peak_file, zelmon, "plot", record,
                           "-o", out], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True)
    elapsed = time.monotonic() - started
    with open(peak_file, encoding="ascii") as f:
        peak_kb = int(f.read().split()[-1])
    first = done.stdout.splitlines()[0] if done.stdout else ""
    return done.returncode, peak_kb / 1024.0, elapsed, first


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    zelmon = sys.argv[1]
    size_mb = int(sys.argv[2]) if len(sys.argv) > 2 else 1024
    with tempfile.TemporaryDirectory(prefix="zelmon-plot-memory-") as scratch:
        cases = [
            ("one day, one recording", write_day, {}),
            ("600,000 one-sample recordings", write_one_sample_recordings, {"lines": 600000}),
            ("%d MB of one-sample recordings" % size_mb, write_one_sample_recordings,
             {"size_mb": size_mb}),
        ]
        print("%-36s %10s %9s %11s %9s  %s" % ("input", "file MB", "exit", "peak RSS MB",
                                               "seconds", "picture KB"))
        for name, make, options in cases:
            record = os.path.join(scratch, "Mlog.txt")
            out = os.path.join(scratch, "plot.svg")
            make(record, **options)
            size = os.path.getsize(record) / (1024.0 * 1024.0)
            code, peak, elapsed, first = measure(zelmon, record, out, scratch)
            picture = os.path.getsize(out) / 1024.0 if os.path.exists(out) else 0
            print("%-36s %10.1f %9d %11.1f %9.1f  %.0f" % (name, size, code, peak, elapsed,
                                                          picture))
            print("    " + first)
            os.remove(record)
            if os.path.exists(out):
                os.remove(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
