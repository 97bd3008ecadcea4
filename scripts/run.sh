#!/usr/bin/env bash
# Sets up, builds the Release player and starts the game. Extra arguments go to the program.
# With no display it says how to play offscreen and runs a short offscreen session with a screenshot.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"

build="$root/build/release"
jobs="$(nproc 2>/dev/null || echo 2)"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCITY_TESTS=OFF -DCITY_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target city-player city-headless

player="$build/app/city-player"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  shots="$root/build/screenshots"
  mkdir -p "$shots"
  echo "[run] No display (DISPLAY and WAYLAND_DISPLAY are unset): the player draws offscreen."
  echo "[run] Offscreen, for example:"
  echo "[run]   $player --offscreen --frames 600 --screenshot-at 600:$shots/city.png"
  echo "[run]   $player --offscreen --script my-visit.txt --screenshot-at 120:$shots/visit.png"
  echo "[run] (README.md, \"Scripted input\", describes script files.)"
  if [ $# -eq 0 ]; then
    echo "[run] Running a short offscreen session now; screenshot: $shots/city.png"
    set -- --offscreen --frames 180 --screenshot-at 180:"$shots/city.png"
  fi
fi
exec "$player" "$@"
