#!/usr/bin/env bash
# A Windows icon set (256, 64, 48, 40, 32, 24, 20, 16) from one large picture, whole
# processes timed by hyperfine in one paired run with ImageMagick's
# `convert in.png -define icon:auto-resize=... out.ico`, on a 1024 x 1024 and a
# 4096 x 4096 PNG; then, ours alone (ImageMagick's icon writer stops at 256), sixteen
# sizes up to 1024 from the 4096 x 4096 one: the most a size list takes.
#   bench/icon-sets.sh BUILD_FOLDER
# Report the ratios: the machine is shared and absolute times mean little.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for side in 1024 4096; do
  convert -size "${side}x${side}" plasma:fractal -seed 7 -alpha set \
    -channel A -fx "hypot(i-w/2,j-h/2) < w/2.2 ? 1 : 0" "$work/in$side.png" 2>/dev/null ||
    convert -size "${side}x${side}" gradient:orange-navy "$work/in$side.png"
  echo "== ${side} x ${side}"
  hyperfine -N --warmup 1 --runs 5 \
    "$build/tessary-cli convert $work/in$side.png $work/ours$side.ico --sizes windows" \
    "convert $work/in$side.png -define icon:auto-resize=256,64,48,40,32,24,20,16 $work/theirs$side.ico"
done
sixteen=1024,896,768,640,512,384,256,192,128,96,64,48,40,32,24,16
echo "== 4096 x 4096 at sixteen sizes up to 1024"
hyperfine -N --warmup 1 --runs 5 \
  "$build/tessary-cli convert $work/in4096.png $work/ours16.ico --sizes $sixteen"
