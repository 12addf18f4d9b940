#!/usr/bin/env bash
# Installs the Debian packages Brixa's builds and tests need, when missing.
#   tools/install-deps.sh            compilers and build tools
#   tools/install-deps.sh --unit     also what the unit and protocol tests
#                                    of tools/check.sh --quick need
#   tools/install-deps.sh --windows  also the Windows cross compiler and Wine
#   tools/install-deps.sh --package  what tools/package.sh needs for the
#                                    Debian package and the Windows zip
#   tools/install-deps.sh --xboard   also xboard (tools/run.sh --xboard)
#   tools/install-deps.sh --all      everything the tests use (Wine, Xvfb,
#                                    xboard, the engines it plays against,
#                                    the Gaviota tables the tablebases are
#                                    checked with, qemu-user, which runs
#                                    the bench on an older processor, and
#                                    GNU parallel for the annotate recipe)
set -euo pipefail

packages=(g++ cmake ninja-build)
case "${1:-}" in
  --unit) packages+=(libgtest-dev libbenchmark-dev python3) ;;
  --windows) packages+=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 xvfb xdotool) ;;
  --package) packages+=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 dpkg-dev groff-base gzip lintian) ;;
  --xboard) packages+=(xboard) ;;
  --all) packages+=(libgtest-dev libbenchmark-dev clang libclang-rt-14-dev
                    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64
                    xvfb xauth xdotool xclip imagemagick python3 xboard fairymax polyglot gnuchess-book stockfish nodejs
                    qemu-user
                    gaviotatb libgaviotatb-dev dpkg-dev groff-base gzip lintian unzip parallel) ;;
esac

# python3-chess reads annotated games back where Debian ships it (not in
# every release); the annotate test falls back to chess.js without it.
if [ "${1:-}" = "--all" ] && apt-cache show python3-chess >/dev/null 2>&1; then packages+=(python3-chess); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The SAN check installs a library with npm; Debian ships npm on its own.
if [ "${1:-}" = "--all" ] && ! command -v npm >/dev/null; then missing+=(npm); fi
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
