#!/usr/bin/env python3
"""Runs a command with DISPLAY set to a virtual X server of its own; exits with its code.

Usage: with_xvfb.py XVFB COMMAND [ARGS...]
"""

import os
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import smoke  # noqa: E402


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    try:
        display = smoke.Display(sys.argv[1])
    except smoke.Failure as failure:
        print("FAIL display:", failure)
        return 1
    try:
        return subprocess.run(sys.argv[2:], env=display.env).returncode
    finally:
        display.close()


if __name__ == "__main__":
    sys.exit(main())
