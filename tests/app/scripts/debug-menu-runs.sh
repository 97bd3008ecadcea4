#!/usr/bin/env sh
# Runs the headless runner of a development build through its debug menu, as a tester would:
#   gift   two runs on one save each press "Give 1.0t"; the second raises the dumped money by
#          exactly 1e9 (the first lifts it off the starting 120 to the nearest float).
#   crash  a run gives 1e9 and then crashes on purpose; the next run finds the gift saved.
# Usage: debug-menu-runs.sh RUNNER WORKDIR gift|crash
set -eu
runner="$1"; work="$2"; what="$3"
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$work"; mkdir -p "$work"
money() { python3 -c 'import json,sys; print(repr(json.load(open(sys.argv[1]))["money"]))' "$1"; }

case "$what" in
gift)
  "$runner" --frames 90 --seed 1 --data "$work/data" --script "$here/give-one-trillion.txt" --dump-state "$work/a.json"
  "$runner" --frames 90 --seed 1 --data "$work/data" --script "$here/give-one-trillion.txt" --dump-state "$work/b.json"
  a="$(money "$work/a.json")"; b="$(money "$work/b.json")"
  echo "money after one gift: $a, after two: $b"
  python3 -c 'import sys; a, b = float(sys.argv[1]), float(sys.argv[2]); sys.exit(0 if a == 1000000128.0 and b - a == 1e9 else 1)' "$a" "$b"
  echo "raised by exactly 1e9"
  ;;
crash)
  if "$runner" --frames 200 --seed 1 --data "$work/data" --script "$here/give-then-crash.txt" 2> "$work/crash.log"; then
    echo "the crash button did not crash the runner"; exit 1
  fi
  grep -q "Crashing the process on purpose: FatalError" "$work/crash.log"
  "$runner" --frames 10 --seed 1 --data "$work/data" --dump-state "$work/after.json"
  after="$(money "$work/after.json")"
  echo "money after the crash: $after"
  python3 -c 'import sys; sys.exit(0 if float(sys.argv[1]) == 1000000128.0 else 1)' "$after"
  echo "the save survived the crash"
  ;;
*)
  echo "unknown check '$what'"; exit 2 ;;
esac
