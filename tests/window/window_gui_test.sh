#!/usr/bin/env bash
# Plays in brixa.exe's window under Wine as a person would: drags pieces
# with the mouse, presses the accelerator keys, answers the message boxes
# from the keyboard and reads the position back through the clipboard
# (Ctrl+C) and from the screen.
#   window_gui_test.sh brixa.exe [folder for the screenshots]
gui_name=window-test
source "$(dirname "$0")/gui_session.sh"

printf '4k3/P7/8/8/8/8/8/4K3 w - - 0 1\n' >promote.fen
printf 'r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - id "one"; bm Bb5;\n' >suite.epd
printf '8/8/8/8/8/8/6k1/4K2R w K - bm O-O+; id "two";\n' >>suite.epd
start_brixa

shot
find_board || { echo "FAIL: no board frame on the screen"; exit 1; }
echo "board at $boardLeft,$boardTop, squares of $square pixels"
[ "$frameWidth" = "$frame" ] || fail "the frame is $frameWidth pixels wide and $frame high: something covers it"

# The initial board: square colours, a white and a black piece.
light="230,230,110" dark="140,120,90"
expect_pixel a1 5 5 "$dark" "a1 is dark"
expect_pixel h1 5 5 "$light" "h1 is light"
expect_pixel e4 50 50 "$light" "e4 is empty and light"
expect_pixel e1 50 80 "255,255,255" "white king on e1"
expect_pixel d8 50 80 "0,0,0" "black queen on d8"
keep window-start
expect_status "White to move: drag a piece" "at the start"

# F1: How to play, with the keys.
key F1
find_window "How to play" 60 >/dev/null
text=$(box_message "How to play")
[[ "$text" == "You play White, Brixa Black. Drag a piece"* ]] || fail "How to play (F1) shows: '$text'"
answer "How to play" Return
activate_main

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
expect_status "White to move: drag a piece" "after the computer's reply"

# Stepping back one move and forward again.
key ctrl+Left
f=$(fen)
[ "${f%% *}" = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR" ] || fail "one move back (Ctrl+Left): '$f'"
key ctrl+Right
f2=$(fen)
[[ "$f2" == *" w "*" 2" ]] || fail "one move forward (Ctrl+Right): '$f2'"

# Printing without a printer says so and changes nothing.
key ctrl+p
answer Print Return
# The print dialog may show itself for a moment before its message, under
# the same caption: every window of that caption is answered.
for _ in $(seq 1 10); do
  window_text Print >/dev/null
  [ $? = 3 ] && break
  xdotool key Return
  sleep 0.5
done
activate_main
f=$(fen)
[ "$f" = "$f2" ] || fail "the failed print changed the game: '$f'"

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
expect_status "Black to move: drag a piece" "after the reverse"

# Set-up mode: an empty board with the kings; a white queen from the palette
# to d4, then dragged off the board; the white king stays when dragged off.
key ctrl+u
answer "Click on Yes or No" Return
answer "Click on Yes or No" Return
queen="$((boardLeft + 9 * square + square / 2)) $((boardTop + 1 * square + square / 2))"
# A drag that starts while the last question is still closing is lost.
drag "$queen" d4
shot
if [ "$(pixel $(point d4 50 75))" != "255,255,255" ]; then
  sleep 1
  drag "$queen" d4
  shot
fi
expect_pixel d4 50 75 "255,255,255" "white queen placed on d4"
[[ "$(status_line)" == "Set-up: drag pieces from the palette"* ]] || fail "status line in set-up: '$(status_line)'"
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
xdotool type --delay 50 "$(windows_path promote.fen)"
xdotool key Return
sleep 1.5
f=$(fen)
[ "${f%% *}" = "4k3/P7/8/8/8/8/8/4K3" ] || fail "position file: '$f'"
key ctrl+o
sleep 1.5
xdotool type --delay 50 "$(windows_path suite.epd)"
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
# 24 pixels of it are the status line's.
xdotool windowsize "$window" 480 464
sleep 1.5
shot
if find_board && [ "$frame" -lt 400 ]; then
  expect_pixel e1 50 80 "255,255,255" "white king on e1 in the small window"
  expect_pixel d8 50 80 "0,0,0" "black queen on d8 in the small window"
  expect_pixel a1 5 5 "$dark" "a1 is dark in the small window"
  [ "$frameWidth" = "$frame" ] || fail "the small frame is $frameWidth pixels wide and $frame high"
  keep window-small
else
  fail "the board did not shrink with the window ($frame)"
fi

close_brixa

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "window play, stepping, printing, flip, reverse, set-up, promotion, clipboard, files and test suite work"
