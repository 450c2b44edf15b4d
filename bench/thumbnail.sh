#!/usr/bin/env bash
# tessary-cli thumbnail as a file manager runs it, a whole process timed by hyperfine and
# paired in one run with icoutils' icotool writing the PNG of the same icon (win32-loader's
# own, five images from 16 to 256 pixels), with the floor of a program that loads Qt Core
# alone (tessary-cli loads no Qt library) and with the ratios, wall and CPU.
#   bench/thumbnail.sh BUILD_FOLDER
# Report the ratios: the machine is shared and absolute times mean little.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
loader=/usr/share/win32/win32-loader.exe
[ -f "$loader" ] || { echo "thumbnail: $loader is absent (scripts/setup.sh installs it)"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
wrestool -x -t 14 -o "$work/loader.ico" "$loader"
hyperfine -N --warmup 3 --runs "${RUNS:-60}" --export-json "$work/thumbnail.json" \
  -n tessary-cli "$build/tessary-cli thumbnail $work/loader.ico $work/ours.png 128" \
  -n icotool "icotool -x -w 256 -o $work/theirs.png $work/loader.ico" \
  -n qt-core-floor "$build/bench/qt_core_floor"
"$(dirname "$0")/hyperfine-ratios.py" "$work/thumbnail.json" tessary-cli icotool qt-core-floor
