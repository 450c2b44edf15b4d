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
echo "== bench_ani's frame switch under X (its own Xvfb)"
xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb \
  "$build/bench/bench_ani" --benchmark_filter=Switch --benchmark_counters_tabular=true
echo "== bench_ani_builder_window under X (its own Xvfb): the icon theme is only there"
xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb \
  "$build/bench/bench_ani_builder_window" --benchmark_counters_tabular=true
for script in "$(dirname "$0")"/../bench/*.sh; do
  echo "== $(basename "$script")"
  "$script" "$build"
done
