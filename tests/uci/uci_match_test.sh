#!/usr/bin/env bash
# A UCI match tool drives Brixa: the match runner plays Brixa over UCI
# against Stockfish at its lowest skill, at a fixed time per move and at a
# fixed depth. Every game must end without a fault of Brixa's (illegal
# move, time loss, crash, no reply). Then two games from the start position
# with Debian's gnuchess book as Brixa's BookFile (a Polyglot book): Brixa's
# first moves must come from it.
#   uci_match_test.sh "<command that starts Brixa>" <match.py> [games]
set -uo pipefail
brixa="$1"
runner="$2"
games="${3:-2}"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export WINEDEBUG=-all
touch "$scratch/noRandomB.txt"

failed=0
for limit in "--st 0.2" "--depth 4"; do
  # shellcheck disable=SC2086
  timeout 600 python3 "$runner" \
    --engine "name=brixa cmd=$brixa proto=uci dir=$scratch" \
    --engine "name=stockfish cmd=/usr/games/stockfish proto=uci option.Skill Level=0" \
    --games "$games" $limit -c 1 --pgn "$scratch/games.pgn" --json "$scratch/result.json" \
    --log "$scratch/io.log" >"$scratch/out.txt" 2>&1
  if ! python3 - "$scratch/result.json" "$games" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
s = d["stats"][0]
faults = sum(s.get(k, 0) for k in ("time", "illegal", "crash", "claim", "noreply", "startup"))
played = s["w"] + s["d"] + s["l"]
sys.exit(0 if played == int(sys.argv[2]) and not faults else 1)
PY
  then
    echo "FAIL: match at $limit"; cat "$scratch/out.txt"; tail -n 40 "$scratch/io.log"
    failed=1
  fi
done
book=/usr/share/games/gnuchess/book.bin
if [ -f "$book" ]; then
  cp "$book" "$scratch/gnubook.bin"
  echo "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1" >"$scratch/start.epd"
  timeout 600 python3 "$runner" \
    --engine "name=brixa cmd=$brixa proto=uci dir=$scratch option.BookFile=gnubook.bin" \
    --engine "name=stockfish cmd=/usr/games/stockfish proto=uci option.Skill Level=0" \
    --games 2 --depth 4 -c 1 --openings "$scratch/start.epd" --pgn "$scratch/book.pgn" \
    --json "$scratch/book.json" --log "$scratch/book.log" >"$scratch/out.txt" 2>&1
  # Each game's first two moves of Brixa's (as White and as Black) come
  # from the book.
  if ! python3 - "$scratch/book.json" "$scratch/book.log" <<'PY'
import json, re, sys
s = json.load(open(sys.argv[1]))["stats"][0]
faults = sum(s.get(k, 0) for k in ("time", "illegal", "crash", "claim", "noreply", "startup"))
moves = re.findall(r"brixa > info string Movenr: ([12]) \((white|black)\)( from external book)?", open(sys.argv[2]).read())
firsts = {(n, side): bool(book) for n, side, book in moves}
wanted = [(n, side) for n in "12" for side in ("white", "black")]
sys.exit(0 if s["w"] + s["d"] + s["l"] == 2 and not faults and all(firsts.get(k) for k in wanted) else 1)
PY
  then
    echo "FAIL: match with the Polyglot book"; cat "$scratch/out.txt"; grep "brixa > info string Movenr" "$scratch/book.log" | head
    failed=1
  fi
else
  echo "$book missing (package gnuchess-book): the book match is left out"
fi
[ "$failed" -eq 0 ] && echo "UCI match of $games games at --st 0.2 and at --depth 4, and with a Polyglot book: no fault"
exit "$failed"
