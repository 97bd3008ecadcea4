#!/usr/bin/env bash
# Sets up, builds the Release player and starts the game. Extra arguments go to the program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"

build="$root/build/release"
jobs="$(nproc 2>/dev/null || echo 2)"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCITY_TESTS=OFF -DCITY_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target city-headless

if [ $# -eq 0 ]; then
  set -- --frames 600
fi
exec "$build/app/city-headless" "$@"
