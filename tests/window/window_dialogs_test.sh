#!/usr/bin/env bash
# The window's dialogs under Wine, used from the keyboard as a person would:
# the option dialogs with good and bad values, perft through the time
# dialog, the move list, games saved and loaded through the file dialogs,
# a test-suite line chosen by number and the analysis window.
#   window_dialogs_test.sh brixa.exe [folder for the screenshots]
gui_name=window-dialogs-test
source "$(dirname "$0")/gui_session.sh"

initial="rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
printf 'r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - id "one"; bm Bb5;\n' >suite.epd
printf '8/8/8/8/8/8/6k1/4K2R w K - bm O-O+; id "two";\n' >>suite.epd
printf 'this is no game\n' >nogame.pgn
printf '[Event "broken"]\n[White "a"]\n[Black "b"]\n\n1. e4 e5 2. Ke3 Nc6 *\n' >badmove.pgn
start_brixa
shot
find_board || { echo "FAIL: no board frame on the screen"; exit 1; }

# Opens a dialog through the menu (the keys after Alt) and prints its id;
# a lost key leaves no dialog, and the menu is closed and asked again.
open_dialog() {  # title, menu keys...
  local title="$1" found
  shift
  for _ in $(seq 1 4); do
    xdotool windowfocus "$window" 2>/dev/null
    xdotool key "alt+$1"
    sleep 0.4
    shift_keys=("${@:2}")
    for k in "${shift_keys[@]}"; do xdotool key "$k"; sleep 0.3; done
    found=$(find_window "$title" 40) && { echo "$found"; return 0; }
    xdotool key Escape Escape
    sleep 0.5
  done
  return 1
}
# The text of the focused edit or message box through Ctrl+C.
copied_text() {
  local text=""
  for _ in $(seq 1 4); do
    clear_clipboard
    xdotool key ctrl+c
    for _ in $(seq 1 5); do
      sleep 0.2
      text=$(clipboard)
      [ -n "$text" ] && { echo "$text"; return 0; }
    done
  done
  return 1
}
# Replaces the text of the focused edit and makes sure every key arrived.
fill_edit() {
  for _ in $(seq 1 4); do
    xdotool key End shift+Home BackSpace
    sleep 0.2
    xdotool type --delay 60 "$1"
    sleep 0.2
    xdotool key End shift+Home
    [ "$(copied_text)" = "$1" ] && return 0
  done
  fail "the edit did not take '$1'"
  return 1
}
# Presses Return in a dialog until it closes.
confirm() {  # dialog id, title
  for _ in $(seq 1 4); do
    xdotool key Return
    window_gone "$1" "$2" 30 && return 0
  done
  fail "dialog '$2' did not close"
  return 1
}
# Opens an option dialog, checks the value it shows, enters a new one and
# closes it with OK. An expected message box is answered; its text is
# checked where the box gives it to the clipboard.
option_dialog() {  # title, menu letter, shown value or "", new text, box caption, box text
  local d shown
  d=$(open_dialog "^$1\$" o "$2") || { fail "dialog '$1' did not open"; return 1; }
  if [ -n "$3" ]; then
    shown=$(copied_text)
    [ "$shown" = "$3" ] || fail "dialog '$1' shows '$shown', expected '$3'"
  fi
  fill_edit "$4" || { xdotool key Escape; return 1; }
  confirm "$d" "^$1\$" || return 1
  [ -n "${5:-}" ] || return 0
  local box
  box=$(find_window "^$5\$" 100) || { fail "no message box '$5' after '$4' in '$1'"; return 1; }
  if [ -n "${6:-}" ]; then
    local text; text=$(copied_text)
    [[ "$text" == *"$6"* ]] || fail "message box '$5' after '$4' says '$text', expected '$6'"
  fi
  answer "^$5\$" Return
}

# Time control: 1.5 s shows as 1.50 in eight characters next time.
option_dialog "Time control" t "    1.00" "1.5"
option_dialog "Time control" t "    1.50" "perft 4" "perft result" "|197281 moves, t = "
option_dialog "Time control" t "    1.50" "perft" "Error" "Add depth (>0)"
option_dialog "Time control" t "    1.50" "abc" "Error" "Wrong format"
option_dialog "Time control" t "    1.50" "0.5"

# Hash table size and resign value: bad values are refused and change
# nothing, good ones are shown the next time.
option_dialog "Hash table size \(MB\)" h "" "0" "Error" "Wrong format"
option_dialog "Hash table size \(MB\)" h "" "8"
option_dialog "Hash table size \(MB\)" h "8" "x" "Error" "Wrong format"
option_dialog "Hash table size \(MB\)" h "8" "8"
option_dialog "Resign value \(centipawns\)" r "" "-5" "Error" "Wrong format"
option_dialog "Resign value \(centipawns\)" r "" "300"
option_dialog "Resign value \(centipawns\)" r "300" "300"

