#!/usr/bin/env bash
# Runs README's GNU parallel recipe for brixa annotate on this machine, on a
# database of eight games in ranges of two, and checks that the joined parts
# equal one whole run.
#
# Usage: parallel_recipe.sh BRIXA README.md FIXTURE_FOLDER
set -euo pipefail
brixa=$(realpath "$1")
readme=$2
fixtures=$3
command -v parallel >/dev/null || { echo "SKIPPED: GNU parallel is not installed"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$brixa" "$work/bin/brixa"
for name in two_games.pgn own_annotations.pgn braces_outside_movetext.pgn; do
  cat "$fixtures/$name"
  echo
done > "$work/big.pgn"

# The indented lines after the marker, with smaller parts and a shallower
# search.
recipe=$(awk '/annotate-parallel-recipe/ { on = 1; next } on && /^    / { print substr($0, 5); next } on { exit }' \
  "$readme")
[ -n "$recipe" ] || { echo "no recipe after the marker in $readme"; exit 1; }
recipe=$(printf '%s\n' "$recipe" | sed 's/^step=1000; depth=8$/step=2; depth=4/')
grep -q '^step=2; depth=4$' <<<"$recipe" || { echo "the recipe's first line changed: $recipe"; exit 1; }

cd "$work"
PATH="$work/bin:$PATH" bash -euo pipefail -c "$recipe"
ls part-*.pgn
"$brixa" annotate big.pgn -depth 4 -quiet -o whole.pgn
cmp big-annotated.pgn whole.pgn
[ "$(grep -c '^\[Event ' big-annotated.pgn)" -eq 8 ]
echo "the recipe's parts join to the whole run"
