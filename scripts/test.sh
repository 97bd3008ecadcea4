#!/usr/bin/env bash
# Sets up, builds every target in Debug with sanitizers and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/format.sh" --check

build="$root/build/debug"
# ccache (when installed) shares compiled objects between checkouts of the tree.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
# CITY_JOBS caps the parallel jobs (several checkouts building side by side).
jobs="${CITY_JOBS:-$(nproc 2>/dev/null || echo 2)}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCITY_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600

# The browser build in headless Chromium, phone-sized (tests/web); it fails when Chromium is missing.
bash "$root/scripts/web.sh"
node "$root/tests/web/browser_test.mjs" "$root/build/web" "$root/build/web-test/phone.png"