# A line of the test suite by its number: the suite is loaded first through
# the open dialog, which the numbered line then reuses.
load_file() {  # file name
  local d
  d=$(open_dialog "^Open\$" f o) || { fail "no open dialog for $1"; return 1; }
  sleep 0.5
  xdotool key End shift+Home
  xdotool type --delay 50 "$1"
  confirm "$d" "^Open\$"
}
load_file suite.epd
f=$(fen)
[ "${f%% *}" = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R" ] || fail "first suite line: '$f'"
option_dialog "Line number in testsuite" n "" "2"
f=$(fen)
[ "${f%% *}" = "8/8/8/8/8/8/6k1/4K2R" ] || fail "suite line number 2: '$f'"
option_dialog "Line number in testsuite" n "" "two" "Error" "Wrong format"
f=$(fen)
[ "${f%% *}" = "8/8/8/8/8/8/6k1/4K2R" ] || fail "a wrong suite line number changed the board: '$f'"

# The move list of a game with three moves, the user making them all.
key ctrl+n
d=$(open_dialog "^Moves\$" v l) || fail "the move list did not open"
# The list box is the white area of the dialog; its dark pixels are text.
list_ink() {
  shot
  local geometry; geometry=$(xdotool getwindowgeometry --shell "$1")
  local X Y WIDTH HEIGHT; eval "$(echo "$geometry" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  convert "$scratch/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$scratch/dialog.png"
  local white; white=$(convert "$scratch/dialog.png" -fill black +opaque white -format '%@' info:)
  convert "$scratch/dialog.png" -crop "$white" +repage -fill white -opaque white \
    -threshold 50% -format '%[fx:int(w*h*(1-mean))]' info:
}
empty_ink=$(list_ink "$d")
confirm "$d" "^Moves\$"
d=$(open_dialog "^User makes all moves" a a)
drag e2 e4
drag e7 e5
drag g1 f3
f=$(fen)
[ "$f" = "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2" ] || fail "three moves by the user: '$f'"
d=$(open_dialog "^Moves\$" v l) || fail "the move list did not open"
ink=$(list_ink "$d")
[ "$ink" -gt $((empty_ink + 40)) ] || fail "the move list shows no lines ($ink dark pixels, $empty_ink when empty)"
keep window-move-list
confirm "$d" "^Moves\$"

# The game saved through the save dialog and loaded back after a new game.
saved=$f
d=$(open_dialog "^Save As\$" f s) || fail "no save dialog"
sleep 0.5
xdotool key End shift+Home
xdotool type --delay 50 "game.pgn"
confirm "$d" "^Save As\$"
sleep 0.5
[ -s game.pgn ] || fail "no game.pgn written"
grep -q "e4 e5" game.pgn && grep -q "Nf3" game.pgn || fail "game.pgn lacks the moves: $(tr '\n' '|' <game.pgn)"
key ctrl+n
[ "$(fen)" = "$initial" ] || fail "no initial board after a new game"
load_file game.pgn
f=$(fen)
[ "$f" = "$saved" ] || fail "the loaded game: '$f', saved '$saved'"
# Broken game files are reported and leave the initial position.
for broken in nogame.pgn badmove.pgn; do
  load_file "$broken"
  answer "^Error\$" Return
  f=$(fen)
  [ "$f" = "$initial" ] || fail "after the broken $broken: '$f'"
done

# The analysis window: lines come in, Esc stops, Esc again removes it; the
# game is as it was and the board takes moves again.
load_file game.pgn
analysis="^Press Esc to stop analyzing and press Esc again to remove this window\$"
a=$(open_dialog "$analysis" o a) || fail "the analysis window did not open"
sleep 5
ink=$(list_ink "$a")
shot
keep window-analysis
[ "$ink" -gt 100 ] || fail "the analysis window shows no lines ($ink dark pixels)"
key Escape
sleep 1
find_window "$analysis" 5 >/dev/null || fail "the first Esc removed the analysis window"
key Escape
window_gone "$a" "$analysis" 30 || { fail "the second Esc left the analysis window"; xdotool key Escape; }
f=$(fen)
[ "$f" = "$saved" ] || fail "analysis changed the game: '$f', was '$saved'"
drag b8 c6
f=$(fen)
[ "${f%% *}" = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R" ] || fail "no move after the analysis: '$f'"

close_brixa

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "option dialogs, perft, test-suite line, move list, game files and analysis window work"
