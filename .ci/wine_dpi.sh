#!/usr/bin/env bash
# Sets the display's DPI of the Wine prefix (WINEPREFIX must be set and made by
# .ci/wine_prefix.sh): the LogPixels that Windows programs started from now on read, as a
# display scaled to DPI/96 (120 is 125 %, 144 is 150 %).
#   .ci/wine_dpi.sh DPI
set -euo pipefail
: "${WINEPREFIX:?set WINEPREFIX to a folder of this run}"
dpi=${1:?give the DPI}
case "$dpi" in *[!0-9]* | '') echo "wine_dpi.sh: $dpi is no number" >&2; exit 2 ;; esac
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
reg=$(mktemp)
hex=$(printf '%08x' "$dpi")
{
  printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n"LogPixels"=dword:%s\n\n' "$hex"
  printf '[HKEY_CURRENT_CONFIG\\Software\\Fonts]\n"LogPixels"=dword:%s\n' "$hex"
} >"$reg"
wine regedit /S "$(winepath -w "$reg")" >/dev/null 2>&1 </dev/null
rm -f "$reg"
