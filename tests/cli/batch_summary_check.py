#!/usr/bin/env python3
"""The batch's summary file and its output as a script sees them, from the installed kind of
program (zelmon-cli), checked with a JSON parser:

- a batch of simulated clocks run from another folder writes the format with its version,
  the program's name and its --version text, the job, start and end times in ISO 8601 with
  their UTC offset (the end not before the start), the exit code, and each port's outcome
  "ok" beside its verdict and the absolute path of its log file, which exists;
- ports that cannot be opened have the outcome "port_lost" and the batch exits with 3;
- on a terminal with TERM=dumb the output holds no cursor sequence; on one that can take
  them the live lines are redrawn with them.

Usage: batch_summary_check.py ZELMON_CLI SCRATCH_DIR
"""

import datetime
import json
import os
import pty
import select
import shutil
import subprocess
import sys

OUTCOMES = {"ok", "failed", "port_lost", "not_started", "refused"}


def fail(message):
    print("batch_summary_check: " + message)
    sys.exit(1)


def run_on_terminal(argv, cwd, term):
    """Runs argv with a pseudo-terminal as its standard output: (exit code, output bytes)."""
    master, slave = pty.openpty()
    env = dict(os.environ, TERM=term)
    env.pop("ZELMON_BATCH_PORT", None)
    proc = subprocess.Popen(argv, cwd=cwd, stdin=subprocess.DEVNULL, stdout=slave,
                            stderr=slave, env=env, start_new_session=True)
    os.close(slave)
    out = b""
    while True:
        ready, _, _ = select.select([master], [], [], 120)
        if not ready:
            proc.kill()
            fail(f"{argv} gave no output for 120 s")
        try:
            chunk = os.read(master, 4096)
        except OSError:  # EIO: every writer has closed the terminal
            break
        if not chunk:
            break
        out += chunk
    os.close(master)
    return proc.wait(60), out


def read_summary(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def check_common(summary, program, job, exit_code):
    if summary.get("format") != "zelmon-batch-summary":
        fail(f"format: {summary.get('format')!r}")
    if summary.get("format_version") != 1:
        fail(f"format_version: {summary.get('format_version')!r}")
    version_line = subprocess.run([program, "--version"], capture_output=True, text=True,
                                  check=True).stdout.strip()
    name = os.path.basename(program)
    if summary.get("program") != name or f"{name} {summary.get('version')}" != version_line:
        fail(f"program and version {summary.get('program')!r} {summary.get('version')!r}, "
             f"--version says {version_line!r}")
    if summary.get("job") != job or summary.get("exit_code") != exit_code:
        fail(f"job {summary.get('job')!r}, exit_code {summary.get('exit_code')!r}")
    times = []
    for key in ("started", "ended"):
        try:
            t = datetime.datetime.fromisoformat(summary[key])
        except (KeyError, ValueError):
            fail(f"{key}: {summary.get(key)!r} is not an ISO 8601 time")
        if t.tzinfo is None:
            fail(f"{key}: {summary[key]!r} has no UTC offset")
        times.append(t)
    if times[1] < times[0]:
        fail(f"ended {summary['ended']} before started {summary['started']}")
    for port in summary.get("ports", []):
        if port.get("outcome") not in OUTCOMES:
            fail(f"outcome {port.get('outcome')!r} of {port.get('port')}")
        if not isinstance(port.get("verdict"), str) or not port["verdict"]:
            fail(f"no verdict text for {port.get('port')}")
        if not os.path.isabs(port.get("log", "")):
            fail(f"log {port.get('log')!r} is not an absolute path")


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    program = os.path.abspath(sys.argv[1])
    scratch = os.path.abspath(sys.argv[2])
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(os.path.join(scratch, "elsewhere"))

    # Simulated clocks; the batch runs in one folder, the summary is read from another.
    code, out = run_on_terminal(
        [program, "identify", "--simulate", "2", "--log-dir", "logs", "--summary", "s.json"],
        scratch, "dumb")
    if code != 0:
        fail(f"identify --simulate 2 exited with {code}:\n{out.decode(errors='replace')}")
    if b"\x1b" in out:
        fail("TERM=dumb: the output holds cursor sequences:\n" + repr(out[:400]))
    os.chdir(os.path.join(scratch, "elsewhere"))
    summary = read_summary(os.path.join(scratch, "s.json"))
    check_common(summary, program, "identify", 0)
    ports = summary["ports"]
    if len(ports) != 2 or any(p["outcome"] != "ok" for p in ports):
        fail(f"two ports with outcome ok expected: {ports}")
    for p in ports:
        if not os.path.isfile(p["log"]) or os.path.dirname(p["log"]) != os.path.join(
                scratch, "logs"):
            fail(f"log {p['log']} is not in {scratch}/logs")
    if summary != read_summary(os.path.join(scratch, "logs", "summary.json")):
        fail("the summary in the log folder differs from --summary's")

    # Devices that are not there: each port's outcome is port_lost, the batch exits with 3.
    code, out = run_on_terminal(
        [program, "identify", "--port", "/dev/zelmon-absent-1", "--port", "/dev/zelmon-absent-2",
         "--log-dir", "logs-absent", "--summary", "absent.json"], scratch, "dumb")
    if code != 3:
        fail(f"absent devices: exit code {code}, not 3:\n{out.decode(errors='replace')}")
    summary = read_summary(os.path.join(scratch, "absent.json"))
    check_common(summary, program, "identify", 3)
    if [p["outcome"] for p in summary["ports"]] != ["port_lost", "port_lost"]:
        fail(f"absent devices: outcomes {[p['outcome'] for p in summary['ports']]}")

    # A terminal that can take them gets the live lines redrawn in place.
    code, out = run_on_terminal([program, "identify", "--simulate", "2", "--log-dir", "logs-x"],
                                scratch, "xterm")
    redrawn = b"\x1b[" in out
    if code != 0 or not redrawn:
        fail(f"TERM=xterm: exit code {code}, cursor sequences: {redrawn}")
    print("batch_summary_check: the summary and the plain output hold")
    return 0


if __name__ == "__main__":
    sys.exit(main())
