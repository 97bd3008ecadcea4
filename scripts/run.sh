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

# Where the game keeps its progress: the --data folder when given, else the per-user data folder.
data=""
prev=""
for arg in "$@"; do
  case "$arg" in
    --data=*) data="${arg#--data=}" ;;
  esac
  if [ "$prev" = "--data" ]; then data="$arg"; fi
  prev="$arg"
done
if [ -z "$data" ]; then
  if [ -n "${XDG_DATA_HOME:-}" ]; then
    data="$XDG_DATA_HOME/IdleCity"
  elif [ -n "${HOME:-}" ]; then
    data="$HOME/.local/share/IdleCity"
  else
    data="./IdleCity"
  fi
fi
echo "[run] Progress is saved in $data/preferences.db (--data DIR keeps it elsewhere; delete the folder to start afresh)."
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
