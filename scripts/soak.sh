#!/usr/bin/env bash
# A long run of the whole city under the sanitizers: the progression bot plays HOURS game hours
# (default 24) from a fresh save with incidents on, and every game hour the runner prints the live
# counts of cars, coins, crimes, fires, damaged roads, tracked and engine objects and the resident
# memory, so a leak or an ever-growing list shows. Any sanitizer report stops the run (exit code
# non-zero). At the end the first and the last hours' counts are set side by side.
#
#   bash scripts/soak.sh [HOURS] [SEED]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
hours="${1:-24}"
seed="${2:-1}"
build="$root/build/soak"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
jobs="${CITY_JOBS:-$(nproc 2>/dev/null || echo 2)}"
# Optimised, with address and undefined-behaviour checks: a day of game time in well under a day.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCITY_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$jobs" --target city-headless

data="$(mktemp -d "${TMPDIR:-/tmp}/city-soak-XXXXXX")"
log="$data/soak.log"
trap 'rm -rf "$data"' EXIT
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
start=$(date +%s)
set +e
"$build/app/city-headless" --bot --bot-hours "$hours" --seed "$seed" --data "$data" --report-every 3600 \
    >"$log" 2>&1
status=$?
set -e
grep -E "^\[Report\]|\[Bot\] (milestone|summary)|ERROR: (Address|Leak)Sanitizer|runtime error" "$log" || true
echo "[Soak] $hours game hours in $(( $(date +%s) - start )) s of real time, exit code $status"
if grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error" "$log"; then
    echo "[Soak] the sanitizers reported a fault (above)"
    exit 1
fi
# The counts of the second report (after an hour) and of the last one, side by side.
python3 - "$log" <<'PY'
import re, sys
rows = []
for line in open(sys.argv[1], encoding="utf-8", errors="replace"):
    if line.startswith("[Report]"):
        rows.append(dict((k, int(v)) for k, v in re.findall(r"([a-zA-Z]+) (-?\d+)", line.split(":", 3)[-1])))
if len(rows) < 3:
    print("[Soak] too few reports to compare")
    sys.exit(0)
first, last = rows[1], rows[-1]
peak = {k: max(r[k] for r in rows[1:]) for k in first}
for k in first:
    print("[Soak] %-13s hour 1: %8d   last: %8d   peak after hour 1: %8d" % (k, first[k], last[k], peak[k]))
PY
exit "$status"
