#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/, clang-14, libFuzzer + ASan + UBSan) into build-fuzz/ and
# runs each one for FUZZ_RUNS executions (default 2 million) from the seed corpus that
# make_seeds writes. Findings are left in build-fuzz/findings/<target>/.
#   scripts/fuzz.sh                 every target
#   scripts/fuzz.sh fuzz_decode_icon  one target
#   FUZZ_SECONDS=300 scripts/fuzz.sh  each target for at most five minutes
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-fuzz
runs=${FUZZ_RUNS:-2000000}
# FUZZ_SECONDS=N stops each target after N seconds, whichever of the two comes first.
seconds=${FUZZ_SECONDS:-0}
jobs=${JOBS:-2}

cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs"

seeds="$build/seeds/icons"
rm -rf "$seeds"
QT_QPA_PLATFORM=offscreen "$build/make_seeds" "$seeds"
rm -rf "$build/seeds/pictures"
QT_QPA_PLATFORM=offscreen "$build/make_picture_seeds" "$build/seeds/pictures"
rm -rf "$build/seeds/programs"
QT_QPA_PLATFORM=offscreen "$build/make_program_seeds" "$build/seeds/programs"

if (($#)); then targets=("$@"); else
  targets=()
  for t in "$build"/fuzz_*; do [ -f "$t" ] && [ -x "$t" ] && targets+=("$(basename "$t")"); done
fi

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
status=0
for name in "${targets[@]}"; do
  corpus="$build/corpus/$name"
  findings="$build/findings/$name"
  mkdir -p "$corpus" "$findings"
  echo "== $name: $runs runs"
  # Every target starts from every seed folder; the corpus folder keeps what it learns.
  # Inputs up to 1 MB, so that hostile structures (long text chunks, many shared entries,
  # large resource directories) fit; memory capped at 2 GB in all and for one allocation.
  if ! "$build/$name" -runs="$runs" -max_total_time="$seconds" -timeout=10 -max_len=1048576 -rss_limit_mb=2048 \
      -malloc_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$findings/" "$corpus" "$build"/seeds/*; then
    echo "== $name: FINDING, see $findings" >&2
    status=1
  fi
done
exit $status
