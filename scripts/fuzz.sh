#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]  (default 60 s each, every target)
# CITY_FUZZ_RUNS=N runs each target for N inputs instead of a time; CITY_JOBS caps the build's jobs.
# Seeds: the game's own files of the target's kind and fuzz/corpus/<target>/ when it exists; what a
# run finds is kept in build/fuzz/corpus/<target>/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
seconds="${1:-60}"
shift || true
build="$root/build/fuzz"
jobs="${CITY_JOBS:-$(nproc 2>/dev/null || echo 2)}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
# UBSan is left to the test suite: clang 14 cannot combine it with coverage instrumentation of coroutines.
flags="-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCITY_TESTS=OFF -DCITY_BENCH=OFF -DCITY_FUZZ=ON \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address" >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  cmake --build "$build" -j "$jobs"
  for target in "$build"/fuzz/fuzz_*; do
    [ -x "$target" ] && targets+=("$(basename "$target")")
  done
else
  cmake --build "$build" -j "$jobs" --target "${targets[@]}"
fi
# shellcheck source=scripts/fuzz_seeds.sh
. "$root/scripts/fuzz_seeds.sh"
for name in "${targets[@]}"; do
  mkdir -p "$build/corpus/$name"
  if [ -n "${CITY_FUZZ_RUNS:-}" ]; then
    limit=(-runs="$CITY_FUZZ_RUNS")
    echo "[fuzz] $name for $CITY_FUZZ_RUNS inputs"
  else
    limit=(-max_total_time="$seconds")
    echo "[fuzz] $name for ${seconds}s"
  fi
  # shellcheck disable=SC2046
  "$build/fuzz/$name" "${limit[@]}" -print_final_stats=1 "$build/corpus/$name" $(seeds_of "$root" "$name")
done
