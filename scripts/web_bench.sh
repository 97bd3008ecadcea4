#!/usr/bin/env bash
# The browser build's figures beside the desktop's: frame time in headless Chromium (phone size)
# and the offscreen desktop player's, for a fresh city and for one the progression bot grew for
# twelve game hours; the download size; the time to the first frame. Also writes a phone-sized
# Chromium screenshot of the grown city to build/web-bench/grown-city-phone.png.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/web.sh" >/dev/null
release="$root/build/release"
cmake -S "$root" -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCITY_TESTS=OFF -DCITY_BENCH=OFF >/dev/null
cmake --build "$release" -j "${CITY_JOBS:-$(nproc)}" --target city-player city-headless >/dev/null

out="$root/build/web-bench"
rm -rf "$out" && mkdir -p "$out"
echo "[web-bench] growing a city with the bot (12 game hours, seed 1)"
"$release/app/city-headless" --bot --bot-hours 12 --seed 1 --data "$out/grown" >/dev/null 2>&1
# The grown save as the page's preference document.
python3 - "$out/grown/preferences.db" "$out/grown-save.json" <<'PY'
import json, math, sqlite3, sys
rows = sqlite3.connect(sys.argv[1]).execute("SELECT key, type, value FROM preferences").fetchall()
values = {}
for key, kind, value in rows:
    if kind == 2 and (value is None or not math.isfinite(value)):
        value = "nan" if value is None or math.isnan(value) else ("inf" if value > 0 else "-inf")
    values[key] = [kind, value]
json.dump({"format": 1, "values": values}, open(sys.argv[2], "w"))
PY

echo "[web-bench] desktop player, offscreen 540x960"
for city in fresh grown; do
  data="$out/desktop-$city"
  rm -rf "$data"
  [ "$city" = grown ] && cp -r "$out/grown" "$data"
  line="$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$release/app/city-player" --bench-frames 600 --seed 1 --data "${data}" 2>/dev/null | grep 'median draw')"
  echo "desktop-bench: $city city: ${line#bench: }"
done
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$release/app/city-player" --offscreen --frames 120 --seed 1 \
  --data "$out/desktop-grown" --screen 1170x2532 --screenshot-at 120:"$out/grown-city-desktop-phone.png" >/dev/null 2>&1 || true
echo "[web-bench] browser, headless Chromium 390x844 at pixel ratio 3"
node "$root/tests/web/bench.mjs" "$root/build/web" "$out/grown-save.json" "$out/grown-city-phone.png"
