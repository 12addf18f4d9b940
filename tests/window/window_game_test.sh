#!/usr/bin/env bash
# A whole game in brixa.exe's window under Wine: the user plays White with
# the mouse, picking random legal moves, against the computer at a small
# time per move set through the time dialog, until the game ends. A referee
# with a move generator of its own (the chess.js library, which the test
# fixture installs with npm) checks that every position read back (Ctrl+C)
# follows from the previous one by legal moves and that the game ended by
# the rules. The computer searches with two threads ("threads 2" in
# brixa.ini).
#   window_game_test.sh brixa.exe node_modules [folder for the screenshots]
modules="${2:-}"
if ! command -v node >/dev/null || [ ! -f "$modules/chess.js/package.json" ]; then
  echo "SKIP: node and chess.js are needed for the referee's move generator"
  exit 77
fi
modules=$(realpath "$modules")
referee_js=$(realpath "$(dirname "$0")/game_referee.js")
gui_name=window-game-test gui_exe="$1" gui_shots="${3:-}" gui_ini="threads 2"
source "$(dirname "$0")/gui_session.sh"

start_brixa
shot
find_board || { echo "FAIL: no board frame on the screen"; exit 1; }

referee() { node "$referee_js" "$modules" "$scratch/game.json" "$@"; }
# One Ctrl+C: empty while the computer thinks, as the menu is greyed then.
quick_fen() {
  clear_clipboard
  key ctrl+c
  xclip -selection clipboard -o 2>/dev/null | tr -d '\r\n\000'
}

# A fifth of a second per move keeps the game short.
option_dialog "Time control" "o t" 1011 "    1.00" "0.2"
new_game || exit 1
referee start "$initial_fen" || exit 1

max_user_moves=75
end="" plies=0
for _ in $(seq 1 "$max_user_moves"); do
  end=$(referee status)
  [ "$end" = going ] || break
  move=$(referee pick window-game)
  result="" drags=0 waited=0
  while :; do
    drags=$((drags + 1))
    drag "${move:0:2}" "${move:2:2}"
    # The promotion questions have no caption; Return takes the queen.
    if [ "${#move}" = 5 ]; then sleep 1.5; xdotool key Return; fi
    unchanged=0
    while :; do
      f=$(quick_fen)
      if [ -z "$f" ]; then sleep 0.3; waited=$((waited + 1)); [ "$waited" -lt 120 ] && continue; break; fi
      result=$(referee seen "$f") || { fail "$result"; break 3; }
      case "$result" in
        unchanged) unchanged=$((unchanged + 1)); [ "$unchanged" -lt 2 ] || break ;;
        mine) waited=$((waited + 1)); [ "$waited" -lt 30 ] || break; sleep 0.3 ;;
        reply*) break ;;
      esac
    done
    [ "$result" = unchanged ] && [ "$drags" -lt 3 ] && continue
    break
  done
  case "$result" in
    reply*) plies=$((plies + 2)) ;;
    mine)
      # Answered by no move: the user's move ended the game.
      referee end
      plies=$((plies + 1))
      end=$(referee status)
      [ "$end" != going ] || fail "the computer did not answer $move in '$f'"
      break ;;
    unchanged)
      # The board takes no move: the game must be over.
      end=$(referee status)
      [ "$end" != going ] || fail "the board did not take $move in '$f'"
      break ;;
    *) fail "no position read after $move (last '$f')"; break ;;
  esac
done
sleep 1
shot
keep window-game-end
echo "the game ended after $plies plies: $end"
case "$end" in
  checkmate|stalemate|repetition|fifty|material) ;;
  going) [ "$plies" -ge $((2 * max_user_moves)) ] || fail "the game stopped while going on" ;;
  *) fail "the game ended as '$end'" ;;
esac

close_brixa

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "a whole game against the computer was played by the rules"
