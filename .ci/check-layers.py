#!/usr/bin/env python3
"""Fails on an include that runs against the layers of src/.

Every folder of src/ is a layer (ui/fltk, ui/win32 and ui/headless are layers of their own, and
so is each folder of cli/) and may include headers of its own folder and of the layers listed
for it below, nothing else. A toolkit header (<FL/...>) belongs to the FLTK host alone. The entry
point (src/main.cpp) wires everything together and is not checked; neither are sim/, tests/,
bench/, fuzz/ and tools/.

An engine (a file named *_engine.h or *_engine.cpp) and the conversation tables it is given
(*_conversations.h, *_conversations.cpp) hold a conversation with the clock and no window
code: they include nothing of ui/, whatever their layer may use.

An include listed under KNOWN_DEBTS runs against the layers today and is kept until the move that
removes it; a debt that no longer occurs fails the check too, so the list only ever shrinks.

Usage: check-layers.py [repository root]
"""
import pathlib
import re
import sys

# Headers the build generates (build settings, the version), usable from every layer.
GENERATED = {"build_settings.h", "version/project_version.h"}

FEATURE_BASE = {"exchange", "link", "ui", "resources", "numbers", "srec", "plot", "version"}
FEATURES = {"commands", "params", "update", "gnss"}

# layer -> the layers it may include (its own folder is always allowed).
ALLOWED = {
    "numbers": set(),
    "srec": set(),
    "version": set(),
    "ui": set(),  # the window layer as the dialogs see it: pure data and interfaces
    "ui/headless": {"ui"},
    "ui/fltk": {"ui"},
    "ui/win32": {"ui"},
    "resources": {"ui"},  # templates and menu, as ui's table types
    "plot": {"numbers", "ui"},  # records and pictures; a picture is a ui::Drawing
    "link": {"numbers"},
    "exchange": {"link", "ui", "numbers"},
    "commands": FEATURE_BASE,
    "params": FEATURE_BASE,
    "update": FEATURE_BASE,
    "gnss": FEATURE_BASE,
    "app": FEATURE_BASE | FEATURES,
    # The folders of cli/ are one library but layers of their own here, from the bottom up.
    # The process's plumbing: exit codes, what a run prints, output files, signals, core dumps,
    # the Windows console, the program's name in the texts.
    "cli/process": {"numbers"},
    # The clock of --simulate: the simulator on a pseudo-terminal, or in memory on Windows.
    "cli/simulate": {"link", "sim"},
    # Operator scripts and the step runner that performs them in the headless program.
    "cli/steps": FEATURE_BASE | FEATURES | {"app", "ui/headless", "cli/process", "cli/simulate"},
    # The jobs: the steps each job takes and its verdict.
    "cli/jobs": FEATURE_BASE | FEATURES | {"app", "ui/headless", "cli/steps", "cli/process"},
    # Batches: a job on many ports, their records and summary.
    "cli/batch": {"link", "numbers", "plot", "version", "cli/process", "cli/simulate"},
    # The command line and its run (src/cli/ itself): everything of cli/. Its library
    # (zelmon_cli, all of cli/) is held to this line by .ci/check-layer-links.py.
    "cli": FEATURE_BASE | FEATURES | {"app", "ui/headless", "sim", "cli/steps", "cli/jobs",
                                      "cli/batch", "cli/process", "cli/simulate"},
}

# Includes that run against the layers today, until the move that removes them: (including
# file, included header). None is left.
KNOWN_DEBTS: set[tuple[str, str]] = set()

# The window layer and its hosts: what an engine never includes.
WINDOW_LAYERS = ("ui", "ui/headless", "ui/fltk", "ui/win32")
WINDOW_FREE = re.compile(r"_(engine|conversations)\.(h|cpp)$")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of(path: pathlib.PurePosixPath) -> str:
    parts = path.parts[1:-1]  # without "src" and the file name
    if not parts:
        return ""
    if parts[0] in ("ui", "cli") and len(parts) > 1:
        return parts[0] + "/" + parts[1]
    return parts[0]


def layer_of_header(header: str) -> str:
    parts = header.split("/")
    if len(parts) == 1:
        return ""
    if parts[0] in ("ui", "cli") and len(parts) > 2:
        return parts[0] + "/" + parts[1]
    return parts[0]


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    faults = []
    debts_seen = set()
    for file in sorted((root / "src").rglob("*")):
        if file.suffix not in (".h", ".cpp", ".in") or not file.is_file():
            continue
        rel = pathlib.PurePosixPath(file.relative_to(root).as_posix())
        layer = layer_of(rel)
        if not layer:
            continue  # the entry point and the generated-header templates
        if layer not in ALLOWED:
            faults.append(f"{rel}: the folder {layer}/ is not a known layer (add it to {__file__})")
            continue
        for number, line in enumerate(file.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            kind, header = match.groups()
            where = f"{rel}:{number}"
            if kind == "<":
                if header.startswith("FL/") and layer != "ui/fltk":
                    faults.append(f"{where}: toolkit header <{header}> outside ui/fltk")
                continue
            if header in GENERATED:
                continue
            target = layer_of_header(header)
            if target in WINDOW_LAYERS and WINDOW_FREE.search(file.name):
                faults.append(f'{where}: an engine includes no window code, not "{header}"')
                continue
            if not target:
                # A header next to the including file.
                if not (file.parent / header).is_file():
                    faults.append(f'{where}: "{header}" names no layer (include it as "folder/..")')
                continue
            if target == layer or target in ALLOWED[layer]:
                continue
            if (str(rel), header) in KNOWN_DEBTS:
                debts_seen.add((str(rel), header))
                continue
            faults.append(f'{where}: {layer}/ may not include "{header}" ({target}/); '
                          f"{layer}/ may use: {', '.join(sorted(ALLOWED[layer])) or 'nothing'}")
    for file, header in sorted(KNOWN_DEBTS - debts_seen):
        faults.append(f'{file}: the known debt "{header}" is paid: take it off KNOWN_DEBTS')
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the layers", file=sys.stderr)
        return 1
    print("includes keep the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
