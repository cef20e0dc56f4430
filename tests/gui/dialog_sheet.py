#!/usr/bin/env python3
"""A screenshot sheet of every dialog: the desktop program's dialogs, the monitor's plot window
and a message box under a virtual X server with a window manager (icewm or openbox, when
installed), each checked for its frame by zelmon_dialog_sheet and kept as a PNG; then joined
into sheet.png. A second page, sheet_144dpi.png, shows them on a screen of scale 1.5 (144 dpi,
FLTK_SCALING_FACTOR=1.5) from the 144dpi folder.

Usage: dialog_sheet.py XVFB ZELMON_DIALOG_SHEET OUTDIR
"""

import os
import shutil
import subprocess
import sys
import time

# The first of these that is installed frames the windows; icewm follows the frame hints that
# ask for no minimise and maximise buttons, openbox keeps its buttons whatever a window asks.
WINDOW_MANAGERS = ["icewm", "openbox"]

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import smoke  # noqa: E402


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    xvfb, helper, out = sys.argv[1:]
    os.makedirs(out, exist_ok=True)
    for name in os.listdir(out):
        if name.endswith(".png"):
            os.remove(os.path.join(out, name))
    # Large enough for the biggest dialog at scale 1.5.
    display = smoke.Display(xvfb, "2560x1600x24")
    manager = None
    try:
        wm = next((w for w in WINDOW_MANAGERS if shutil.which(w)), None)
        if wm:
            manager = subprocess.Popen([wm], env=display.env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(1.5)
            print("window manager", wm)
        else:
            print("no window manager: the frames are not checked")
        code = 0
        for folder, sheet, scale in ((out, "sheet.png", None),
                                     (os.path.join(out, "144dpi"), "sheet_144dpi.png", "1.5")):
            os.makedirs(folder, exist_ok=True)
            for name in os.listdir(folder):
                if name.endswith(".png"):
                    os.remove(os.path.join(folder, name))
            env = dict(display.env)
            if scale:
                env["FLTK_SCALING_FACTOR"] = scale
            code += subprocess.run([helper, folder], env=env, timeout=240).returncode
            shots = sorted(n for n in os.listdir(folder) if n.endswith(".png"))
            if shots and shutil.which("montage"):
                subprocess.run(["montage"] + [os.path.join(folder, n) for n in shots] +
                               ["-tile", "4x", "-geometry", "+6+6", "-background", "#808080",
                                os.path.join(out, sheet)], check=False)
                print("sheet", os.path.join(out, sheet))
        return code
    finally:
        if manager:
            manager.terminate()
            manager.wait()
        display.close()


if __name__ == "__main__":
    sys.exit(main())
