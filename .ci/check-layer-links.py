#!/usr/bin/env python3
"""Fails when a layer's library takes a symbol from a layer it may not use.

Reads the static libraries a build made (libzelmon_<layer>.a) with nm: every symbol a layer's
library leaves undefined and another layer's library defines must come from a layer that
.ci/check-layers.py allows it to use. This catches what the include check cannot: a function
declared in a lower layer's header and defined in a higher one.

Usage: check-layer-links.py BUILD_DIR [nm]
"""
import importlib.util
import pathlib
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
loader_spec = importlib.util.spec_from_file_location("check_layers", HERE / "check-layers.py")
check_layers = importlib.util.module_from_spec(loader_spec)
loader_spec.loader.exec_module(check_layers)

# The library of each layer.
LIBRARY_LAYER = {"headless": "ui/headless", "fltk": "ui/fltk", "win32": "ui/win32"}

# Symbols a layer takes today from one it may not use: (layer, layer of the symbol). None is
# left; a debt that is paid fails the check until it is taken off.
KNOWN_DEBTS: set[tuple[str, str]] = set()


def symbols(nm: str, library: pathlib.Path, undefined: bool) -> set[str]:
    args = [nm, "-g", "-P", "-u" if undefined else "--defined-only", str(library)]
    out = subprocess.run(args, capture_output=True, text=True, check=True).stdout
    found = set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) >= 2 and not line.endswith(":"):
            if undefined or parts[1] not in ("U", "w", "v"):
                found.add(parts[0])
    return found


def main() -> int:
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    build = pathlib.Path(sys.argv[1])
    nm = sys.argv[2] if len(sys.argv) > 2 else "nm"
    libraries = {}
    for library in build.rglob("libzelmon_*.a"):
        name = library.name[len("libzelmon_"):-len(".a")]
        layer = LIBRARY_LAYER.get(name, name)
        if layer in check_layers.ALLOWED:
            libraries[layer] = library
    if "link" not in libraries:
        print(f"{build}: no layer libraries found (build it first)")
        return 2
    defined_by = {}
    for layer, library in libraries.items():
        for symbol in symbols(nm, library, undefined=False):
            defined_by.setdefault(symbol, layer)
    faults = []
    debts_seen = set()
    for layer, library in sorted(libraries.items()):
        taken = {}
        for symbol in symbols(nm, library, undefined=True):
            owner = defined_by.get(symbol)
            if owner and owner != layer and owner not in check_layers.ALLOWED[layer]:
                taken.setdefault(owner, symbol)
        for owner, symbol in sorted(taken.items()):
            if (layer, owner) in KNOWN_DEBTS:
                debts_seen.add((layer, owner))
                continue
            faults.append(f"{library.name}: {layer}/ takes {symbol} from {owner}/, "
                          f"which it may not use")
    for layer, owner in sorted(KNOWN_DEBTS - debts_seen):
        if layer in libraries and owner in libraries:
            faults.append(f"the known debt {layer}/ -> {owner}/ is paid: take it off KNOWN_DEBTS")
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f"the libraries of {len(libraries)} layers keep the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
