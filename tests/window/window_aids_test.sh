#!/usr/bin/env bash
# What the window shows a person besides the pieces, under Wine: the last
# move's squares tinted (after a repaint, a flip and a take-back), the dots
# on a dragged piece's legal squares, the hint (against a depth-limited
# search of the native engine), the clocks counting down and the flag that
# ends the game (with the result in the saved PGN), and the new menu keys.
#   window_aids_test.sh brixa.exe brixa [folder for the screenshots]
gui_name=window-aids-test gui_exe="$1" gui_shots="${3:-}"
native=$(realpath "$2")
source "$(dirname "$(realpath "$0")")/gui_session.sh"

# No random variation: the hint is the search's own best move.
: >"$scratch/noRandomB.txt"
start_brixa
shot
find_board || { echo "FAIL: no board frame on the screen"; exit 1; }

light="230,230,110" dark="140,120,90"
last_light="206,214,132" last_dark="166,152,72"
hint_light="168,206,226" hint_dark="104,140,168"
target="60,90,50"

# The squares whose top left corner has one of the given colours, as
# "e2 e4" (board orientation from $flip), read from the last screenshot.
squares_coloured() {
  convert "$scratch/screen.png" -depth 8 "rgb:$scratch/screen.rgb"
  local width; width=$(identify -format '%w' "$scratch/screen.png")
  python3 - "$scratch/screen.rgb" "$width" "$boardLeft" "$boardTop" "$square" "$flip" "$@" <<'EOF'
import sys
data = open(sys.argv[1], 'rb').read()
width, left, top, size, flip = (int(a) for a in sys.argv[2:7])
wanted = set(tuple(int(v) for v in c.split(',')) for c in sys.argv[7:])
found = []
for rank in range(8):
    for file in range(8):
        column, row = (7 - file, 7 - rank) if flip else (file, rank)
        x = left + column * size + size * 5 // 100
        y = top + (7 - row) * size + size * 5 // 100
        k = (y * width + x) * 3
        if tuple(data[k:k + 3]) in wanted:
            found.append('abcdefgh'[file] + str(rank + 1))
print(' '.join(found))
EOF
}
tinted() { squares_coloured "$last_light" "$last_dark"; }
hinted() { squares_coloured "$hint_light" "$hint_dark"; }
# The two squares of a coordinate move, in board order.
move_squares() {
  local a=${1:0:2} b=${1:2:2}
  local ka=$(( ${a:1:1} * 8 + $(printf '%d' "'${a:0:1}") )) kb=$(( ${b:1:1} * 8 + $(printf '%d' "'${b:0:1}") ))
  if [ "$ka" -lt "$kb" ]; then echo "$a $b"; else echo "$b $a"; fi
}

new_game || exit 1
shot
[ -z "$(tinted)" ] || fail "a new game shows a last move: $(tinted)"

# Dots while the g1 knight is held: f3 and h3, nothing on g3; a drop on
# the own rook snaps back.
a=$(point g1) b=$(point h1 50 20)
xdotool mousemove $a mousedown 1
sleep 0.3
xdotool mousemove $b
sleep 1
shot
keep window-targets
expect_pixel f3 50 50 "$target" "dot on f3 while the knight is held"
expect_pixel h3 50 50 "$target" "dot on h3 while the knight is held"
expect_pixel g3 50 50 "$dark" "no dot on g3"
expect_pixel e4 50 50 "$light" "no dot on e4"
xdotool mouseup 1
sleep 1
shot
expect_pixel f3 50 50 "$light" "the dots go with the drop"
f=$(fen)
[ "$f" = "$initial_fen" ] || fail "the drop on the own rook changed the game: '$f'"

# The person's e2-e4 and the computer's reply: the reply's squares tinted.
drag e2 e4
for _ in $(seq 1 30); do
  f=$(fen)
  [[ "$f" == *" w "* ]] && break
  sleep 0.5
done
sleep 1
shot
reply=$(tinted)
echo "tinted after the reply: $reply"
[ "$(wc -w <<<"$reply")" = 2 ] || fail "the reply's two squares are not tinted: '$reply'"
keep window-last-move
# A repaint: the window shrinks and grows again.
xdotool windowsize "$window" 900 800
sleep 1
xdotool windowsize "$window" 1280 1000
sleep 1.5
shot
find_board || fail "no board after the resize"
[ "$(tinted)" = "$reply" ] || fail "after a repaint the tint is on '$(tinted)', not '$reply'"
# A flip: the same squares, drawn elsewhere.
key ctrl+f
sleep 0.5
shot
flip=1
[ "$(tinted)" = "$reply" ] || fail "after the flip the tint is on '$(tinted)', not '$reply'"
key ctrl+f
flip=0
# A take-back: the move before, e2-e4.
key ctrl+Left
sleep 0.5
shot
[ "$(tinted)" = "e2 e4" ] || fail "after a take-back the tint is on '$(tinted)', not e2 e4"
key ctrl+Right
sleep 0.5
shot
[ "$(tinted)" = "$reply" ] || fail "after stepping forward the tint is on '$(tinted)', not '$reply'"

