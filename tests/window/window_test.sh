#!/usr/bin/env bash
# Starts brixa.exe under Wine without standard input, as a person starting
# it would: the window must open with its title, and closing it must end the
# program with exit code 0. Then as a GUI starts its engine, over pipes: no
# window of Brixa's may show.
set -uo pipefail
# Without a display, one is made for this test alone, with a Wine prefix of
# its own: a Wine server that another test left running would show the
# windows on no display.
if [ -z "${DISPLAY:-}" ]; then
  export WINEPREFIX="${WINEPREFIX:-$HOME/.wine}.window"
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
if [ -n "${WINEPREFIX:-}" ] && [ ! -d "$WINEPREFIX" ]; then
  wineboot -i </dev/null >/dev/null 2>&1
  wineserver -w
fi
exe="$1"
title="Brixa 4.03a"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export WINEDEBUG=-all

cd "$scratch"
wine "$exe" </dev/null >"$scratch/out.txt" 2>/dev/null &
pid=$!

window=""
for _ in $(seq 1 120); do
  window=$(xdotool search --name "^$title\$" 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.5
done
if [ -z "$window" ]; then
  echo "FAIL: no window titled '$title' appeared"
  kill "$pid" 2>/dev/null
  exit 1
fi
echo "window $window found"
if [ -n "${BRIXA_SCREENSHOT:-}" ]; then
  import -window root "$BRIXA_SCREENSHOT" 2>/dev/null || true
fi

# Close it as its close box does: Wine's taskkill (without /F) sends the
# window WM_CLOSE. Asked again while the program is still there.
for _ in $(seq 1 12); do
  wine taskkill /IM brixa.exe >/dev/null 2>&1
  for _ in $(seq 1 10); do
    kill -0 "$pid" 2>/dev/null || break 2
    sleep 0.5
  done
done
if kill -0 "$pid" 2>/dev/null; then
  echo "FAIL: the program did not end after its window was closed"
  kill "$pid" 2>/dev/null
  exit 1
fi
wait "$pid"
code=$?
if [ "$code" -ne 0 ]; then
  echo "FAIL: exit code $code"
  exit 1
fi
if ! grep -q "No file brixa.ini found." "$scratch/out.txt"; then
  echo "FAIL: the window-mode start did not read the configuration:"
  cat "$scratch/out.txt"
  exit 1
fi
echo "window opened and closed cleanly"

# The engine face: the GUI's first command arrives over a pipe, which stays
# open while the screen is looked at.
mkfifo "$scratch/in"
wine "$exe" <"$scratch/in" >"$scratch/engine.txt" 2>/dev/null &
pid=$!
exec 3>"$scratch/in"
echo xboard >&3
for _ in $(seq 1 120); do
  grep -q "^feature ping=1" "$scratch/engine.txt" && break
  sleep 0.5
done
grep -q "^feature ping=1" "$scratch/engine.txt" || { echo "FAIL: the engine did not start"; failures=1; }
sleep 2
shown=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null)
[ -z "$shown" ] || { echo "FAIL: the engine shows a window ($shown)"; failures=1; }
echo quit >&3
exec 3>&-
wait "$pid"
[ "${failures:-0}" -eq 0 ] || exit 1
echo "the engine over pipes showed no window"
