#!/bin/bash
# Measures Brixa's levels (the window's named ones) at 10 s + 0.1 s, one
# game at a time, both colours, the match runner's built-in openings: the
# three upper levels and full strength against Stockfish's calibrated
# levels, the two below Stockfish's lowest Elo (1350) against Brixa's own
# level one step above, and the Club player against the Strong club player.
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

run level1700-sf1400 "$(level 1700)" "$(fish 1400)"
run level1740-sf1700 "$(level 1740)" "$(fish 1700)"
run level1870-sf2000 "$(level 1870)" "$(fish 2000)"
run full-sf2000 "$(full)" "$(fish 2000)"
run level1320-level1700 "$(level 1320)" "$(level 1700)"
run level680-level1320 "$(level 680)" "$(level 1320)"
run level1700-level1740 "$(level 1700)" "$(level 1740)"
