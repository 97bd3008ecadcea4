#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them: the Google Benchmark programs (arguments are
# passed to them), then the city bench on the shipped city and a ten-times copy of it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
build="$root/build/release"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
jobs="${CITY_JOBS:-$(nproc 2>/dev/null || echo 2)}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCITY_TESTS=OFF -DCITY_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs"
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  [ "$(basename "$b")" = bench_city ] && continue
  echo "== $(basename "$b")"
  "$b" "$@"
done
echo "== bench_city"
scaled="$build/bench-content/city10"
python3 "$root/scripts/gen_content.py" --scale 10 --out "$scaled"
"$build/bench/bench_city" --scaled "$scaled" --cache "$build/bench-cities"
