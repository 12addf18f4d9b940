#!/usr/bin/env bash
# Installs what is missing, builds every build of Brixa and runs every test:
#   build/windows  brixa.exe and the unit tests with mingw-w64, run under Wine
#   build/linux    native Release build: unit tests, protocol tests, and the
#                  protocol tests again against build/windows/brixa.exe under
#                  Wine (directly and through a Windows pipe), and its window
#   build/optimized the fast build that tools/run.sh makes (link-time and
#                  profile-guided optimisation): the Linux tests again
#   build/sanitize the unit and protocol tests under AddressSanitizer and UBSan
#   build/tsan     the window's worker and window threads under ThreadSanitizer
#   build/fuzz     short libFuzzer runs of the text readers
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

# Every step is timed; the table of steps and ctest's slowest tests are
# printed at the end, also when a step fails.
timing=build/timing
rm -rf "$timing"
mkdir -p "$timing"
step_start=0
step() {
  step_name=$1
  step_start=$(date +%s)
  echo "== $step_name"
}
step_done() {
  printf '%s\t%s\n' "$step_name" $(($(date +%s) - step_start)) >>"$timing/steps.tsv"
  step_name=""
}
report_timing() {
  [ -n "${step_name:-}" ] && printf '%s (failed)\t%s\n' "$step_name" $(($(date +%s) - step_start)) >>"$timing/steps.tsv"
  python3 tools/check_timing.py "$timing" || true
}

step "Installing what is missing"
tools/install-deps.sh --all
step_done

jobs=$(nproc)
export WINEDEBUG=-all
export WINEPREFIX="${WINEPREFIX:-$root/build/wineprefix}"

step "Windows build"
cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
      -DCMAKE_BUILD_TYPE=Release -DBRIXA_TESTS=ON -DBRIXA_BENCH=OFF -DBRIXA_OPTIMIZE=OFF >/dev/null
cmake --build build/windows -j "$jobs"
step_done

step "Linux build"
cmake -S . -B build/linux -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIXA_TESTS=ON -DBRIXA_BENCH=ON \
      -DBRIXA_OPTIMIZE=OFF -DBRIXA_WINDOWS_BUILD="$root/build/windows" >/dev/null
cmake --build build/linux -j "$jobs"
step_done

step "Optimised build"
cmake -S . -B build/optimized -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIXA_TESTS=ON -DBRIXA_BENCH=OFF \
      -DBRIXA_OPTIMIZE=ON >/dev/null
cmake --build build/optimized -j "$jobs"
step_done

step "Sanitizer build"
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRIXA_SANITIZE=ON -DBRIXA_TESTS=ON \
      -DBRIXA_BENCH=OFF >/dev/null
cmake --build build/sanitize -j "$jobs"
step_done

step "Thread-sanitizer build"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRIXA_THREAD_SANITIZE=ON -DBRIXA_TESTS=ON \
      -DBRIXA_BENCH=OFF >/dev/null
cmake --build build/tsan -j "$jobs" --target brixa_thread_tests
step_done

step "Fuzzing the text readers"
tests/fuzz/run_fuzz.sh 20 "$root/build/fuzz"
step_done

# One virtual display, started here, serves Wine's windows and xboard in all
# the tests; Wine's desktop process must see it from the start.
mkdir -p build
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>build/xvfb-display 2>/dev/null &
xvfb=$!
for _ in $(seq 1 100); do [ -s build/xvfb-display ] && break; sleep 0.1; done
export DISPLAY=":$(cat build/xvfb-display)"
cleanup() {
  wineserver -k 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap 'cleanup; report_timing' EXIT

step "Starting Wine"
# Wine makes its prefix on first use; do it once here and wait until every
# process of that first boot has ended. Then a server that stays up spares
# every test program Wine's start-up. Its service processes are started here
# too, away from the tests: they would inherit a test's output pipe and hold
# it open after the test has ended.
mkdir -p "$WINEPREFIX"
wineboot -i </dev/null >/dev/null 2>&1 || true
wineserver -w || true
wineserver -p || true
wineboot </dev/null >/dev/null 2>&1 || true
step_done

# tools/run.sh configures build/linux and build/windows without tests, so
# every option the builds above need is set explicitly, and a ctest run that
# finds no tests fails instead of passing quietly.
gui_tests='^(window_(gui|dialogs|game|aids)_wine|xboard_takeback_(linux|wine))$'
# The sessions through pipes wait for answers with deadlines; on a loaded
# machine one may run out now and then, so a failed run gets one more try.
# A fault fails both.
retry='--repeat until-pass:2'
step "Tests: Windows build under Wine"
ctest --no-tests=error --test-dir build/windows --output-on-failure -j "$jobs" $retry \
      --output-junit "$root/$timing/windows.xml"
step_done
step "Tests: Linux build"
ctest --no-tests=error --test-dir build/linux --output-on-failure -j "$jobs" $retry -E "$gui_tests" \
      --output-junit "$root/$timing/linux.xml"
step_done
# The same tests on the fast build, less what does not depend on how the
# engine was compiled: the layering checks read the sources, the packages
# make optimised builds of their own, the tablebase generator and the SAN
# comparison are tools' runs that take minutes, and windows are driven above.
step "Tests: optimised build"
ctest --no-tests=error --test-dir build/optimized --output-on-failure -j "$jobs" $retry \
      -E "$gui_tests|^layering_|^package_|^tablebase_|^chessjs_|^notation_san_differential$|^annotate_parallel_recipe$" \
      --output-junit "$root/$timing/optimized.xml"
step_done
# The window and xboard's take-back session are driven with synthetic keys
# and mouse moves on a virtual display; under load Wine now and then loses
# one, so a failed GUI run gets one more try. They run one at a time, which
# keeps the load down.
step "Tests: the window and xboard sessions"
ctest --no-tests=error --test-dir build/linux --output-on-failure -R "$gui_tests" --repeat until-pass:2 \
      --output-junit "$root/$timing/gui.xml"
step_done
step "Tests: sanitizer build"
ctest --no-tests=error --test-dir build/sanitize --output-on-failure -j "$jobs" $retry \
      --output-junit "$root/$timing/sanitize.xml"
step_done
# Without address-space randomisation: the thread sanitizer needs its fixed
# memory layout, which some kernels' randomisation breaks.
step "Tests: thread sanitizer"
TSAN_OPTIONS=halt_on_error=1 setarch "$(uname -m)" -R build/tsan/tests/brixa_thread_tests
step_done
