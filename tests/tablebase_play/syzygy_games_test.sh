#!/usr/bin/env bash
# Endings with the Syzygy tables against Stockfish, which has them too, at
# 0.2 s a move: Brixa (White in every start) must mate with king, bishop
# and knight, win king and queen against king and rook within the
# fifty-move rule, and hold king and bishop against king and rook. The
# starts are the first N of syzygy_kbnk.fen, syzygy_kqkr.fen and
# syzygy_kbkr.fen beside this script (all ten each for the full count).
#   syzygy_games_test.sh "<command that starts Brixa>" <match.py> <tables> [N]
set -uo pipefail
brixa="$1"
runner="$2"
tables="$3"
starts="${4:-2}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if [ ! -f "$tables/KQvK.rtbw" ]; then
  echo "SKIPPED: no Syzygy tables in $tables"
  exit 0
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export WINEDEBUG=-all
touch "$scratch/noRandomB.txt"
# A folder beside the engine: a relative path reads the same on both builds.
mkdir "$scratch/syz"
ln -s "$(cd "$tables" && pwd)"/*.rtb? "$scratch/syz/"

failed=0
for ending in kbnk:win kqkr:win kbkr:draw; do
  name="${ending%%:*}"
  want="${ending##*:}"
  head -n "$starts" "$here/syzygy_$name.fen" >"$scratch/$name.fen"
  timeout 900 python3 "$runner" \
    --engine "name=brixa cmd=$brixa proto=uci dir=$scratch option.SyzygyPath=syz" \
    --engine "name=stockfish cmd=/usr/games/stockfish proto=uci dir=$scratch option.SyzygyPath=$scratch/syz" \
    --games "$starts" --no-swap --st 0.2 -c 1 --openings "$scratch/$name.fen" --max-moves 0 \
    --pgn "$scratch/$name.pgn" --json "$scratch/$name.json" --log "$scratch/$name.log" >"$scratch/out.txt" 2>&1
  if ! python3 - "$scratch/$name.json" "$starts" "$want" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))["stats"][0]
faults = sum(s.get(k, 0) for k in ("time", "illegal", "crash", "claim", "noreply", "startup"))
games = int(sys.argv[2])
ok = s["w"] + s["d"] + s["l"] == games and not faults
ok = ok and (s["w"] == games if sys.argv[3] == "win" else s["l"] == 0)
sys.exit(0 if ok else 1)
PY
  then
    echo "FAIL: $name ($want expected)"; cat "$scratch/out.txt"; tail -n 30 "$scratch/$name.log"
    failed=1
  else
    echo "$name: $(grep -E '^brixa .* W [0-9]+' "$scratch/out.txt" | head -1)"
  fi
done
[ "$failed" -eq 0 ] && echo "Syzygy endings: $starts starts each won, won and held"
exit "$failed"
