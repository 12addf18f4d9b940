#!/usr/bin/env bash
# A person plays Brixa in a real xboard and takes moves back with xboard's
# own commands, typed as its keys: "Retract Move" (remove) while Brixa
# ponders, "Backward" in Edit Game (undo), and "Backward" in Analysis Mode
# (undo there). Stockfish chooses the person's moves and checks every move
# of Brixa's against the game as xboard's debug log shows it.
#   xboard_takeback_test.sh "<command that starts Brixa>"
set -uo pipefail
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"; fi
brixa="$1"
scratch=$(mktemp -d)
debug="$scratch/debug.txt"
export WINEDEBUG=-all
xboard_pid=
finish() {
  [ -n "$xboard_pid" ] && kill "$xboard_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap finish EXIT
# How long Brixa may take for a move, under Wine on a busy machine.
answer_seconds=60

fail() {
  echo "FAIL: $1"
  echo "--- engine traffic"; grep -E '(>|<)first' "$debug" | grep -v -E '<first : +[0-9]+ ' | tail -n 60
  exit 1
}

# The game that xboard and Brixa share, replayed from the debug log:
# every move sent to Brixa and every move of Brixa's, "undo" taking back one
# half-move and "remove" two. With "check" every move of Brixa's must be
# legal where it was played; otherwise Stockfish's move for the side to move
# is printed.
referee() {
  python3 - "$debug" "$1" <<'PY'
import re, subprocess, sys
log, task = sys.argv[1], sys.argv[2]
fish = subprocess.Popen(["/usr/games/stockfish"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
def ask(moves, go, until):
    fish.stdin.write("position startpos moves %s\n%s\n" % (" ".join(moves), go))
    fish.stdin.flush()
    lines = []
    while True:
        line = fish.stdout.readline()
        if not line: return lines
        lines.append(line.strip())
        if line.startswith(until): return lines
def legal(moves):
    return {l.split(":")[0] for l in ask(moves, "go perft 1", "Nodes searched") if re.match(r"^[a-h][1-8][a-h][1-8][qrbn]?:", l)}
moves, engine_moves, takebacks = [], 0, 0
for line in open(log, errors="replace"):
    sent = re.match(r"^\d+ >first : (\S+)$", line.rstrip("\n"))
    played = re.match(r"^\d+ <first : move (\S+)", line)
    if sent and sent.group(1) == "new": moves = []
    elif sent and sent.group(1) in ("undo", "remove"):
        n = 1 if sent.group(1) == "undo" else 2
        if len(moves) < n: sys.exit("take-back past the start")
        del moves[-n:]
        takebacks += 1
    elif sent and re.match(r"^[a-h][1-8][a-h][1-8][qrbn]?$", sent.group(1)): moves.append(sent.group(1))
    elif played:
        move = played.group(1).lower()
        if task == "check" and move not in legal(moves):
            sys.exit("illegal move %s from Brixa after: %s" % (move, " ".join(moves)))
        moves.append(move)
        engine_moves += 1
if task == "check": print("%d moves of Brixa's checked, %d take-backs" % (engine_moves, takebacks))
elif task == "side": print("white" if len(moves) % 2 == 0 else "black")
else: print(next(l.split()[1] for l in ask(moves, "go depth 6", "bestmove") if l.startswith("bestmove")))
fish.stdin.write("quit\n"); fish.stdin.flush()
PY
}

engine_moves() { grep -c -E '<first : move ' "$debug"; }
sent_count() { grep -c -E ">first : $1\$" "$debug"; }

# Waits until Brixa has made `count` moves.
wait_for_moves() {
  for _ in $(seq $((answer_seconds * 5))); do
    [ "$(engine_moves)" -ge "$1" ] && return 0
    sleep 0.2
  done
  fail "Brixa made no move $1"
}

# The keys go to the window under the pointer (no window manager here):
# xboard's board, raised over Brixa's own window (which Wine shows).
point_at_board() {
  xdotool windowraise "$window"
  xdotool mousemove --window "$window" 200 300
  sleep 0.3
}
press() { point_at_board; xdotool key "$1"; sleep 1.5; }

# The person types Stockfish's move into the board and Brixa answers.
person_moves() {
  local before move
  before=$(engine_moves)
  move=$(referee choose) || fail "no move for the person"
  point_at_board
  xdotool type --delay 80 "$move"
  sleep 0.3
  xdotool key Return
  wait_for_moves $((before + 1))
  sleep 1
}

cd "$scratch"
touch noRandomB.txt
/usr/games/xboard -settingsFile /dev/null -saveSettingsOnExit false -fcp "$brixa" -fd "$scratch" \
  -tc 0:30 -mps 40 -ponder -debug -nameOfDebugFile "$debug" >"$scratch/xboard.out" 2>&1 &
xboard_pid=$!
for _ in $(seq 60); do
  window=$(xdotool search --onlyvisible --name XBoard 2>/dev/null | head -1)
  [ -n "$window" ] && grep -q 'pong 1' "$debug" 2>/dev/null && break
  sleep 1
done
if [ -z "$window" ]; then
  echo "--- xboard output"; tail -n 20 "$scratch/xboard.out"
  fail "xboard showed no window"
fi

# A game against Brixa (Black, pondering on the person's replies).
for _ in 1 2 3; do person_moves; done
# "Retract Move" while Brixa ponders takes back Brixa's move and the
# person's, twice, and the game goes on.
press ctrl+x
person_moves
press ctrl+x
press ctrl+x
person_moves
person_moves
[ "$(sent_count remove)" -eq 3 ] || fail "xboard sent $(sent_count remove) of 3 remove commands"
# "Backward" in Edit Game takes back half-moves one by one; then Brixa
# plays the side to move.
press ctrl+e
press alt+Left
press alt+Left
press alt+Left
[ "$(sent_count undo)" -eq 3 ] || fail "xboard sent $(sent_count undo) of 3 undo commands"
before=$(engine_moves)
if [ "$(referee side)" = white ]; then press ctrl+w; else press ctrl+b; fi
wait_for_moves $((before + 1))
person_moves
# "Backward" in Analysis Mode, then Brixa plays from the position analysed.
press ctrl+a
press alt+Left
press ctrl+e
[ "$(sent_count undo)" -eq 4 ] || fail "xboard sent $(sent_count undo) of 4 undo commands"
before=$(engine_moves)
if [ "$(referee side)" = white ]; then press ctrl+w; else press ctrl+b; fi
wait_for_moves $((before + 1))
person_moves

verdict=$(referee check) || fail "$verdict"
if grep -n -i -E '(^[0-9]+ <first *:.*(illegal|error))|(illegal move)' "$debug" "$scratch/xboard.out"; then
  fail "a refusal in the engine traffic"
fi
echo "xboard take-backs: $verdict, all legal"
