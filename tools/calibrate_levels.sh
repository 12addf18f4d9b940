#!/bin/bash
# Measures Brixa's levels at 10 s + 0.1 s, one game at a time, both colours,
# the match runner's built-in openings: each level against Stockfish at the
# same UCI_Elo, full strength against Stockfish's top measured level, and
# the levels below Stockfish's lowest Elo (1350) against Brixa's own level
# one step above.
#   tools/calibrate_levels.sh BRIXA MATCH_PY [GAMES] [OUTDIR]
# Prints each match's summary; the games go to OUTDIR/*.pgn.
set -eu
brixa=$(readlink -f "$1")
match=$2
games=${3:-40}
out=${4:-$(mktemp -d)}
stockfish=${STOCKFISH:-/usr/games/stockfish}
mkdir -p "$out"
cd "$out"

level() { echo "name=Brixa$1 cmd=$brixa proto=uci dir=$out option.UCI_LimitStrength=true option.UCI_Elo=$1"; }
full() { echo "name=BrixaFull cmd=$brixa proto=uci dir=$out"; }
fish() { echo "name=Stockfish$1 cmd=$stockfish proto=uci option.UCI_LimitStrength=true option.UCI_Elo=$1"; }

run() {
    local name=$1
    shift
    echo "== $name"
    python3 "$match" --engine "$1" --engine "$2" --tc 10+0.1 -n "$games" -c 1 --pgn "$out/$name.pgn" --quiet |
        grep -E "Score of|Elo difference|faults"
}

run level1400-sf1400 "$(level 1400)" "$(fish 1400)"
run level1700-sf1700 "$(level 1700)" "$(fish 1700)"
run level2000-sf2000 "$(level 2000)" "$(fish 2000)"
run full-sf2000 "$(full)" "$(fish 2000)"
run level1100-level1400 "$(level 1100)" "$(level 1400)"
run level800-level1100 "$(level 800)" "$(level 1100)"
