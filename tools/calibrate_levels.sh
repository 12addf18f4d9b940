#!/bin/bash
# Measures Brixa's levels at 10 s + 0.1 s, both colours: the window's named
# levels from the Club player up, UCI_Elo 1600 and full strength against
# Stockfish's calibrated levels at the same Elo (the match runner's 22
# built-in openings, two games at a time), and the two levels below
# Stockfish's lowest Elo (1350) against Brixa's own level one step above.
# A level's search is fixed by its node budget, so two levels play the same
# game from the same opening every time: those matches take 200 different
# book openings (tools/level_openings.txt), one game at a time.
#   tools/calibrate_levels.sh BRIXA MATCH_PY [GAMES] [OUTDIR]
# GAMES (default 40) is the count against Stockfish; the matches between
# levels play ten times as many. Prints each match's summary; the games go
# to OUTDIR/*.pgn. Run it on an otherwise idle machine: a loaded one takes
# time from Stockfish's levels and none from Brixa's node budgets.
set -eu
usage() {
    echo "usage: tools/calibrate_levels.sh BRIXA MATCH_PY [GAMES] [OUTDIR]" >&2
    echo "MATCH_PY is a UCI match runner that Brixa does not ship: a Python script taking" >&2
    echo "--engine 'name=N cmd=C proto=uci option.X=V', --tc 10+0.1, -n, -c, --openings FILE," >&2
    echo "--pgn FILE and --quiet, and printing 'Score of' and 'Elo difference' lines." >&2
    exit 2
}
[ $# -ge 2 ] || usage
[ -x "$1" ] || { echo "calibrate_levels.sh: no program $1" >&2; usage; }
[ -f "$2" ] || { echo "calibrate_levels.sh: no match runner $2" >&2; usage; }
brixa=$(readlink -f "$1")
match=$(readlink -f "$2")
games=${3:-40}
out=${4:-$(mktemp -d)}
openings=$(readlink -f "$(dirname "$0")/level_openings.txt")
stockfish=${STOCKFISH:-/usr/games/stockfish}
mkdir -p "$out"
cd "$out"

level() { echo "name=Brixa$1 cmd=$brixa proto=uci dir=$out option.UCI_LimitStrength=true option.UCI_Elo=$1"; }
full() { echo "name=BrixaFull cmd=$brixa proto=uci dir=$out"; }
fish() { echo "name=Stockfish$1 cmd=$stockfish proto=uci option.UCI_LimitStrength=true option.UCI_Elo=$1"; }

# run NAME ENGINE1 ENGINE2 GAMES [match options]
run() {
    local name=$1 first=$2 second=$3 count=$4
    shift 4
    echo "== $name"
    python3 "$match" --engine "$first" --engine "$second" --tc 10+0.1 -n "$count" "$@" --pgn "$out/$name.pgn" --quiet |
        grep -E "Score of|Elo difference|faults"
}

run level1400-sf1400 "$(level 1400)" "$(fish 1400)" "$games" -c 2
run level1600-sf1600 "$(level 1600)" "$(fish 1600)" "$games" -c 2
run level1700-sf1700 "$(level 1700)" "$(fish 1700)" "$games" -c 2
run level1870-sf1870 "$(level 1870)" "$(fish 1870)" "$games" -c 2
run full-sf2000 "$(full)" "$(fish 2000)" "$games" -c 2
run level1100-level1400 "$(level 1100)" "$(level 1400)" $((games * 10)) -c 1 --openings "$openings"
run level800-level1100 "$(level 800)" "$(level 1100)" $((games * 10)) -c 1 --openings "$openings"
