#!/usr/bin/env bash
# Builds the Debian package and the Windows zip with tools/package.sh and
# checks what a user gets: the paths of both, lintian's verdict, the
# package's control fields, brixa --version and the bench signature of
# the unpacked package and of the unzipped brixa.exe under Wine (the same
# last line as the build under test), and the example brixa.ini. Also that
# the profile was trained on the flags of the final build (no
# coverage-mismatch warning, the same compile flags), that xboard's plugin
# file is newer than the build's start, and that the zip's text files are
# Windows users' texts with Windows line ends.
#   package_test.sh SOURCE_DIR BRIXA
set -euo pipefail
source_dir=$1
brixa=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

touch "$scratch/start"
bash "$source_dir/tools/package.sh" 2>&1 | tee "$scratch/package.log"
[ "${PIPESTATUS[0]}" -eq 0 ] || fail "tools/package.sh"
grep -q "coverage-mismatch" "$scratch/package.log" &&
  fail "the profile does not fit the code: $(grep -c coverage-mismatch "$scratch/package.log") coverage-mismatch lines"
linux_build=${BRIXA_PACKAGE_LINUX_BUILD:-$source_dir/build/package-linux}
[[ "$linux_build" = /* ]] || linux_build="$source_dir/$linux_build"
for build in "$linux_build" "$source_dir/build/package-windows"; do
  final=$(grep '^CMAKE_CXX_FLAGS:' "$build/CMakeCache.txt")
  training=$(grep '^CMAKE_CXX_FLAGS:' "$build/pgo-training/CMakeCache.txt")
  [ "$final" = "$training" ] || fail "$build: the training build has '$training', the final '$final'"
done

version=$("$brixa" --version | sed 's/^Brixa //')
deb="$source_dir/build/package/brixa_${version}_amd64.deb"
zip="$source_dir/build/package/brixa-${version}-windows-x86_64.zip"
[ -f "$deb" ] || { echo "FAIL: no $deb"; exit 1; }
[ -f "$zip" ] || { echo "FAIL: no $zip"; exit 1; }

listing=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for path in ./usr/games/brixa ./usr/share/man/man6/brixa.6.gz ./usr/share/games/plugins/xboard/brixa.eng \
            ./usr/share/games/plugins/logos/brixa.png ./usr/share/doc/brixa/copyright \
            ./usr/share/doc/brixa/changelog.gz ./usr/share/doc/brixa/README.md \
            ./usr/share/doc/brixa/docs/architecture.md; do
  grep -qx "$path" <<<"$listing" || fail "$path is not in the package"
done
[ "$(dpkg-deb -f "$deb" Package)" = brixa ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section"
dpkg-deb -f "$deb" Depends | grep -q libc6 || fail "dependencies not computed: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -f "$deb" Depends | grep -q libfathom1 || fail "the Syzygy library is no dependency: $(dpkg-deb -f "$deb" Depends)"
lintian --fail-on error,warning "$deb" || fail "lintian"

signature=$("$brixa" bench 5 | tail -n 1)
dpkg-deb -x "$deb" "$scratch/deb"
[ "$("$scratch/deb/usr/games/brixa" --version)" = "Brixa $version" ] || fail "--version of the package"
[ "$("$scratch/deb/usr/games/brixa" bench 5 | tail -n 1)" = "$signature" ] || fail "bench 5 of the package"
cmp -s "$scratch/deb/usr/share/games/plugins/xboard/brixa.eng" "$source_dir/tools/package/brixa.eng" ||
  fail "the xboard plugin file"
# xboard adds the engine only when the plugin is newer than its settings.
[ "$scratch/deb/usr/share/games/plugins/xboard/brixa.eng" -nt "$scratch/start" ] ||
  fail "the plugin file is older than the package's build"

top="brixa-${version}-windows-x86_64"
zipped=$(unzip -Z1 "$zip")
for path in brixa.exe README.txt LICENSE.txt brixa.ini brixa.txt; do
  grep -qx "$top/$path" <<<"$zipped" || fail "$top/$path is not in the zip"
done
unzip -q "$zip" -d "$scratch/zip"
for text in README.txt LICENSE.txt brixa.ini brixa.txt; do
  file="$scratch/zip/$top/$text"
  [ "$(grep -c $'\r$' "$file")" = "$(wc -l <"$file")" ] || fail "$text has lines without CR LF"
done
readme="$scratch/zip/$top/README.txt"
head -n 1 "$readme" | grep -q "^Brixa $version for Windows" || fail "README.txt is not the Windows users' README"
for text in "Double-click brixa.exe" "LICENSE.txt" "brixa.ini" "WinBoard" "UCI" "brixa.exe bench"; do
  grep -qF "$text" "$readme" || fail "README.txt does not mention $text"
done
grep -qE "tools/|\]\(|apt " "$readme" && fail "README.txt speaks of the source tree, links or apt"
export WINEDEBUG=-all
[ "$(cd "$scratch/zip/$top" && wine brixa.exe bench 5 </dev/null | tr -d '\r' | tail -n 1)" = "$signature" ] ||
  fail "bench 5 of brixa.exe from the zip"

# The example brixa.ini switches nothing on as it comes; without its #
# signs every setting is taken.
run_with_ini() {
  mkdir -p "$scratch/ini" && cp "$1" "$scratch/ini/brixa.ini"
  (cd "$scratch/ini" && printf 'xboard\nquit\n' | "$scratch/deb/usr/games/brixa" | sed -n '/^File brixa.ini/,/^We will/p')
}
expected=$'File brixa.ini found.\nHashtable of 8 MB used\nWe will giveup if 1000 points behind.'
[ "$(run_with_ini "$scratch/zip/$top/brixa.ini")" = "$expected" ] || fail "the example brixa.ini sets something"
sed 's/^#\([a-z]\)/\1/' "$scratch/zip/$top/brixa.ini" > "$scratch/enabled.ini"
got=$(run_with_ini "$scratch/enabled.ini")
for line in "Searching with 2 threads." "Tablebase folder (tb) not found." "Hashtable of 64 MB used" \
            "We will giveup if 500 points behind."; do
  grep -qxF "$line" <<<"$got" || fail "the example brixa.ini without # does not give: $line"
done

[ "$failures" -eq 0 ] && echo "package and zip checked"
exit $((failures > 0))
