#!/usr/bin/env python3
"""Runs a command with DISPLAY set to a virtual X server of its own; exits with its code.

Usage: with_xvfb.py [--screen WIDTHxHEIGHTxDEPTH] XVFB COMMAND [ARGS...]
(the screen is 1024x768x24 unless given)
"""

import os
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import smoke  # noqa: E402


def main():
    args = sys.argv[1:]
    screen = "1024x768x24"
    if len(args) >= 2 and args[0] == "--screen":
        screen, args = args[1], args[2:]
    if len(args) < 2:
        print(__doc__)
        return 2
    try:
        display = smoke.Display(args[0], screen)
    except smoke.Failure as failure:
        print("FAIL display:", failure)
        return 1
    try:
        return subprocess.run(args[1:], env=display.env).returncode
    finally:
        display.close()


if __name__ == "__main__":
    sys.exit(main())
