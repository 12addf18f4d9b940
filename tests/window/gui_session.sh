# Sourced by the window tests that play in brixa.exe's window under Wine as
# a person would: a display and a Wine prefix of their own, the program
# started in a scratch folder, and helpers that find the board in a
# screenshot by its frame colour, drag pieces, press keys, answer message
# boxes and read the position back through the clipboard (Ctrl+C).
# The sourcing script sets gui_name (its Wine prefix's suffix) first; its
# arguments are brixa.exe and an optional folder for the screenshots.
set -uo pipefail
# Each test has a display and a Wine prefix of its own: windows of other
# tests on a shared display would take the keys and the mouse, and a Wine
# server started for another display would keep the clipboard there.
if [ -z "${BRIXA_GUI_TEST_DISPLAY:-}" ]; then
  export BRIXA_GUI_TEST_DISPLAY=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
export WINEPREFIX="${WINEPREFIX:-$HOME/.wine}.$gui_name"
exe=$(realpath "$1")
shots="${2:-}"
title="Brixa 4.03a"
scratch=$(mktemp -d)
export WINEDEBUG=-all
failures=0
pid=""
window=""

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if [ ! -d "$WINEPREFIX" ]; then
  wineboot -i </dev/null >/dev/null 2>&1
  wineserver -w
fi

cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  wineserver -k 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
cd "$scratch"

# Starts the program in the scratch folder and waits for its window.
start_brixa() {
  wine "$exe" </dev/null >"$scratch/out.txt" 2>/dev/null &
  pid=$!
  for _ in $(seq 1 120); do
    window=$(xdotool search --name "^$title\$" 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.5
  done
  [ -n "$window" ] || { echo "FAIL: no window titled '$title' appeared"; exit 1; }
  sleep 2
}

# Closing the window ends the program.
close_brixa() {
  for _ in $(seq 1 12); do
    wine taskkill /IM brixa.exe >/dev/null 2>&1
    for _ in $(seq 1 10); do
      kill -0 "$pid" 2>/dev/null || break 2
      sleep 0.5
    done
  done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end after its window was closed"
}

shot() { import -window root "$scratch/screen.png" 2>/dev/null; }
keep() { [ -n "$shots" ] && cp "$scratch/screen.png" "$shots/$1.png"; }
# The colour of one screen pixel as "r,g,b".
pixel() {
  convert "$scratch/screen.png" -format '%[fx:int(255*p{'"$1,$2"'}.r)],%[fx:int(255*p{'"$1,$2"'}.g)],%[fx:int(255*p{'"$1,$2"'}.b)]' info:
}
# The box around every pixel of one colour as "WxH+X+Y".
colour_box() {
  convert "$scratch/screen.png" -fill black +opaque "$1" -format '%@' info:
}

# The frame (RGB 180,160,120) gives the board's place: F = 9 S. Fails when
# no frame is on the last screenshot. Its visible width is less than its
# height when something covers its edge.
frame=0 frameWidth=0 frameLeft=0 frameTop=0 square=0 boardLeft=0 boardTop=0
find_board() {
  local box; box=$(colour_box 'rgb(180,160,120)')
  [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  frameWidth=${BASH_REMATCH[1]} frame=${BASH_REMATCH[2]} frameLeft=${BASH_REMATCH[3]} frameTop=${BASH_REMATCH[4]}
  square=$((frame / 9))
  boardLeft=$((frameLeft + square / 2)) boardTop=$((frameTop + square / 2))
}
flip=0
# Screen point of a square ("e2") at hundredths of the square across and down.
point() {
  local file=$(( $(printf '%d' "'${1:0:1}") - 97 )) rank=$(( ${1:1:1} - 1 ))
  [ "$flip" = 1 ] && { file=$((7 - file)); rank=$((7 - rank)); }
  echo "$((boardLeft + file * square + square * ${2:-50} / 100)) $((boardTop + (7 - rank) * square + square * ${3:-50} / 100))"
}
expect_pixel() {  # square, across, down, colour, what
  local p; p=$(point "$1" "$2" "$3")
  local got; got=$(pixel $p)
  [ "$got" = "$4" ] || fail "$5: pixel at $1 is $got, expected $4"
}
drag() {  # from to (squares or "x y" points)
  local a b
  if [[ "$1" =~ ^[a-h][1-8]$ ]]; then a=$(point "$1"); else a="$1"; fi
  if [[ "$2" =~ ^[a-h][1-8]$ ]]; then b=$(point "$2"); else b="$2"; fi
  xdotool mousemove $a mousedown 1
  sleep 0.2
  local ax=${a% *} ay=${a#* } bx=${b% *} by=${b#* }
  xdotool mousemove $(((ax + bx) / 2)) $(((ay + by) / 2))
  sleep 0.1
  xdotool mousemove $b
  sleep 0.2
  xdotool mouseup 1
  sleep 0.5
}
key() { xdotool windowfocus "$window" 2>/dev/null; xdotool key "$@"; sleep 0.6; }
# The visible window with this title (a regular expression) other than the
# main window, waiting up to the given tenths of seconds for it.
find_window() {
  local found=""
  for _ in $(seq 1 "${2:-30}"); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -vx "$window" | tail -n 1)
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}
# Whether the window with this id and title is gone, waiting up to the given
# tenths of seconds.
window_gone() {
  for _ in $(seq 1 "${3:-20}"); do
    xdotool search --onlyvisible --name "$2" 2>/dev/null | grep -qx "$1" || return 0
    sleep 0.1
  done
  return 1
}
# Answers the message box with this caption: waits until it is up, presses
# the key and waits until it has gone (asking again if the key was lost).
answer() {
  local box=""
  box=$(find_window "$1" 60) || { fail "no message box '$1'"; return 1; }
  for _ in $(seq 1 5); do
    sleep 0.5
    xdotool key "$2"
    window_gone "$box" "$1" && return 0
  done
  fail "message box '$1' did not take the key $2"
  return 1
}
# The clipboard's text without line ends; empty when it holds none.
clipboard() { xclip -selection clipboard -o 2>/dev/null | tr -d '\r\000' | tr '\n' '|'; }
clear_clipboard() { printf '' | xclip -selection clipboard >/dev/null 2>&1; }
# The game's FEN through Ctrl+C: the clipboard is emptied first, so that a
# lost key is seen and given again instead of reading an old position.
fen() {
  local text=""
  clear_clipboard
  for _ in $(seq 1 4); do
    key ctrl+c
    for _ in $(seq 1 5); do
      text=$(xclip -selection clipboard -o 2>/dev/null | tr -d '\r\n\000')
      [ -n "$text" ] && { echo "$text"; return; }
      sleep 0.2
    done
  done
}
bells() { tr -cd '\007' <"$scratch/out.txt" | wc -c; }
