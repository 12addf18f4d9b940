#!/usr/bin/env bash
# A UCI match tool drives Brixa: the match runner plays Brixa over UCI
# against Stockfish at its lowest skill, at a fixed time per move and at a
# fixed depth. Every game must end without a fault of Brixa's (illegal
# move, time loss, crash, no reply).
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
[ "$failed" -eq 0 ] && echo "UCI match of $games games at --st 0.2 and at --depth 4: no fault"
exit "$failed"
