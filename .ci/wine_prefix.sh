#!/usr/bin/env bash
# Makes a Wine prefix of its own (WINEPREFIX must be set) in which every COM number a Windows
# program may open, COM1 to COM9, names a device of our choosing: COM1 the path given (the
# simulator's pseudo-terminal), the others /dev/null. Wine would otherwise hand the machine's
# real serial ports the lowest free numbers. Starts a detached wineserver for the prefix.
#   .ci/wine_prefix.sh [COM1-PATH]
# The path must exist: for a COM link that leads nowhere Wine falls back to the machine's own
# serial device of that number.
set -euo pipefail
: "${WINEPREFIX:?set WINEPREFIX to a folder of this run}"
com1=${1:-/dev/null}
[ -e "$com1" ] || { echo "wine_prefix.sh: $com1 does not exist" >&2; exit 1; }
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
mkdir -p "$WINEPREFIX"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w || true
fi
reg=$(mktemp)
{
  printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Wine\\Ports]\n'
  printf '"COM1"="%s"\n' "$com1"
  for n in 2 3 4 5 6 7 8 9; do printf '"COM%d"="/dev/null"\n' "$n"; done
} >"$reg"
wine regedit /S "$(winepath -w "$reg")" >/dev/null 2>&1
rm -f "$reg"
# The device links themselves too: Wine's mount manager renews them from the registry only
# when its service starts, which may be after the next program has opened its port.
ln -sfn "$com1" "$WINEPREFIX/dosdevices/com1"
for n in 2 3 4 5 6 7 8 9; do ln -sfn /dev/null "$WINEPREFIX/dosdevices/com$n"; done
# The port table is read when the wineserver starts: restart it, detached from this shell (a
# wineserver tied to a shell dumps its object table when the shell goes).
wineserver -k 2>/dev/null || true
wineserver -w || true
setsid wineserver -p 30 </dev/null >/dev/null 2>&1 &
