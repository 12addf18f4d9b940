#!/usr/bin/env bash
# What README promises for commands a newcomer copies: the annotate example
# is what the command README names prints, and the level calibration
# without its match runner says what it needs instead of ending silently.
#   readme_commands_test.sh SOURCE_DIR BRIXA
set -uo pipefail
source_dir=$1
brixa=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
readme="$source_dir/README.md"

# The example's command stands on the line before it, in backticks.
command=$(grep -B4 '^    3\. Qxe5+' "$readme" | grep -o '`brixa annotate [^`]*`' | tr -d '`')
example=$(grep -m1 '^    3\. Qxe5+' "$readme" | sed 's/^    //')
if [ -z "$command" ] || [ -z "$example" ]; then
  fail "README's annotate example or its command is not found"
else
  # shellcheck disable=SC2086
  (cd "$source_dir" && "$brixa" ${command#brixa } -quiet) >"$scratch/annotated.pgn" 2>/dev/null
  # PGN breaks its lines anywhere; the example is read as one line.
  tr '\n' ' ' <"$scratch/annotated.pgn" | grep -qF "$example" ||
    fail "'$command' does not print README's line: $example"
fi

"$source_dir/tools/calibrate_levels.sh" "$brixa" "$scratch/no-match.py" >"$scratch/out.txt" 2>&1
code=$?
[ "$code" -eq 2 ] || fail "calibrate_levels.sh without its match runner: exit code $code"
for text in "no match runner $scratch/no-match.py" "MATCH_PY is a UCI match runner" "--tc 10+0.1"; do
  grep -qF -- "$text" "$scratch/out.txt" || fail "calibrate_levels.sh without its runner does not say: $text"
done

[ "$failures" -eq 0 ] && echo "README's annotate example and the calibration's message checked"
exit $((failures > 0))
