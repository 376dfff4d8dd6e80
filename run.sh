#!/usr/bin/env bash
# Sets up, builds and starts Brelvana. With no argument it runs four emulated
# units (--simulate 4); any arguments go to the program instead.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
cmake -S . -B build -G Ninja -Wno-dev >/dev/null
cmake --build build -j "$(nproc)"
if [ ! -x build/app/brelvana ]; then
  echo "The program is not built yet: only the core and the emulator exist."
  exit 0
fi
if [ $# -eq 0 ]; then set -- --simulate 4; fi
exec build/app/brelvana "$@"
