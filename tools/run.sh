#!/usr/bin/env bash
# Builds Brixa (installing what is missing) and starts it.
#   tools/run.sh            the engine on this terminal: type xboard or uci first
#   tools/run.sh --window   the Windows build's window, under Wine
#   tools/run.sh --xboard   a game against Brixa in xboard
# Every face starts in the checkout's folder, where brixa.ini, tb/ and
# wbbbook.bin are looked for.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
mode="${1:-}"

build_linux() {
  tools/install-deps.sh
  # The fast build: whole-program and profile-guided optimisation.
  cmake -S . -B build/linux -G Ninja -DBRIXA_TESTS=OFF -DBRIXA_BENCH=OFF -DBRIXA_OPTIMIZE=ON >/dev/null
  echo "Building Brixa in build/linux: a training build, its bench run, then the fast build." \
       "The first time this takes a few minutes."
  cmake --build build/linux --target brixa -j "$(nproc)"
}

case "$mode" in
  "")
    build_linux
    exec build/linux/brixa
    ;;
  --window)
    tools/install-deps.sh --windows
    cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
          -DBRIXA_TESTS=OFF -DBRIXA_BENCH=OFF -DBRIXA_OPTIMIZE=ON >/dev/null
    # The training run of the optimised build runs brixa.exe under Wine.
    export WINEDEBUG=-all
    echo "Building brixa.exe in build/windows: a training build, its bench run under Wine, then the" \
         "fast build. The first time this takes a few minutes."
    cmake --build build/windows --target brixa -j "$(nproc)"
    exec wine build/windows/brixa.exe </dev/null
    ;;
  --xboard)
    build_linux
    tools/install-deps.sh --xboard
    # WinBoard protocol is what xboard speaks to its engines by default.
    # The user's saved settings stay as they were: saved now, they would be
    # newer than the plugin of a Brixa package installed later, and xboard
    # would not list that engine.
    echo "xboard does not save its settings when started from here."
    exec /usr/games/xboard -fcp "$root/build/linux/brixa" -fd "$root" -saveSettingsOnExit false
    ;;
  *)
    echo "usage: tools/run.sh [--window | --xboard]" >&2
    exit 2
    ;;
esac
