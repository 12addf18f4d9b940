#!/usr/bin/env bash
# The window's dialogs under Wine, used from the keyboard as a person would:
# the option dialogs with good and bad values, perft through the time
# dialog, a test-suite line chosen by number, the move list, games saved
# and loaded through the file dialogs and the analysis window. What the
# dialogs and message boxes show is read by windowtext.exe.
#   window_dialogs_test.sh brixa.exe [folder for the screenshots]
gui_name=window-dialogs-test
source "$(dirname "$0")/gui_session.sh"

initial=$initial_fen
printf 'r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - id "one"; bm Bb5;\n' >suite.epd
printf '8/8/8/8/8/8/6k1/4K2R w K - bm O-O+; id "two";\n' >>suite.epd
printf 'this is no game\n' >nogame.pgn
printf '[Event "broken"]\n[White "a"]\n[Black "b"]\n\n1. e4 e5 2. Ke3 Nc6 *\n' >badmove.pgn
start_brixa
shot
find_board || { echo "FAIL: no board frame on the screen"; exit 1; }

# Time control: 1.5 s shows as 1.50 in eight characters next time; perft
# through the same dialog; bad texts are refused and change nothing.
time="Time control"
option_dialog "$time" "o t" 1011 "    1.00" "1.5"
option_dialog "$time" "o t" 1011 "    1.50" "perft 4" "perft result" "197281 moves, t = *"
option_dialog "$time" "o t" 1011 "    1.50" "perft" "Error" "Add depth (>0)"
option_dialog "$time" "o t" 1011 "    1.50" "abc" "Error" "Wrong format"
option_dialog "$time" "o t" 1011 "    1.50" "0.5"
option_dialog "$time" "o t" 1011 "    0.50" "0.5"
# A picture of the dialog; Esc leaves it without a change.
if d=$(open_dialog "$time" o t); then
  shot
  keep window-time-dialog
  for _ in $(seq 1 4); do
    xdotool key Escape
    window_gone "$d" "$time" && break
  done
fi
option_dialog "$time" "o t" 1011 "    0.50" "1"

# Hash table size and resign value: bad values are refused and change
# nothing, good ones are shown the next time.
hash="Hash table size (MB)"
option_dialog "$hash" "o h" 1039 "" "0" "Error" "Wrong format"
option_dialog "$hash" "o h" 1039 "" "8"
option_dialog "$hash" "o h" 1039 "8" "x" "Error" "Wrong format"
option_dialog "$hash" "o h" 1039 "8" "8"
resign="Resign value (centipawns)"
option_dialog "$resign" "o r" 1041 "" "-5" "Error" "Wrong format"
option_dialog "$resign" "o r" 1041 "" "300"
option_dialog "$resign" "o r" 1041 "300" "300"

# A file through the open or save dialog; a message box expected after it
# is answered when its text matches. After the first Return the dialog may
# be away for a while and then be back, still waiting for the name: it is
# done only when the file is written, the box is up, or the dialog stays
# away.
file_dialog() {  # caption, menu keys, file name, box caption, box text
  local d box="" done=""
  d=$(open_dialog "$1" $2) || return 1
  sleep 0.5
  xdotool key End shift+Home
  type_text "$(windows_path "$3")"
  sleep 0.5
  for _ in $(seq 1 4); do
    xdotool key Return
    done=gone
    for _ in $(seq 1 15); do
      sleep 0.2
      if [ -n "${4:-}" ]; then box=$(find_window "$4" 1) && { done=box; break; }; fi
      [ "$1" = "Save As" ] && [ -s "$3" ] && { done=saved; break; }
      window_text "$1" | grep -qxF "window|$d" && done=""
    done
    [ -n "$done" ] && break
  done
  [ -n "$done" ] || { fail "the dialog '$1' did not take $3"; return 1; }
  [ -n "${4:-}" ] || return 0
  [ "$done" = box ] || box=$(find_window "$4" 50) || { fail "no message box '$4' after $3"; return 1; }
  local text; text=$(box_message "$4")
  [[ "$text" == $5 ]] || fail "message box '$4' after $3 says '$text', expected '$5'"
  answer "$4" Return
}

