#!/usr/bin/env bash
# CI of the Windows program, called by .ci/run after the Linux build (whose simulator serves
# the line): the MinGW-w64 cross build with warnings as errors; the unit and dialog tests under
# Wine, one Wine process per test executable; the Win32 host's keyboard focus in Xvfb; the
# program against the simulator on a pseudo-terminal that the Wine prefix maps to COM1
# (identify, a whole update, a receiver configuration, a port lost under a recording, a second
# program opening the port under a recording, and --simulate on the in-memory line); identify
# and a whole update through ser2net (rfc2217://, the simulator behind it); the desktop program
# under Wine in Xvfb; the zip and the installer (cpack, makensis), their folder checked by
# tests/win32 (stripped programs, the programs' icon and manifest as Windows reads them, texts
# with CRLF, the operator's guide); and the installer run silently under Wine twice (the second
# replaces the first), the installed zelmon-cli.exe run, and the silent uninstall checked to
# leave nothing behind.
#
# Every COM number a Windows program may open, COM1 to COM9, is mapped to a path of this run
# before any Windows program starts (.ci/wine_prefix.sh): Wine would otherwise give the
# machine's own serial ports the lowest free numbers.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
sim=${ZELMON_SIM:-$PWD/build/sim/zelmon-sim}
win=build-win
out=$PWD/$win/ci
started=$(date +%s)
step() { printf '\n==== windows: %s (at %ss) ====\n' "$*" "$(( $(date +%s) - started ))"; }

step "packages"
packages=(g++-mingw-w64-x86-64-posix wine wine64 fonts-wine googletest nsis unzip xvfb xdotool
  imagemagick ser2net)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

step "cross build"
cmake -S . -B "$win" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DZELMON_GUI=win32 \
  -DZELMON_WERROR=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$win" -j"$jobs"
rm -rf "$out"
mkdir -p "$out"

# No Mono or Gecko installers, and no menu entries of this machine for the Windows shortcuts.
export WINEPREFIX=$PWD/$win/wineprefix WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
cleanup() {
  [ -n "${sim_pid:-}" ] && kill "$sim_pid" 2>/dev/null || true
  [ -n "${ser2net_pid:-}" ] && kill "$ser2net_pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
}
trap cleanup EXIT
bash .ci/wine_prefix.sh /dev/null

# Runs a Windows program with its output in a file of its own (never the CI's pipe: Wine's
# helper processes would keep it open), shows the file's last `lines` lines, and fails with
# the program.
wine_run() {
  local log=$1 lines=$2
  shift 2
  local code=0
  (cd "$out" && timeout 600 wine "$@" >"$log" 2>&1) || code=$?
  tail -n "$lines" "$log"
  [ "$code" -eq 0 ] || { echo "exit code $code: $*"; return "$code"; }
}

step "tests under Wine"
for tier in unit dialogs; do
  wine_run "$out/$tier-tests.log" 3 "$PWD/$win/tests/zelmon_${tier}_tests.exe" ||
    { grep -E '^\[  FAILED|Failure' "$out/$tier-tests.log" | head -n 40; exit 1; }
done

step "the Win32 host's keyboard focus on a virtual display"
# Windows that no window manager takes care of close at once instead of waiting for one: the
# test opens some hundred dialogs.
wine reg add 'HKCU\Software\Wine\AppDefaults\zelmon_win32_gui_tests.exe\X11 Driver' \
  /v Managed /d N /f >/dev/null 2>&1
focus_log=$out/win32-gui-tests.log
timeout 600 python3 tests/gui/with_xvfb.py Xvfb wine "$PWD/$win/tests/zelmon_win32_gui_tests.exe" \
  >"$focus_log" 2>&1 || { grep -E '^\[  FAILED|Failure|trace' "$focus_log" | head -n 40; exit 1; }
tail -n 2 "$focus_log"

