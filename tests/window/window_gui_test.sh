#!/usr/bin/env bash
# Plays in brixa.exe's window under Wine as a person would: finds the board
# in a screenshot by its frame colour, drags pieces with the mouse, presses
# the accelerator keys, answers the message boxes from the keyboard and reads
# the position back through the clipboard (Ctrl+C) and from the screen.
#   window_gui_test.sh brixa.exe [folder for the screenshots]
set -uo pipefail
# The test has a display and a Wine prefix of its own: windows of other
# tests on a shared display would take the keys and the mouse, and a Wine
# server started for another display would keep the clipboard there.
if [ -z "${BRIXA_GUI_TEST_DISPLAY:-}" ]; then
  export BRIXA_GUI_TEST_DISPLAY=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
export WINEPREFIX="${WINEPREFIX:-$HOME/.wine}.window-test"
exe="$1"
shots="${2:-}"
title="Brixa 4.03a"
scratch=$(mktemp -d)
export WINEDEBUG=-all
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if [ ! -d "$WINEPREFIX" ]; then
  wineboot -i </dev/null >/dev/null 2>&1
  wineserver -w
fi

cd "$scratch"
printf '4k3/P7/8/8/8/8/8/4K3 w - - 0 1\n' >promote.fen
printf 'r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - id "one"; bm Bb5;\n' >suite.epd
printf '8/8/8/8/8/8/6k1/4K2R w K - bm O-O+; id "two";\n' >>suite.epd
wine "$exe" </dev/null >"$scratch/out.txt" 2>/dev/null &
pid=$!
cleanup() {
  kill "$pid" 2>/dev/null
  wineserver -k 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

window=""
for _ in $(seq 1 120); do
  window=$(xdotool search --name "^$title\$" 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.5
done
[ -n "$window" ] || { echo "FAIL: no window titled '$title' appeared"; exit 1; }
sleep 2

shot() { import -window root "$scratch/screen.png" 2>/dev/null; }
keep() { [ -n "$shots" ] && cp "$scratch/screen.png" "$shots/$1.png"; }
# The colour of one screen pixel as "r,g,b".
pixel() {
  convert "$scratch/screen.png" -format '%[fx:int(255*p{'"$1,$2"'}.r)],%[fx:int(255*p{'"$1,$2"'}.g)],%[fx:int(255*p{'"$1,$2"'}.b)]' info:
}

# The frame (RGB 180,160,120) gives the board's place: F = 9 S. Its height
# counts, as the move text box may cover its right edge.
shot
box=$(convert "$scratch/screen.png" -fill black +opaque 'rgb(180,160,120)' -format '%@' info:)
if ! [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]; then
  echo "FAIL: no board frame on the screen ($box)"; exit 1
fi
frame=${BASH_REMATCH[2]} frameLeft=${BASH_REMATCH[3]} frameTop=${BASH_REMATCH[4]}
square=$((frame / 9))
boardLeft=$((frameLeft + square / 2)) boardTop=$((frameTop + square / 2))
echo "board at $boardLeft,$boardTop, squares of $square pixels"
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
# Answers the message box with this caption: waits until it is up, presses
# the key and waits until it has gone (asking again if the key was lost).
answer() {
  local box=""
  for _ in $(seq 1 30); do
    box=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -vx "$window" | tail -n 1)
    [ -n "$box" ] && break
    sleep 0.2
  done
  [ -n "$box" ] || { fail "no message box '$1'"; return; }
  for _ in $(seq 1 5); do
    sleep 0.5
    xdotool key "$2"
    for _ in $(seq 1 10); do
      xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -qx "$box" || return 0
      sleep 0.2
    done
  done
  fail "message box '$1' did not take the key $2"
}
# The game's FEN through Ctrl+C: the clipboard is emptied first, so that a
# lost key is seen and given again instead of reading an old position.
fen() {
  local text=""
  printf '' | xclip -selection clipboard >/dev/null 2>&1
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

# The initial board: square colours, a white and a black piece.
light="230,230,110" dark="140,120,90"
expect_pixel a1 5 5 "$dark" "a1 is dark"
expect_pixel h1 5 5 "$light" "h1 is light"
expect_pixel e4 50 50 "$light" "e4 is empty and light"
expect_pixel e1 50 80 "255,255,255" "white king on e1"
expect_pixel d8 50 80 "0,0,0" "black queen on d8"
keep window-start

f=$(fen)
[ "$f" = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1" ] || fail "initial FEN on the clipboard: '$f'"

# An illegal drag rings the bell and changes nothing.
before=$(bells)
drag e2 e5
[ "$(bells)" -gt "$before" ] || fail "no bell after the illegal drag e2-e5"
f=$(fen)
[ "${f%% *}" = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR" ] || fail "the illegal drag changed the board: '$f'"

# A legal drag, then the computer's reply.
drag e2 e4
for _ in $(seq 1 20); do
  f=$(fen)
  [[ "$f" == *" w "* ]] && break
  sleep 0.5
done
shot
expect_pixel e4 50 70 "255,255,255" "white pawn on e4"
expect_pixel e2 50 70 "$light" "e2 empty after e2-e4"
keep window-after-e4
f=$(fen)
[[ "$f" == *" w "*" 2" && "$f" == *"/4P3/"* ]] || fail "no reply by the computer after e2-e4: '$f'"

# Stepping back one move and forward again.
key ctrl+Left
f=$(fen)
[ "${f%% *}" = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR" ] || fail "one move back (Ctrl+Left): '$f'"
key ctrl+Right
f2=$(fen)
[[ "$f2" == *" w "*" 2" ]] || fail "one move forward (Ctrl+Right): '$f2'"

# Printing without a printer says so and changes nothing.
key ctrl+p
answer "^Print$" Return
[ "$(fen)" = "$f2" ] || fail "the failed print changed the game"

# Flip view through the menu: h8's black rook comes to the bottom left.
key alt+v v
sleep 0.5
shot
flip=1
expect_pixel h8 50 50 "0,0,0" "black rook at the bottom left after the flip"
p=$(point h8); [ "${p#* }" -gt "$((boardTop + 6 * square))" ] || fail "h8 not at the bottom after the flip"
keep window-flipped
key alt+v v
flip=0

# Reverse position (Ctrl+R): White's e-pawn becomes Black's, Black is to move.
key ctrl+r
f=$(fen)
[[ "$f" == *"/4p3/"*" b "* ]] || fail "reverse position: '$f'"

# Set-up mode: an empty board with the kings; a white queen from the palette
# to d4, then dragged off the board; the white king stays when dragged off.
key ctrl+u
answer "Click on Yes or No" Return
answer "Click on Yes or No" Return
queen="$((boardLeft + 9 * square + square / 2)) $((boardTop + 1 * square + square / 2))"
drag "$queen" d4
shot
expect_pixel d4 50 75 "255,255,255" "white queen placed on d4"
keep window-setup
drag d4 "$((boardLeft - square)) $((boardTop + 3 * square))"
drag e1 "$((boardLeft - square)) $((boardTop + 7 * square))"
shot
expect_pixel d4 50 75 "$dark" "queen deleted from d4"
expect_pixel e1 50 80 "255,255,255" "king stays on e1"
f=$(fen)
[ "${f%% *}" = "4k3/8/8/8/8/8/8/4K3" ] || fail "set-up board: '$f'"

# A promotion answered through the questions: not a queen, a rook.
printf '4k3/P7/8/8/8/8/8/4K3 w - - 0 1' | xclip -selection clipboard >/dev/null 2>&1
key ctrl+v
drag a7 a8
# The questions have no caption to find them by: they are answered in turn.
# A key that comes while a box is still opening can be lost; Return is
# harmless in the main window and is given again until the move is made.
sleep 1.5
xdotool key n
for _ in $(seq 1 5); do
  sleep 1
  xdotool key Return
  sleep 0.5
  f=$(fen)
  [ "${f%% *}" != "4k3/P7/8/8/8/8/8/4K3" ] && break
done
[ "${f%% *}" = "R3k3/8/8/8/8/8/8/4K3" ] || fail "promotion to a rook: '$f'"
shot
keep window-promotion

# A position file through the open dialog, then the test suite stepped with
# its keys.
key ctrl+o
sleep 1.5
xdotool type --delay 50 "promote.fen"
xdotool key Return
sleep 1.5
f=$(fen)
[ "${f%% *}" = "4k3/P7/8/8/8/8/8/4K3" ] || fail "position file: '$f'"
key ctrl+o
sleep 1.5
xdotool type --delay 50 "suite.epd"
xdotool key Return
sleep 1.5
f=$(fen)
[ "${f%% *}" = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R" ] || fail "first suite line: '$f'"
shot
keep window-epd
key n
f=$(fen)
[ "${f%% *}" = "8/8/8/8/8/8/6k1/4K2R" ] || fail "next suite line (N): '$f'"
key p
f=$(fen)
[ "${f%% *}" = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R" ] || fail "previous suite line (P): '$f'"

# A small window: the board shrinks with it and stays whole.
key ctrl+n
xdotool windowsize "$window" 480 440
sleep 1.5
shot
box=$(convert "$scratch/screen.png" -fill black +opaque 'rgb(180,160,120)' -format '%@' info:)
if [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] && [ "${BASH_REMATCH[2]}" -lt 400 ]; then
  frame=${BASH_REMATCH[2]} frameLeft=${BASH_REMATCH[3]} frameTop=${BASH_REMATCH[4]}
  square=$((frame / 9))
  boardLeft=$((frameLeft + square / 2)) boardTop=$((frameTop + square / 2))
  expect_pixel e1 50 80 "255,255,255" "white king on e1 in the small window"
  expect_pixel d8 50 80 "0,0,0" "black queen on d8 in the small window"
  expect_pixel a1 5 5 "$dark" "a1 is dark in the small window"
  keep window-small
else
  fail "the board did not shrink with the window ($box)"
fi

# Closing the window ends the program.
for _ in $(seq 1 12); do
  wine taskkill /IM brixa.exe >/dev/null 2>&1
  for _ in $(seq 1 10); do
    kill -0 "$pid" 2>/dev/null || break 2
    sleep 0.5
  done
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end after its window was closed"

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "window play, stepping, printing, flip, reverse, set-up, promotion, clipboard, files and test suite work"
