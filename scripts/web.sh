#!/usr/bin/env bash
# Builds the browser version with emscripten into build/web/ (index.html, index.js, index.wasm and
# index.data with the content and the font). With --serve [PORT] it then serves build/web/ on
# 127.0.0.1 (default port 8080) for a look; --serve-all [PORT] listens on every address, so a phone
# on the same network can open http://<this machine's address>:PORT/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"

out="$root/build/web"
objects="$root/build/web-objects"
jobs="${CITY_JOBS:-$(nproc 2>/dev/null || echo 2)}"
# Debian's emscripten finds its JavaScript tools only through the system's node modules.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
# The system libraries come prebuilt with the package; emscripten must not try to build or fetch any.
export EM_FROZEN_CACHE=1
toolchain="$(dirname "$(readlink -f "$(command -v emcc)")")/cmake/Modules/Platform/Emscripten.cmake"
[ -f "$toolchain" ] || toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake

cmake -S "$root" -B "$objects" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_RUNTIME_OUTPUT_DIRECTORY="$out" >/dev/null
cmake --build "$objects" -j "$jobs" --target city-web
echo "[web] built $out/index.html ($(du -ch "$out"/index.* | tail -1 | cut -f1) in all)"

case "${1:-}" in
  --serve|--serve-all)
    host=127.0.0.1
    [ "$1" = "--serve-all" ] && host=0.0.0.0
    port="${2:-8080}"
    echo "[web] serving $out on http://$host:$port/ (Ctrl-C stops)"
    exec python3 -m http.server "$port" --bind "$host" --directory "$out"
    ;;
esac
