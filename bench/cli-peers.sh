#!/usr/bin/env bash
# tessary-cli against its peers, whole processes timed by hyperfine in one paired run:
#   1. one 32 x 32 PNG to an .ico: tessary-cli (which loads no Qt library), icotool,
#      ImageMagick, and the floors of a program that loads Qt Core alone and one that loads
#      Qt GUI (the benchmark's own empty programs), with the ratios (wall and CPU) and the
#      peak memory of each conversion;
#   2. 1,000 PNGs to .ico files: one tessary-cli batch against 1,000 icotool runs.
#   bench/cli-peers.sh BUILD_FOLDER
# Report the ratios: the machine is shared and absolute times mean little.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
cli=$build/tessary-cli
floor=$build/bench/qt_gui_floor
core_floor=$build/bench/qt_core_floor
ratios=$(dirname "$0")/hyperfine-ratios.py
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
magick=/usr/bin/convert # Debian's ImageMagick, whatever else is on PATH

mkdir -p "$work/in" "$work/out-tessary" "$work/out-icotool"
"$magick" -size 32x32 gradient:red-blue "$work/picture.png"
for i in $(seq -w 1 1000); do cp "$work/picture.png" "$work/in/p$i.png"; done

echo "== one conversion, 32 x 32 PNG to .ico"
# Each run writes a new file, as a script converting pictures does.
hyperfine -N --warmup 5 --runs "${RUNS:-60}" --prepare "rm -f $work/t.ico $work/i.ico $work/m.ico" \
  --export-json "$work/one.json" \
  -n tessary-cli "$cli convert $work/picture.png $work/t.ico" \
  -n icotool "icotool -c -o $work/i.ico $work/picture.png" \
  -n imagemagick "$magick $work/picture.png $work/m.ico" \
  -n qt-core-floor "$core_floor" \
  -n qt-gui-floor "$floor"
"$ratios" "$work/one.json" tessary-cli icotool imagemagick qt-core-floor

echo "== peak memory of one conversion (maximum resident set, kB)"
for name in tessary-cli icotool imagemagick qt-core-floor; do
  case $name in
    tessary-cli) cmd=("$cli" convert "$work/picture.png" "$work/t.ico") ;;
    icotool) cmd=(icotool -c -o "$work/i.ico" "$work/picture.png") ;;
    imagemagick) cmd=("$magick" "$work/picture.png" "$work/m.ico") ;;
    qt-core-floor) cmd=("$core_floor") ;;
  esac
  /usr/bin/time -f "$name %M" "${cmd[@]}" 2>&1 >/dev/null | tail -1
done

echo "== 1,000 conversions"
hyperfine --warmup 1 --runs "${BATCH_RUNS:-5}" \
  --prepare "rm -f $work/out-tessary/*.ico $work/out-icotool/*.ico" \
  -n tessary-cli-batch "$cli convert $work/in/*.png $work/out-tessary" \
  -n icotool-x1000 "for f in $work/in/*.png; do icotool -c -o $work/out-icotool/\$(basename \$f .png).ico \$f; done"
