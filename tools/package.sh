#!/usr/bin/env bash
# Builds Brixa's packages into build/package/ (installing what is missing):
#   brixa_<version>_amd64.deb           the Debian package, checked by lintian
#   brixa-<version>-windows-x86_64.zip  brixa.exe with its README, LICENSE,
#                                       an example brixa.ini and the manual
#
#   tools/package.sh                 builds both in build/package-*
#   tools/package.sh --configure DIR [cmake options]
#                                    only configures DIR as the package's
#                                    Linux build (tools/check.sh makes its
#                                    optimised build this way, with tests)
# With BRIXA_PACKAGE_LINUX_BUILD=DIR the Debian package comes from that
# build folder, which must have been configured with --configure.
set -euo pipefail
cd "$(dirname "$0")/.."

# Hardened as Debian builds its own packages; the same flags reach the
# profile-training build.
package_settings() {
  printf '%s\n' "CMAKE_BUILD_TYPE=Release" "CMAKE_INSTALL_PREFIX=/usr" "BRIXA_OPTIMIZE=ON" \
    "CMAKE_CXX_FLAGS=$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    "CMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)"
}
configure_linux() {
  local dir=$1 settings=()
  shift
  mapfile -t settings < <(package_settings | sed 's/^/-D/')
  cmake -S . -B "$dir" -G Ninja "${settings[@]}" "$@" >/dev/null
}
# A build folder made by another command holds the package's settings, or
# the package would not be what this command makes.
check_linux_build() {
  local setting cache
  # NAME:TYPE=VALUE lines, read as NAME:VALUE
  cache=$(sed 's/:[A-Z]*=/:/' "$1/CMakeCache.txt")
  while IFS= read -r setting; do
    grep -qxF "${setting%%=*}:${setting#*=}" <<<"$cache" || {
      echo "$1 is not configured as the package's build (${setting%%=*}); make it with" \
           "tools/package.sh --configure $1" >&2
      exit 1
    }
  done < <(package_settings)
}

if [ "${1:-}" = --configure ] && [ $# -lt 2 ]; then
  echo "usage: tools/package.sh --configure DIR [cmake options]" >&2
  exit 2
fi

tools/install-deps.sh --package

if [ "${1:-}" = --configure ]; then
  shift
  configure_linux "$@"
  exit 0
fi

rm -f build/package/brixa_*.deb build/package/brixa-*.zip

linux_build=${BRIXA_PACKAGE_LINUX_BUILD:-build/package-linux}
if [ -n "${BRIXA_PACKAGE_LINUX_BUILD:-}" ]; then
  check_linux_build "$linux_build"
else
  configure_linux "$linux_build" -DBRIXA_TESTS=OFF -DBRIXA_BENCH=OFF
fi
echo "Building the Debian package's brixa in $linux_build: a training build, its bench run, then" \
     "the fast build. This takes a few minutes."
cmake --build "$linux_build" -j "$(nproc)"
(cd "$linux_build" && cpack -G DEB >/dev/null)

cmake -S . -B build/package-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
      -DCMAKE_BUILD_TYPE=Release -DBRIXA_TESTS=OFF -DBRIXA_BENCH=OFF -DBRIXA_OPTIMIZE=ON >/dev/null
echo "Building the zip's brixa.exe in build/package-windows the same way (its bench runs under" \
     "Wine). This takes a few minutes."
cmake --build build/package-windows -j "$(nproc)"
(cd build/package-windows && cpack -G ZIP >/dev/null)

deb=$(ls build/package/brixa_*_amd64.deb)
lintian --fail-on error,warning "$deb"
ls build/package/brixa_*.deb build/package/brixa-*.zip
