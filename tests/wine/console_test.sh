#!/usr/bin/env bash
# brixa.exe's commands typed in a Windows console print there: through
# Wine's cmd, and as Windows starts a window program from a console, with
# no standard output of its own (pipelaunch --no-output, in a terminal, so
# that Wine gives the console to the terminal).
#   console_test.sh BUILD_DIR     (the Windows build folder)
set -uo pipefail
build=$1
export WINEDEBUG=-all
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# The console's screen as text: without its cursor controls (a blank may
# come as a step right) and carriage returns.
screen_text() { sed 's/\x1b\[1C/ /g; s/\x1b\[[0-9;?]*[A-Za-z]//g' | tr -d '\r'; }

cd "$build" || exit 1
# command | text that must be shown
cases=(
  "wine cmd /c brixa.exe --version|Brixa 4.03a"
  "script -qc 'wine tools/pipelaunch.exe --no-output brixa.exe --version' /dev/null|Brixa 4.03a"
  "script -qc 'wine tools/pipelaunch.exe --no-output brixa.exe --help' /dev/null|brixa bench [DEPTH] [THREADS]"
  "script -qc 'wine tools/pipelaunch.exe --no-output brixa.exe bench 0' /dev/null|Usage: brixa bench"
)
for row in "${cases[@]}"; do
  command=${row%%|*}
  wanted=${row#*|}
  got=$(timeout 120 bash -c "$command" </dev/null 2>&1 | screen_text)
  grep -qF -- "$wanted" <<<"$got" || fail "$command shows no '$wanted': $got"
done
[ "$failures" -eq 0 ] && echo "brixa.exe's commands print in the console they were typed in"
exit $((failures > 0))
