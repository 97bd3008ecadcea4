#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while (seconds, default 60).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
seconds="${1:-60}"
build="$root/build/fuzz"
# UBSan is left to the test suite: clang 14 cannot combine it with coverage instrumentation of coroutines.
flags="-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCITY_TESTS=OFF -DCITY_BENCH=OFF -DCITY_FUZZ=ON \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address" >/dev/null
cmake --build "$build" -j "$(nproc)"
for target in "$build"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name="$(basename "$target")"
  corpus="$root/fuzz/corpus/$name"
  mkdir -p "$build/corpus/$name"
  echo "[fuzz] $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -print_final_stats=1 "$build/corpus/$name" $( [ -d "$corpus" ] && echo "$corpus" )
done
