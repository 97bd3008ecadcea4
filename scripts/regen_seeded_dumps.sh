#!/usr/bin/env bash
# Writes tests/app/expected/SeededRunDumps.json again from a seeded run of the shipped city (the
# test SeededRunTest compares every run with it). Run it when a change of behaviour is meant, look
# at the diff of the file, and commit the file with the change.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/debug"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
jobs="${CITY_JOBS:-$(nproc 2>/dev/null || echo 2)}"
# The same build as the test script's, so the file is written by what checks it.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCITY_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$jobs" --target app_tests
mkdir -p "$root/tests/app/expected"
CITY_WRITE_EXPECTED=1 "$build/tests/app_tests" --gtest_filter='SeededRunTest.*'
git -C "$root" diff --stat -- tests/app/expected/SeededRunDumps.json || true
