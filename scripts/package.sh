#!/usr/bin/env bash
# Builds the Debian package in build-deb/ with Debian's hardening flags
# (dpkg-buildflags: fortify, stack protector, read-only relocations, bind
# now) and checks it with lintian: no error and no warning may remain.
# The package's path is printed last.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# CMake reads no CPPFLAGS: the fortify define goes with the compiler flags.
export CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
export LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake -S . -B build-deb -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=None -DBRV_BENCH=OFF \
      -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build build-deb -j "$(nproc)" --target brelvana brelvana-play lumivex-sim brv_package_files >&2
rm -f build-deb/brelvana_*.deb
(cd build-deb && cpack -G DEB >/dev/null)
deb=$(ls build-deb/brelvana_*.deb)

# The package is built without a source package, so lintian cannot see the
# build's own flags; it checks the binaries it finds.
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >&2
echo "$deb"
