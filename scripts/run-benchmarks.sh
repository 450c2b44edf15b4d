#!/usr/bin/env bash
# Runs every benchmark headless and prints its figures, then the whole-process scripts
# bench/*.sh (hyperfine, paired with their peers).
set -euo pipefail
build=${1:-build}
export QT_QPA_PLATFORM=offscreen
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_counters_tabular=true
done
for script in "$(dirname "$0")"/../bench/*.sh; do
  echo "== $(basename "$script")"
  "$script" "$build"
done
