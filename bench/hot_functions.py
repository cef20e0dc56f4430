#!/usr/bin/env python3
"""Writes the list of zelmon-cli's functions that run while an operator script holds a port.

zelmon-cli is linked with this list as its symbol ordering (cmake/zelmon_cli_hot_functions.txt):
the functions on it are placed together at the start of the program's code, so that starting
up and waiting with the port open touch a few pages of code instead of pages spread over the
whole program. The kernel maps the cached pages around each page a program touches, so code
spread thin keeps nearly all of the program resident (bench/resident_memory.py measures it).

The list only places code: a function missing from it, or a name on it that no longer exists,
changes nothing but where the code lies. Run this again after larger changes to start-up, the
script runner or the line's waiting loop:

  bench/hot_functions.py build-release/zelmon-cli > cmake/zelmon_cli_hot_functions.txt

ZELMON_CLI is an unstripped Release build (the names of a Debug build differ). The run is the
one resident_memory.py measures: zelmon-cli --port DEV --run FILE, FILE an operator script in
`sleep`, DEV a silent pseudo-terminal, under valgrind's callgrind (needs valgrind). The output
is the program's own functions that ran, by their symbol names, sorted.
"""

import os
import pty
import re
import subprocess
import sys
import tempfile


def functions_run(program, seconds):
    """Symbol names of every function callgrind saw run in `program` holding a silent line."""
    master, slave = pty.openpty()
    path = os.ttyname(slave)
    os.close(slave)
    with tempfile.TemporaryDirectory() as scratch:
        script = os.path.join(scratch, "idle.zms")
        with open(script, "w") as f:
            f.write(f"sleep {seconds}s\n")
        out = os.path.join(scratch, "callgrind.out")
        run = subprocess.run(
            ["valgrind", "--tool=callgrind", "--demangle=no", f"--callgrind-out-file={out}",
             program, "--port", path, "--run", script],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
            text=True)
        os.close(master)
        if run.returncode != 0:
            sys.exit(f"{program} under callgrind ended with {run.returncode}:\n{run.stderr}")
        names = set()
        with open(out) as f:
            for line in f:
                m = re.match(r"c?fn=\(\d+\) (\S+)", line)
                if m:
                    names.add(re.sub(r"'\d+$", "", m.group(1)))  # recursion depth suffix
    return names


def program_functions(program):
    """Names of the functions defined in the program itself (its own code and the runtime
    linked into it, not the shared libraries)."""
    nm = subprocess.run(["nm", "--defined-only", program], capture_output=True, text=True,
                        check=True)
    return {p[2] for p in (line.split() for line in nm.stdout.splitlines())
            if len(p) == 3 and p[1] in "tTwWiu"}


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    program = os.path.abspath(sys.argv[1])
    own = program_functions(program)
    if not own:
        sys.exit(f"{program} has no symbols: give an unstripped build")
    for name in sorted(functions_run(program, 4) & own):
        print(name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
