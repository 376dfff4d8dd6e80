#!/usr/bin/env bash
# Sets up, checks the layout of the code (scripts/check-format.sh), builds and
# runs every test: every test built with AddressSanitizer
# and UndefinedBehaviorSanitizer, the core's thread tests with ThreadSanitizer, a
# short fuzz run of every fuzz target, the whole suite under CTest, then the
# Debian package: built hardened, checked by lintian and installed into a
# clean Debian 12 root (skipped where the archive cannot be reached).
# BRV_FUZZ_SECONDS sets the time of each fuzz run (default 20).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

echo "== code format"
scripts/check-format.sh

jobs=$(nproc)
# Every build of the tests treats a compiler warning as an error.
configure() { cmake -S . -B "$1" -G Ninja -Wno-dev -DBRV_WERROR=ON "${@:2}" >/dev/null; }

echo "== every test with AddressSanitizer and UndefinedBehaviorSanitizer"
# The whole tree, the window's tests included (offscreen, as CTest sets).
configure build-asan -DBRV_BENCH=OFF -DBRV_SANITIZE=address,undefined
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan -j "$jobs" --output-on-failure

echo "== pseudo-terminal and thread tests with ThreadSanitizer"
configure build-tsan -DBRV_CORE_ONLY=ON -DBRV_BENCH=OFF -DBRV_SANITIZE=thread
cmake --build build-tsan -j "$jobs"
# ThreadSanitizer of g++ 12 needs the address layout without randomisation.
setarch "$(uname -m)" -R ctest --test-dir build-tsan -L io -j "$jobs" --output-on-failure

echo "== fuzz targets, ${BRV_FUZZ_SECONDS:-20} s each"
CXX=clang++ configure build-fuzz -DBRV_CORE_ONLY=ON -DBRV_FUZZ=ON
cmake --build build-fuzz -j "$jobs"
for target in build-fuzz/fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  found=$(mktemp -d)
  dict=(); [ -f "fuzz/$name.dict" ] && dict=(-dict="fuzz/$name.dict")
  if ! "$target" "${dict[@]}" -max_total_time="${BRV_FUZZ_SECONDS:-20}" \
      "$found" "fuzz/$name/corpus" >"build-fuzz/$name.log" 2>&1; then
    tail -n 40 "build-fuzz/$name.log"; rm -rf "$found"; exit 1
  fi
  echo "$name: $(grep -c . "build-fuzz/$name.log") log lines, no fault"
  rm -rf "$found"
done

echo "== all tests"
configure build
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --output-on-failure

echo "== the Debian package"
deb=$(scripts/package.sh | tail -n 1)
status=0
scripts/check-package-install.sh "$deb" || status=$?
[ "$status" -eq 0 ] || [ "$status" -eq 77 ] || exit "$status"