# A line of the test suite by its number: the suite is loaded first, and the
# numbered line comes from the same file.
file_dialog Open "f o" suite.epd
f=$(fen)
[ "${f%% *}" = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R" ] || fail "first suite line: '$f'"
epd="Line number in testsuite"
option_dialog "$epd" "f n" 1026 "" "2"
f=$(fen)
[ "${f%% *}" = "8/8/8/8/8/8/6k1/4K2R" ] || fail "suite line number 2: '$f'"
option_dialog "$epd" "f n" 1026 "" "two" "Error" "Wrong format"
f=$(fen)
[ "${f%% *}" = "8/8/8/8/8/8/6k1/4K2R" ] || fail "a wrong suite line number changed the board: '$f'"

# The move list: empty for a new game, one line per move pair after three
# moves by the user, who makes them all.
moves="Moves"
new_game
d=$(open_dialog "$moves" v l)
lines=$(window_text "$moves" | grep -c '^item|')
[ "$lines" = 0 ] || fail "the move list of a new game has $lines lines"
submit "$d" "$moves" ""
menu a a
drag e2 e4
drag e7 e5
drag g1 f3
f=$(fen)
[ "$f" = "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2" ] || fail "three moves by the user: '$f'"
d=$(open_dialog "$moves" v l)
listed=$(window_text "$moves" | grep '^item|' | cut -d'|' -f2 | tr '\n' '/')
[ "$listed" = "  1. e2e4   e7e5 /  2. g1f3 /" ] || fail "the move list shows '$listed'"
shot
keep window-move-list
submit "$d" "$moves" ""

# The game saved through the save dialog and loaded back after a new game;
# broken game files are reported and leave the initial position.
saved=$f
file_dialog "Save As" "f s" game.pgn
sleep 0.5
[ -s game.pgn ] || fail "no game.pgn written"
grep -q "1\. *e4 *e5 *2\. *Nf3" game.pgn || fail "game.pgn lacks the moves: $(tr '\n' '|' <game.pgn)"
new_game
file_dialog Open "f l" game.pgn
f=$(fen)
[ "$f" = "$saved" ] || fail "the loaded game: '$f', saved '$saved'"
file_dialog Open "f l" nogame.pgn Error "Wrong file type?"
f=$(fen)
[ "$f" = "$initial" ] || fail "after the broken nogame.pgn: '$f'"
# The analysis window, on a position out of the book: lines come in, Esc
# stops the search, Esc again removes the window; the game is as it was
# and the board takes moves again.
analysed="r2q1rk1/pp2bppp/2n1bn2/3p4/3P4/2NBBN2/PP3PPP/R2Q1RK1 w - - 0 10"
printf '%s' "$analysed" | xclip -selection clipboard >/dev/null 2>&1
key ctrl+v
pasted=$(fen)
[ "${pasted%% *}" = "${analysed%% *}" ] || fail "the position to analyse was not pasted: '$pasted'"
analysis="Press Esc to stop analyzing and press Esc again to remove this window"
a=$(open_dialog "$analysis" o a)
sleep 5
found=$(window_text "$analysis" | grep -c '^item|.*\[[0-9]*\]')
shot
keep window-analysis
[ "$found" -ge 3 ] || fail "the analysis window shows $found lines after 5 s"
key Escape
sleep 1
[ -n "$(window_text "$analysis")" ] || fail "the first Esc removed the analysis window"
key Escape
window_gone "$a" "$analysis" 30 || fail "the second Esc left the analysis window"
f=$(fen)
[ "$f" = "$pasted" ] || fail "analysis changed the game: '$f', was '$pasted'"
drag a2 a3
f=$(fen)
[ -n "$f" ] && [ "$f" != "$pasted" ] || fail "no move after the analysis: '$f'"

# A game file with a move that none of the side's pieces can make: the
# reader's report and the loader's are shown as errors, the moves before it
# stay played and the program goes on.
file_dialog Open "f l" badmove.pgn Error "Input: unknown move"
find_window Error 50 >/dev/null || fail "no loader's report after badmove.pgn"
text=$(box_message Error)
[ "$text" = "Input file not read until the end" ] || fail "the loader's report after badmove.pgn: '$text'"
answer Error Return
f=$(fen)
[ "${f%% *}" = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR" ] || fail "after badmove.pgn: '$f'"
kill -0 "$pid" 2>/dev/null || fail "the program ended after the bad game file"

# The Level menu: a level chosen is kept in brixa.ini with the file's other
# words and is checked again after a restart. Another process cannot read
# Wine's menus, so the open menu is compared on the screen: after a restart
# it looks as it did before with the same level and differs with another.
level_menu_shot() {  # picture name
  menu l
  shot
  cp "$scratch/screen.png" "$scratch/$1.png"
  xdotool key Escape
  sleep 0.3
  xdotool key Escape
  sleep 0.5
}
same_picture() { [ "$(compare -metric AE "$scratch/$1.png" "$scratch/$2.png" null: 2>&1)" = 0 ]; }
ini_words() { tr -d '\r' <brixa.ini | tr '\n' '/'; }
printf 'resign 900\n' >brixa.ini
close_brixa
start_brixa
level_menu_shot full-strength
menu l l
[ "$(ini_words)" = "resign 900/elo 1400/" ] || fail "brixa.ini after choosing Club player: '$(ini_words)'"
close_brixa
start_brixa
level_menu_shot club-player
keep window-level-menu
same_picture full-strength club-player && fail "the Level menu after a restart at Club player looks as at full strength"
# The computer plays at the level: a move comes, as at full strength.
menu a a
drag e2 e4
key ctrl+g
sleep 2
f=$(fen)
[ -n "$f" ] && [ "${f%% *}" != "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR" ] ||
  fail "no computer move at the Club player level: '$f'"
menu l f
[ "$(ini_words)" = "resign 900/elo 0/" ] || fail "brixa.ini after choosing Full strength: '$(ini_words)'"
close_brixa
start_brixa
level_menu_shot full-strength-again
same_picture full-strength full-strength-again || fail "the Level menu after a restart at full strength looks otherwise"

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "option dialogs, perft, test-suite line, move list, game files, analysis window and Level menu work"
