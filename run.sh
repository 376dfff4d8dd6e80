#!/usr/bin/env bash
# Sets up, builds and starts Brelvana; only the program is built, not the
# tests. With no argument it runs four emulated units (--simulate 4) in a
# demonstration configuration folder of its own, build/demo-config, so that
# the user's own configuration is left alone; any arguments go to the
# program instead.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
cmake -S . -B build -G Ninja -Wno-dev >/dev/null
cmake --build build -j "$(nproc)" --target brelvana
if [ $# -eq 0 ]; then set -- --simulate 4 --config-dir build/demo-config; fi
exec build/app/brelvana "$@"
