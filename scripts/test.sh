#!/usr/bin/env bash
# Sets up, builds every target in Debug with sanitizers (GCC) and runs every test: each case alone,
# then each test executable whole in one process in a shuffled order. Then builds just the test
# executables and the fuzz targets with clang (no debug information, to keep it quick), runs each
# test executable whole in one shuffled process and each fuzz target over its seeds. Warnings are
# errors in every build; last, the plain Release build of the game and the benchmarks, where GCC
# reports some only at -O3 (not of the tests: built twice already, they would double its time). Each
# step says how long it took.
# CITY_JOBS caps the parallel jobs (several checkouts building side by side); CITY_TEST_SEED picks
# the shuffle (default 1, so a failure repeats); CITY_TEST_CLANG=0 skips the clang half and
# CITY_TEST_RELEASE=0 the Release build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/format.sh" --check

# ccache (when installed) shares compiled objects between checkouts of the tree.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
jobs="${CITY_JOBS:-$(nproc 2>/dev/null || echo 2)}"
seed="${CITY_TEST_SEED:-1}"
step_start=$SECONDS
took() {
  echo "[test] $1 took $((SECONDS - step_start)) s"
  step_start=$SECONDS
}
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# Every test executable of a build, each run whole in one process, several at a time.
run_whole() {
  local build="$1"
  local list
  list="$(find "$build/tests" -maxdepth 1 -type f -name '*_tests' -perm -u+x | sort)"
  echo "[test] each test executable of $(basename "$build") as one process (shuffle seed $seed)"
  # shellcheck disable=SC2016
  if ! printf '%s\n' $list | xargs -P "$jobs" -I{} sh -c \
      'cd "$(dirname "$1")" && out="$("$1" --gtest_brief=1 --gtest_shuffle --gtest_random_seed="$2" 2>&1)" \
       || { printf "%s\n" "$out" | tail -n 60; echo "[test] FAILED as one process: $1 (seed $2)"; exit 255; }' \
      _ {} "$seed"; then
    return 1
  fi
}

# A parameterised case is named by its suite's name generator; a bare index is not a name.
check_names() {
  local build="$1"
  local unnamed
  unnamed="$(ctest --test-dir "$build" -N | sed -n 's/^ *Test *#[0-9]*: //p' | grep -E '/[0-9]+$' || true)"
  if [ -n "$unnamed" ]; then
    echo "[test] parameterised cases without a name (give the suite a name generator):"
    echo "$unnamed"
    return 1
  fi
}

gcc_build="$root/build/debug"
cmake -S "$root" -B "$gcc_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCITY_SANITIZE=ON -DCITY_WERROR=ON >/dev/null
cmake --build "$gcc_build" -j "$jobs"
took "setting up and the GCC build"
check_names "$gcc_build"
ctest --test-dir "$gcc_build" --output-on-failure -j "$jobs" --timeout 600
took "each GCC test alone"
run_whole "$gcc_build"
took "the GCC test executables whole"

# The browser build in headless Chromium, phone-sized (tests/web); it fails when Chromium is missing.
bash "$root/scripts/web.sh"
node "$root/tests/web/browser_test.mjs" "$root/build/web" "$root/build/web-test/phone.png"
took "the browser build and its test"

if [ "${CITY_TEST_CLANG:-1}" != "0" ]; then
  clang_build="$root/build/clang"
  CC=clang CXX=clang++ cmake -S "$root" -B "$clang_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCITY_WERROR=ON \
    -DCITY_BENCH=OFF -DCITY_FUZZ=ON -DCMAKE_CXX_FLAGS_DEBUG=-O0 >/dev/null
  echo "[test] building the tests and the fuzz targets with clang"
  cmake --build "$clang_build" -j "$jobs" --target city_tests city_fuzz
  took "the clang build of the tests and fuzz targets"
  run_whole "$clang_build"
  took "the clang test executables whole"
  # shellcheck source=scripts/fuzz_seeds.sh
  . "$root/scripts/fuzz_seeds.sh"
  for target in "$clang_build"/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name="$(basename "$target")"
    # shellcheck disable=SC2046
    if ! out="$("$target" -runs=0 $(seeds_of "$root" "$name") 2>&1)"; then
      printf '%s\n' "$out" | tail -n 40
      echo "[test] FAILED: $name on its seeds"
      exit 1
    fi
  done
  took "the fuzz targets over their seeds"
fi
# The plain Release build with warnings as errors: GCC reports some (a use after free) only at -O3.
if [ "${CITY_TEST_RELEASE:-1}" != "0" ]; then
  release_build="$root/build/release-werror"
  cmake -S "$root" -B "$release_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCITY_WERROR=ON -DCITY_TESTS=OFF >/dev/null
  cmake --build "$release_build" -j "$jobs"
  took "the Release build with warnings as errors"
fi
echo "[test] all passed"