# The hint in a position with one winning move, against the native
# engine's search to depth 4; the game stays as it was.
hint_fen="6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1"
# The input stays open while the engine searches: its end would stop it.
best=$({ printf 'uci\nposition fen %s\ngo depth 4\n' "$hint_fen"; sleep 3; } | (cd "$scratch" && timeout 60 "$native") |
       sed -n 's/^bestmove \([a-h][1-8][a-h][1-8]\).*/\1/p' | head -n 1)
[ -n "$best" ] || fail "the native engine gave no move for the hint's position"
printf '%s' "$hint_fen" | xclip -selection clipboard >/dev/null 2>&1
key ctrl+v
key h
sleep 3.5
shot
keep window-hint
got=$(hinted)
echo "hint on: $got, depth-limited search: $best"
[ "$got" = "$(move_squares "$best")" ] || fail "the hint shows '$got', the search plays $best"
f=$(fen)
[ "$f" = "$hint_fen" ] || fail "the hint changed the game: '$f'"
# Once the move is made the game is over, and a hint says so.
drag "${best:0:2}" "${best:2:2}"
sleep 1
key h
if box=$(find_window Hint 40); then
  text=$(box_message Hint)
  [[ "$text" == "The game is over"* ]] || fail "the hint in a finished game says '$text'"
  answer Hint Return
  activate_main
else
  fail "no message for a hint in a finished game"
fi

# New keys: Ctrl+T opens the time control, whose second field sets a clock
# of 0.2 minutes (12 s) a side.
new_game || exit 1
key ctrl+t
if d=$(find_window "Time control" 40); then
  shown=$(control_text "Time control" 1011)
  [ "$shown" = "    1.00" ] || fail "the time dialog opened by Ctrl+T shows '$shown'"
  xdotool key Tab
  sleep 0.3
  fill_edit "Time control" 1062 "0.2"
  submit "$d" "Time control" "" >/dev/null
  activate_main
else
  fail "Ctrl+T did not open the time control"
fi
# The clocks left of the frame: White's at the bottom, Black's at the top.
white_clock() { pixel $((frameLeft - 13)) $((frameTop + frame - 3)); }
for _ in $(seq 1 10); do
  shot
  [ "$(white_clock)" = "255,255,255" ] && break
  sleep 0.5
done
clock_crop() { convert "$scratch/screen.png" -crop "$((frameLeft))x$((frame))+0+$frameTop" +repage "$scratch/$1.png"; }
[ "$(white_clock)" = "255,255,255" ] || fail "no white clock at the bottom"
[ "$(pixel $((frameLeft - 13)) $((frameTop + 2)))" = "0,0,0" ] || fail "no black clock at the top"
drag e2 e4
for _ in $(seq 1 30); do
  f=$(fen)
  [[ "$f" == *" w "* ]] && break
  sleep 0.3
done
sleep 0.5
shot
keep window-clock
clock_crop clock-a
sleep 2
shot
clock_crop clock-b
differ=$(compare -metric AE "$scratch/clock-a.png" "$scratch/clock-b.png" null: 2>&1)
[ "${differ%% *}" != 0 ] || fail "the clocks show the same time 2 s apart"
# White's 12 s run out: Black wins on time, the board takes no more moves.
sleep 12
shot
keep window-flag
expect_status "White's flag fell: Black has won!  Ctrl+N starts a new game." "after the flag fell"
before=$(fen)
drag d2 d4
[ "$(fen)" = "$before" ] || fail "a move was made after the flag fell"
key ctrl+shift+s
sleep 1.5
xdotool type --delay 50 "$(windows_path flag.pgn)"
xdotool key Return
for _ in $(seq 1 20); do
  [ -s "$scratch/flag.pgn" ] && break
  sleep 0.5
  [ "$_" = 10 ] && xdotool key Return
done
sleep 0.5
activate_main
if [ -f "$scratch/flag.pgn" ]; then
  # Windows writes its line ends.
  saved=$(tr -d '\r' <"$scratch/flag.pgn")
  grep -q '^\[Result "0-1"\]$' <<<"$saved" || fail "no Result tag 0-1 in the saved game: $saved"
  grep -q ' 0-1$' <<<"$saved" || fail "no result after the moves: $saved"
else
  fail "Ctrl+Shift+S saved no game"
fi
# A new game gives both sides their full time again.
new_game
sleep 0.5
shot
clock_crop clock-new
differ=$(compare -metric AE "$scratch/clock-b.png" "$scratch/clock-new.png" null: 2>&1)
[ "${differ%% *}" != 0 ] || fail "the new game's clocks look like the old ones"

close_brixa

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "last move, targets, hint, clocks and the flag are shown as a person expects"
