#!/usr/bin/env bash
# A Windows icon set (256, 64, 48, 40, 32, 24, 20, 16) from one large picture, whole
# processes timed by hyperfine in one paired run with ImageMagick's
# `convert in.png -define icon:auto-resize=... out.ico`, on a 1024 x 1024 and a
# 4096 x 4096 PNG; then the classic set (48, 32, 16 at 32, 8 and 4 bits) against
# ImageMagick's at the same depths, and, ours alone, sixteen sizes up to 256 from the
# 4096 x 4096 one: the most a size list takes. The preview in the window is measured by
# bench_icon_set_preview.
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
echo "== 4096 x 4096 classic: 48 32 16 at 32, 8 and 4 bits"
hyperfine -N --warmup 1 --runs 5 \
  "$build/tessary-cli convert $work/in4096.png $work/ours-classic.ico --sizes classic" \
  "convert $work/in4096.png ( -clone 0 -resize 48x48 ) ( -clone 0 -resize 48x48 -colors 256 ) ( -clone 0 -resize 48x48 -colors 16 ) ( -clone 0 -resize 32x32 ) ( -clone 0 -resize 32x32 -colors 256 ) ( -clone 0 -resize 32x32 -colors 16 ) ( -clone 0 -resize 16x16 ) ( -clone 0 -resize 16x16 -colors 256 ) ( -clone 0 -resize 16x16 -colors 16 ) -delete 0 $work/theirs-classic.ico"
sixteen=256,224,192,160,128,112,96,80,64,56,48,40,32,24,20,16
echo "== 4096 x 4096 at sixteen sizes up to 256"
hyperfine -N --warmup 1 --runs 5 \
  "$build/tessary-cli convert $work/in4096.png $work/ours16.ico --sizes $sixteen"
