#!/usr/bin/env bash
# Formats the project's C++ sources with its .clang-format; with --check, only lists the files that
# differ and fails when there are any.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
mapfile -t files < <(git ls-files -- '*.h' '*.cpp')
if [ "${1:-}" = "--check" ]; then
  differ=0
  for f in "${files[@]}"; do
    if ! clang-format --style=file "$f" | cmp -s - "$f"; then
      echo "[format] differs: $f"
      differ=1
    fi
  done
  if [ "$differ" -ne 0 ]; then
    echo "[format] run: bash scripts/format.sh"
  fi
  exit "$differ"
fi
clang-format --style=file -i "${files[@]}"
