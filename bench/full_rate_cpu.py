#!/usr/bin/env python3
"""CPU of the headless program while the clock talks without pause at the full 9600 baud.

The script holds the master side of a pseudo-terminal and sends 50-byte text lines (CR LF
included) on it at 960 bytes a second, the whole capacity of a 9600-baud line (10 bits a
byte), while the program sits in
the `sleep` step of an operator script with the port open: every line goes through the link
thread's framing and the main panel. Two deliveries are measured: byte by byte, as a UART on
the main board hands them over, and in 16-byte bursts every 16.7 ms, as a USB adapter does.

Usage: full_rate_cpu.py ZELMON [SECONDS]   (default 60)
"""

import os
import pty
import subprocess
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from idle_wakeups import report, thread_figures  # noqa: E402

BYTES_PER_SECOND = 960.0
LINE_LENGTH = 50  # bytes, CR LF included
LINE = b"T 12:34:56 C 0 S 3 L 05 F +0.000000000012 E 0000\r\n"  # a beat-like line
assert len(LINE) == LINE_LENGTH, len(LINE)


def talker(master, burst, stop):
    """Writes LINE over and over at 960 bytes a second, `burst` bytes at a time."""
    stream = LINE * 64
    pos = 0
    start = time.monotonic()
    sent = 0
    while not stop.is_set():
        chunk = stream[pos:pos + burst]
        if len(chunk) < burst:
            pos = 0
            continue
        pos += burst
        try:
            os.write(master, chunk)
        except OSError:
            return
        sent += burst
        due = start + sent / BYTES_PER_SECOND
        delay = due - time.monotonic()
        if delay > 0:
            time.sleep(delay)


def run(zelmon, seconds, burst):
    master, slave = pty.openpty()
    path = os.ttyname(slave)
    os.close(slave)
    with tempfile.TemporaryDirectory() as scratch:
        script = os.path.join(scratch, "listen.zms")
        with open(script, "w") as f:
            f.write(f"sleep {int(seconds + 30)}s\n")
        proc = subprocess.Popen([zelmon, "--headless", "--port", path, "--run", script],
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        stop = threading.Event()
        writer = threading.Thread(target=talker, args=(master, burst, stop))
        try:
            time.sleep(2.0)
            writer.start()
            time.sleep(1.0)
            before = thread_figures(proc.pid)
            t0 = time.monotonic()
            time.sleep(seconds)
            after = thread_figures(proc.pid)
            wall = time.monotonic() - t0
        finally:
            stop.set()
            if writer.is_alive():
                writer.join()
            proc.terminate()
            proc.wait()
            os.close(master)
    report(f"{LINE_LENGTH}-byte lines in {burst}-byte deliveries at 960 bytes/s", before, after,
           wall)


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    zelmon = os.path.abspath(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 60.0
    for burst in (1, 16):
        run(zelmon, seconds, burst)
    return 0


if __name__ == "__main__":
    sys.exit(main())
