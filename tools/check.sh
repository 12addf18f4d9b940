#!/usr/bin/env bash
# Installs what is missing, builds every build of Brixa and runs every test:
#   build/linux    native Release build: unit tests, protocol tests, and the
#                  protocol tests again against build/windows/brixa.exe under Wine
#   build/sanitize the unit and protocol tests under AddressSanitizer and UBSan
#   build/windows  brixa.exe with mingw-w64 (its window is tested under Xvfb)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

tools/install-deps.sh --all

jobs=$(nproc)
export WINEDEBUG=-all
export WINEPREFIX="${WINEPREFIX:-$root/build/wineprefix}"

echo "== Windows build"
cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
      -DBRIXA_BENCH=OFF -DBRIXA_TESTS=OFF >/dev/null
cmake --build build/windows -j "$jobs"

echo "== Linux build"
cmake -S . -B build/linux -G Ninja -DBRIXA_WINDOWS_BUILD="$root/build/windows" >/dev/null
cmake --build build/linux -j "$jobs"

echo "== Sanitizer build"
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRIXA_SANITIZE=ON >/dev/null
cmake --build build/sanitize -j "$jobs"

# Wine makes its prefix on first use; do it once here, outside the timed tests.
mkdir -p "$WINEPREFIX"
wineboot -i >/dev/null 2>&1 || true
wineserver -w || true

echo "== Tests"
# Wine wants a display for the window; one virtual display serves all tests.
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir build/linux --output-on-failure -j "$jobs"
ctest --test-dir build/sanitize --output-on-failure -j "$jobs"
