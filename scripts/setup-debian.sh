#!/usr/bin/env bash
# Installs what ZELMon needs to build, run and test on Debian 12, by package name.
set -euo pipefail
packages=(
  build-essential cmake pkg-config python3
  libgtest-dev libbenchmark-dev libcli11-dev
  # FLTK's CMake package files (found through CMake's FindFLTK) name the fluid program as an
  # imported target and stop the configure when its file is missing; libfltk1.3-dev only
  # recommends fluid, and recommends are not installed here. Installing fluid keeps FLTK's
  # own package files as the one source of its include paths and libraries, which is less
  # fragile than finding the headers and libraries by hand past them.
  libfltk1.3-dev fluid fonts-liberation2
  xvfb xdotool x11-utils imagemagick
  # A window manager that follows the dialogs' frame hints, for the screenshot sheet of every
  # dialog (tests/gui/dialog_sheet.py).
  icewm
  clang clang-format libclang-rt-14-dev
  # lld links the command-line program with its start-up code placed together (CMakeLists.txt).
  lld
  # The desktop icon files are written with libpng at build time; cpack's .deb finds its
  # dependencies with dpkg-shlibdeps (dpkg-dev), which needs file; CI checks the desktop entry.
  libpng-dev dpkg-dev file desktop-file-utils
  # CI checks the two .deb files with lintian and their AppStream entry with appstreamcli.
  lintian appstream
  # Real terminal servers for the tests of rfc2217:// and tcp:// ports: ser2net, and the RFC
  # 2217 example server that python3-serial ships.
  ser2net python3-serial
)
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
