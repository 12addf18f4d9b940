#!/usr/bin/env bash
# Installs what is missing, builds every build of Brixa and runs every test:
#   build/windows  brixa.exe and the unit tests with mingw-w64, run under Wine
#   build/linux    native Release build: unit tests, protocol tests, and the
#                  protocol tests again against build/windows/brixa.exe under
#                  Wine (directly and through a Windows pipe), and its window
#   build/optimized the fast build (link-time and profile-guided
#                  optimisation), configured as the Debian package's build,
#                  which the package test then packs: the Linux tests again
#   build/sanitize the unit and protocol tests under AddressSanitizer and UBSan
#   build/tsan     the window's worker and window threads under ThreadSanitizer
#   build/fuzz     short libFuzzer runs of the text readers
#
#   tools/check.sh --quick   only build/linux with its unit and protocol
#                            tests, for the loop between two full runs
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

quick=false
case "${1:-}" in
  "") ;;
  --quick) quick=true ;;
  *) echo "usage: tools/check.sh [--quick]" >&2; exit 2 ;;
esac

jobs=$(nproc)
# Tests that wait on a GUI, a clock or Wine's start-up leave the processors
# idle part of the time: twice as many run as there are processors.
test_jobs=$((jobs * 2))
# The sessions through pipes wait for answers with deadlines; on a loaded
# machine one may run out now and then, so a failed test gets one more try.
# A fault fails both.
retry='--repeat until-pass:2'

# Every step is timed; the table of steps and ctest's slowest tests are
# printed at the end, also when a step fails.
timing=build/timing
rm -rf "$timing"
mkdir -p "$timing"
step_name=""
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
  [ -n "$step_name" ] && printf '%s (failed)\t%s\n' "$step_name" $(($(date +%s) - step_start)) >>"$timing/steps.tsv"
  python3 tools/check_timing.py "$timing" || true
}
trap report_timing EXIT

# A ctest run whose JUnit report feeds the table of the slowest tests; a run
# that finds no tests fails instead of passing quietly.
run_ctest() {  # report name, build folder, ctest options
  local report=$1 dir=$2
  shift 2
  ctest --no-tests=error --test-dir "$dir" --output-on-failure --output-junit "$root/$timing/$report.xml" "$@"
}

if $quick; then
  step "Installing what is missing"
  tools/install-deps.sh --unit
  step_done
  step "Linux build"
  cmake -S . -B build/linux -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIXA_TESTS=ON -DBRIXA_OPTIMIZE=OFF >/dev/null
  cmake --build build/linux -j "$jobs"
  step_done
  step "Tests: Linux unit and protocol tests"
  # Only the native program: the games, packages, tools' runs and Wine are
  # left to the full run.
  run_ctest quick build/linux -j "$test_jobs" $retry \
    -E '^(xboard_|uci_match_|package_|annotate_|tablebase_|bench_signature_|chessjs_|notation_san_|window_)|wine'
  step_done
  exit 0
fi

step "Installing what is missing"
tools/install-deps.sh --all
step_done

export WINEDEBUG=-all
export WINEPREFIX="${WINEPREFIX:-$root/build/wineprefix}"
# The Debian package is made from build/optimized instead of a build of its
# own (see tools/package.sh).
export BRIXA_PACKAGE_LINUX_BUILD="$root/build/optimized"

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

# One virtual display, started here, serves Wine's windows and xboard in all
# the tests; Wine's desktop process must see it from the start.
step "Starting Wine"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>build/xvfb-display 2>/dev/null &
xvfb=$!
for _ in $(seq 1 100); do [ -s build/xvfb-display ] && break; sleep 0.1; done
export DISPLAY=":$(cat build/xvfb-display)"
gui_pid=""
cleanup() {
  [ -n "$gui_pid" ] && kill "$gui_pid" 2>/dev/null
  wineserver -k 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap 'cleanup; report_timing' EXIT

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
# Wine's first start of a program is its slowest; it is made here, before
# the first test waits for a window with a deadline.
wine build/windows/brixa.exe --version </dev/null >/dev/null 2>&1 || true
step_done

# chess.js, which the window's game and the Linux tests read moves with, is
# installed once before the runs that share it start; should that fail, the
# Linux run below tries again and reports it.
run_ctest chessjs build/linux -R '^chessjs_install$' >/dev/null || true

# The window and xboard's take-back session are driven with synthetic keys
# and mouse moves on virtual displays; under load Wine now and then loses
# one, so a failed GUI run gets one more try. They run one at a time, beside
# the remaining builds, which give way to them (nice): a person's session
# needs little processor time, but needs it at once. The display is theirs
# alone until they end.
gui_tests='^(window_(gui|dialogs|game|aids)_wine|xboard_takeback_(linux|wine))$'
echo "== Tests: the window and xboard sessions (beside the builds below)"
gui_start=$(date +%s)
(
  status=0
  run_ctest gui build/linux -R "$gui_tests" --repeat until-pass:2 || status=$?
  date +%s >"$timing/gui.end"
  exit "$status"
) >"$timing/gui.log" 2>&1 &
gui_pid=$!

step "Optimised build"
tools/package.sh --configure build/optimized -DBRIXA_TESTS=ON -DBRIXA_BENCH=OFF
nice -n 19 cmake --build build/optimized -j "$jobs"
step_done

step "Sanitizer build"
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRIXA_SANITIZE=ON -DBRIXA_TESTS=ON \
      -DBRIXA_BENCH=OFF >/dev/null
nice -n 19 cmake --build build/sanitize -j "$jobs"
step_done

step "Thread-sanitizer build"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRIXA_THREAD_SANITIZE=ON -DBRIXA_TESTS=ON \
      -DBRIXA_BENCH=OFF >/dev/null
nice -n 19 cmake --build build/tsan -j "$jobs" --target brixa_thread_tests
step_done

step "Fuzzing the text readers"
nice -n 19 tests/fuzz/run_fuzz.sh 20 "$root/build/fuzz"
step_done

# The sessions' own time goes into the table; the step is the time they
# kept the rest waiting.
step "Waiting for the window and xboard sessions"
gui_status=0
wait "$gui_pid" || gui_status=$?
gui_pid=""
cat "$timing/gui.log"
printf '%s\t%s\tbeside\n' "Tests: the window and xboard sessions" $(($(cat "$timing/gui.end") - gui_start)) \
  >>"$timing/steps.tsv"
[ "$gui_status" -eq 0 ] || { echo "the window and xboard sessions failed"; exit 1; }
step_done

step "Tests: Windows build under Wine"
run_ctest windows build/windows -j "$jobs" $retry
step_done

step "Tests: Linux build"
run_ctest linux build/linux -j "$test_jobs" $retry -E "$gui_tests"
step_done

# The same tests on the fast build, less what does not depend on how the
# engine was compiled: the layering checks read the sources, the package
# test packs this build (from build/linux above), the tablebase generator
# and the SAN comparison are tools' runs that take minutes, and windows are
# driven above.
step "Tests: optimised build"
run_ctest optimized build/optimized -j "$test_jobs" $retry \
  -E "$gui_tests|^layering_|^package_|^tablebase_|^chessjs_|^notation_san_differential$|^annotate_parallel_recipe$"
step_done

step "Tests: sanitizer build"
run_ctest sanitize build/sanitize -j "$test_jobs" $retry
step_done

# Without address-space randomisation: the thread sanitizer needs its fixed
# memory layout, which some kernels' randomisation breaks.
step "Tests: thread sanitizer"
TSAN_OPTIONS=halt_on_error=1 setarch "$(uname -m)" -R build/tsan/tests/brixa_thread_tests
step_done
