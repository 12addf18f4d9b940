#!/usr/bin/env bash
# cmake --install after a build of brixa alone, as tools/run.sh builds it:
# every file of the package is there, xboard's plugin file is newer than
# the install's start (xboard adds a plugin only when its file is newer than
# the settings it saved), and README's links to files lead to installed
# files.
#   install_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The files made from the sources are made again by the build of brixa.
rm -rf "$build/staged"
cmake --build "$build" --target brixa >/dev/null
touch "$scratch/start"
prefix="$scratch/prefix"
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log"; fail "cmake --install after the build of brixa"; }

doc=share/doc/brixa
for path in games/brixa share/man/man6/brixa.6.gz share/games/plugins/xboard/brixa.eng \
            share/games/plugins/logos/brixa.png $doc/README.md $doc/copyright $doc/changelog.gz; do
  [ -f "$prefix/$path" ] || fail "$path is not installed"
done
[ "$prefix/share/games/plugins/xboard/brixa.eng" -nt "$scratch/start" ] ||
  fail "the plugin file keeps an older time: $(stat -c %y "$prefix/share/games/plugins/xboard/brixa.eng")"
mapfile -t links < <(grep -o '](\(docs/\)\?[^)#: ]*)' "$source_dir/README.md" | sed 's/^](//; s/)$//' | sort -u)
[ ${#links[@]} -gt 0 ] || fail "no links found in README.md"
for link in "${links[@]}"; do
  [ -f "$prefix/$doc/$link" ] || fail "README.md links to $link, which is not installed beside it"
done

[ "$failures" -eq 0 ] && echo "installed after a build of brixa: ${#links[@]} README links resolve"
exit $((failures > 0))
