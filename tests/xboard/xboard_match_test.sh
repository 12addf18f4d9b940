#!/usr/bin/env bash
# A real WinBoard GUI drives Brixa: xboard plays a short match between Brixa
# (first engine) and fairymax. Every game must end with a result that xboard
# records, and xboard's debug log must show no protocol error from Brixa.
# With "uci" as third argument Brixa speaks UCI, through xboard's adapter.
# xboard gives Brixa two cores, so that its searches run two threads.
#   xboard_match_test.sh "<command that starts Brixa>" [games] [uci]
set -uo pipefail
# Without a display, one is made for this test alone.
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"; fi
brixa="$1"
games="${2:-2}"
protocol=()
if [ "${3:-}" = uci ]; then protocol=(-fUCI); fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export WINEDEBUG=-all
# The UCI adapter lives with the games.
export PATH="$PATH:/usr/games"

cd "$scratch"
timeout 600 /usr/games/xboard -noGUI -settingsFile /dev/null -saveSettingsOnExit false \
  -fcp "$brixa" "${protocol[@]}" -fd "$scratch" -scp /usr/games/fairymax -sd "$scratch" \
  -smpCores 2 -matchGames "$games" -tc 0:30 -mps 40 -saveGameFile "$scratch/games.pgn" \
  -debug -nameOfDebugFile "$scratch/debug.txt" -xexit >"$scratch/xboard.out" 2>&1
code=$?

fail() {
  echo "FAIL: $1"
  echo "--- games"; cat "$scratch/games.pgn" 2>/dev/null
  echo "--- xboard output"; tail -n 20 "$scratch/xboard.out"
  echo "--- debug log (end)"; tail -n 60 "$scratch/debug.txt" 2>/dev/null
  exit 1
}

[ "$code" -eq 0 ] || fail "xboard ended with code $code"
[ -s "$scratch/games.pgn" ] || fail "xboard recorded no games"
results=$(grep -c -E '^\[Result "(1-0|0-1|1/2-1/2)"\]' "$scratch/games.pgn")
[ "$results" -eq "$games" ] || fail "$results of $games games ended with a result"
# Speaking WinBoard itself, Brixa's first moves come from its book:
# thinking lines of depth 1 with score 0 and no node searched; later lines
# count nodes (the search). Through the UCI adapter the lines are the
# adapter's.
if [ "${3:-}" != uci ]; then
  grep -q -E '<first *: +1 +0 +[0-9]+ +0 [a-h][1-8]' "$scratch/debug.txt" || fail "no book move from Brixa"
  grep -q -E '>first *: cores 2' "$scratch/debug.txt" || fail "xboard gave Brixa no cores"
  grep -q -E '<first *: +[0-9]+ +-?[0-9]+ +[0-9]+ +[1-9][0-9]* [a-h][1-8]' "$scratch/debug.txt" ||
    fail "no searched move from Brixa"
fi
# No game may be lost on time.
if grep -n -i -E 'on time|forfeit|flag fell' "$scratch/games.pgn"; then
  fail "a game ended on time"
fi
# Brixa is the first engine: the log marks its lines "<first :". A refusal
# by Brixa, or a move of Brixa's that xboard refuses, shows as one of these.
if grep -n -i -E '(^[0-9]+ <first *:.*(illegal|error|unknown))|(illegal move.*first)|(first.*illegal move)' \
     "$scratch/debug.txt"; then
  fail "protocol errors in xboard's debug log"
fi
echo "xboard match of $games games${3:+ over $3}: every game ended with a result, none on time, no protocol error"