step "the Win32 host's layout at 96, 120 and 144 dpi"
# Windows that no window manager takes care of close at once instead of waiting for one. The
# screen is large enough for the main window at twice 144 dpi.
wine reg add 'HKCU\Software\Wine\AppDefaults\zelmon_win32_layout_tests.exe\X11 Driver' \
  /v Managed /d N /f >/dev/null 2>&1 </dev/null
for dpi in 96 120 144; do
  bash .ci/wine_dpi.sh "$dpi"
  layout_log=$out/win32-layout-$dpi.log
  ZELMON_TEST_DPI=$dpi timeout 300 python3 tests/gui/with_xvfb.py --screen 2560x1600x24 Xvfb \
    wine "$PWD/$win/tests/zelmon_win32_layout_tests.exe" >"$layout_log" 2>&1 </dev/null ||
    { grep -E '^\[  FAILED|Failure|trace|Which is|actual' "$layout_log" | head -n 40; exit 1; }
  echo "$dpi dpi: $(grep -E '^\[  PASSED' "$layout_log")"
done
bash .ci/wine_dpi.sh 96

# The Linux simulator on a pseudo-terminal (its options given), COM1 mapped to it.
start_sim() {
  "$sim" "$@" >"$out/sim.txt" 2>&1 &
  sim_pid=$!
  for _ in $(seq 600); do  # 30 s: a loaded machine starts it late
    [ -s "$out/sim.txt" ] && break
    sleep 0.05
  done
  device=$(head -n 1 "$out/sim.txt")
  case "$device" in /dev/*) ;; *) echo "the simulator gave no device: $device"; exit 1 ;; esac
  bash .ci/wine_prefix.sh "$device"
}
stop_sim() {  # its summary goes to the file given
  kill -TERM "$sim_pid"
  wait "$sim_pid" || true
  sim_pid=
  cp "$out/sim.txt" "$1"
  cat "$1"
}
expect() {  # expect FILE TEXT
  grep -qF -- "$2" "$1" || { echo "expected \"$2\" in $1"; exit 1; }
}

step "zelmon.exe against the simulator through COM1"
# Identification and the receiver's configuration on a line paced at 9600 baud both ways.
start_sim --paced
wine_run "$out/identify.txt" 20 "$PWD/$win/zelmon.exe" identify --port COM1
expect "$out/identify.txt" "Title:          Pelta HalvornUpDate_2018-03-16. Special LEA-xxT. Device: Halvorn"
expect "$out/identify.txt" "Verdict: identified"
wine_run "$out/receiver.txt" 4 "$PWD/$win/zelmon.exe" configure-receiver --port COM1 --script 1
expect "$out/receiver.txt" "SUCCESS 0 Errors"
stop_sim "$out/sim-paced.txt"
# The whole update on a line the simulator does not pace: the same 973 records in a tenth of
# the time a 9600-baud line takes (the end-to-end tests run it paced).
start_sim
wine_run "$out/update.txt" 4 "$PWD/$win/zelmon.exe" update --port COM1
expect "$out/update.txt" "!!! EVERYTHING OK !!!"
stop_sim "$out/sim-update.txt"
expect "$out/sim-update.txt" "records programmed: 973, checksum errors: 0, malformed records: 0"

step "zelmon-cli.exe through a terminal server (ser2net, rfc2217://)"
# Wine's sockets are the machine's: the Windows program reaches ser2net on the loopback, and
# ser2net serves the simulator's pseudo-terminal.
start_sim
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
printf '%%YAML 1.1\n---\nconnection: &clock\n  accepter: telnet(rfc2217),tcp,127.0.0.1,%s\n  connector: serialdev,%s,9600n81,local\n' \
  "$port" "$device" >"$out/ser2net.yaml"
ser2net -n -u -c "$out/ser2net.yaml" -P "$out/ser2net.pid" >"$out/ser2net.log" 2>&1 </dev/null &
ser2net_pid=$!
for _ in $(seq 600); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  sleep 0.05
done
wine_run "$out/net-identify.txt" 6 "$PWD/$win/zelmon-cli.exe" identify --port "rfc2217://127.0.0.1:$port"
expect "$out/net-identify.txt" "Verdict: identified"
wine_run "$out/net-update.txt" 4 "$PWD/$win/zelmon-cli.exe" update --port "rfc2217://127.0.0.1:$port"
expect "$out/net-update.txt" "!!! EVERYTHING OK !!!"
kill "$ser2net_pid"
wait "$ser2net_pid" 2>/dev/null || true
ser2net_pid=
stop_sim "$out/sim-network.txt"
expect "$out/sim-network.txt" "records programmed: 973, checksum errors: 0, malformed records: 0"

step "a lost port: the simulator goes away under a recording"
start_sim --paced
cli_exe="$PWD/$win/zelmon-cli.exe"
(cd "$out" && timeout 120 wine "$cli_exe" monitor --port COM1 --interval 1 --samples 100 \
  >"$out/lost.txt" 2>&1) &
monitor_pid=$!
for _ in $(seq 300); do
  grep -q "sample 1:" "$out/lost.txt" 2>/dev/null && break
  sleep 0.1
done
kill -KILL "$sim_pid"  # the line hangs up, as an adapter pulled out
wait "$sim_pid" 2>/dev/null || true
sim_pid=
lost_code=0
wait "$monitor_pid" || lost_code=$?
tail -n 3 "$out/lost.txt"
expect "$out/lost.txt" "port lost: COM1"
[ "$lost_code" -eq 3 ] || { echo "exit code $lost_code after the port was lost, not 3"; exit 1; }

step "a second program opening COM1 under a recording: the port is not taken for lost"
# Wine fails the pending read of the first program when a second one opens the same port; the
# driver still answers for the device, and the next read works.
start_sim --paced
(cd "$out" && timeout 120 wine "$cli_exe" monitor --port COM1 --interval 1 --samples 6 \
  >"$out/shared.txt" 2>&1) &
monitor_pid=$!
for _ in $(seq 300); do
  grep -q "sample 1:" "$out/shared.txt" 2>/dev/null && break
  sleep 0.1
done
(cd "$out" && timeout 60 wine "$cli_exe" identify --port COM1 >"$out/second.txt" 2>&1) || true
shared_code=0
wait "$monitor_pid" || shared_code=$?
stop_sim "$out/sim-shared.txt"
tail -n 3 "$out/shared.txt"
if grep -qF "port lost" "$out/shared.txt"; then
  echo "a second program's open of COM1 was taken for a lost port"
  exit 1
fi
expect "$out/shared.txt" "sample 4:"
[ "$shared_code" -ne 3 ] || { echo "exit code 3: the recording took the port for lost"; exit 1; }

step "zelmon-cli.exe --simulate (the in-memory line)"
bash .ci/wine_prefix.sh /dev/null
wine_run "$out/simulate.txt" 20 "$PWD/$win/zelmon-cli.exe" identify --simulate
expect "$out/simulate.txt" "Verdict: identified"

step "zelmon-cli.exe ports: the COM ports the prefix maps"
wine_run "$out/ports.txt" 12 "$PWD/$win/zelmon-cli.exe" ports
for n in 1 2 3 4 5 6 7 8 9; do
  grep -qE "^COM$n " "$out/ports.txt" || { echo "COM$n is not listed in $out/ports.txt"; exit 1; }
done

step "the desktop program under Wine in Xvfb"
python3 tests/win32/gui_under_wine.py --wineprefix "$WINEPREFIX" --zelmon "$PWD/$win/zelmon.exe" \
  --sim "$sim" --prefix-script .ci/wine_prefix.sh --dpi-script .ci/wine_dpi.sh \
  --out "$out/screenshots"

step "the zip and the installer"
bash .ci/wine_prefix.sh /dev/null  # no COM number left leading to a simulator that is gone
rm -f "$win"/zelmon-*-windows-x86_64*
(cd "$win" && cpack -G ZIP >/dev/null && cpack -G NSIS >/dev/null)
zip_file=$(ls "$win"/zelmon-*-windows-x86_64.zip)
setup=$(ls "$win"/zelmon-*-windows-x86_64-setup.exe)
ls -l "$zip_file" "$setup"
delivered="LICENSE.txt README.txt THIRD-PARTY-NOTICES.txt zelmon-cli.exe zelmon.exe"
# Runs the delivery checks (tests/win32) on a folder, with the Start menu folder if given.
package_tests() {  # package_tests LOG WINDOWS-FOLDER [START-MENU-FOLDER]
  ZELMON_PROGRAM_DIR=$2 ZELMON_START_MENU=${3:-} \
    wine_run "$1" 3 "$PWD/$win/tests/zelmon_package_tests.exe" ||
    { grep -E '^\[  FAILED|Failure|Expected|Which is|missing|found' "$1" | head -n 40; exit 1; }
}
unpacked=$out/unpacked
rm -rf "$unpacked"
mkdir -p "$unpacked"
unzip -q "$zip_file" -d "$unpacked"
zip_root=$unpacked/$(basename "$zip_file" .zip)
[ "$(cd "$zip_root" && ls | sort | xargs)" = "$(printf '%s\n' $delivered | sort | xargs)" ] ||
  { echo "the zip holds: $(cd "$zip_root" && ls | xargs)"; exit 1; }
package_tests "$out/package-zip.log" "$(winepath -w "$zip_root")"

step "the installer under Wine: silent install, the installed programs, silent uninstall"
programs="$WINEPREFIX/drive_c/Program Files/ZELMon"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/ZELMon"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ZELMon'
# What an earlier run in this prefix may have left (an installer that finds an entry whose
# uninstaller is gone stops, as it would on Windows).
rm -rf "$programs" "$menu"
wine reg delete "$uninstall_key" /f >/dev/null 2>&1 || true
# Twice: the second installation finds the first and removes it (silently, as /S asks) first.
for round in 1 2; do
  wine_run "$out/setup-$round.txt" 3 "$(winepath -w "$setup")" /S
done
[ "$(cd "$programs" && ls | sort | xargs)" = "$(printf '%s\n' $delivered Uninstall.exe | sort | xargs)" ] ||
  { echo "installed: $(cd "$programs" && ls | xargs)"; exit 1; }
package_tests "$out/package-installed.log" 'C:\Program Files\ZELMon' \
  'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\ZELMon'
installed_cli='C:\Program Files\ZELMon\zelmon-cli.exe'
wine_run "$out/installed-version.txt" 1 "$installed_cli" --version
version=${setup##*/zelmon-}
version=${version%%-windows-*}
grep -q "^zelmon-cli.exe $version " "$out/installed-version.txt" ||
  { echo "the installed zelmon-cli.exe is not version $version"; exit 1; }
wine_run "$out/installed-identify.txt" 3 "$installed_cli" identify --simulate
expect "$out/installed-identify.txt" "Verdict: identified"
# The uninstaller copies itself away and returns at once: wait for its work to be done.
wine_run "$out/uninstall.txt" 3 'C:\Program Files\ZELMon\Uninstall.exe' /S
for _ in $(seq 600); do
  [ -e "$programs" ] || [ -e "$menu" ] || break
  sleep 0.1
done
for gone in "$programs" "$menu"; do
  [ ! -e "$gone" ] || { echo "left after the uninstall: $gone"; find "$gone"; exit 1; }
done
if wine reg query "$uninstall_key" >/dev/null 2>&1; then
  echo "left after the uninstall: $uninstall_key"
  exit 1
fi
echo "uninstalled: the folder, the Start menu entries and the uninstall entry are gone"
step "windows green"
