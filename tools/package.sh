#!/usr/bin/env bash
# Builds Brixa's packages into build/package/ (installing what is missing):
#   brixa_<version>_amd64.deb           the Debian package, checked by lintian
#   brixa-<version>-windows-x86_64.zip  brixa.exe with its README, LICENSE,
#                                       an example brixa.ini and the manual
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh --package

rm -f build/package/brixa_*.deb build/package/brixa-*.zip

# Hardened as Debian builds its own packages.
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  cmake -S . -B build/package-linux -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
        -DBRIXA_TESTS=OFF -DBRIXA_BENCH=OFF -DBRIXA_OPTIMIZE=ON >/dev/null
cmake --build build/package-linux -j "$(nproc)"
(cd build/package-linux && cpack -G DEB >/dev/null)

cmake -S . -B build/package-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
      -DCMAKE_BUILD_TYPE=Release -DBRIXA_TESTS=OFF -DBRIXA_BENCH=OFF -DBRIXA_OPTIMIZE=ON >/dev/null
cmake --build build/package-windows -j "$(nproc)"
(cd build/package-windows && cpack -G ZIP >/dev/null)

deb=$(ls build/package/brixa_*_amd64.deb)
lintian --fail-on error,warning "$deb"
ls build/package/brixa_*.deb build/package/brixa-*.zip
