#!/usr/bin/env bash
# Linux pointers from Windows cursors, whole processes timed by hyperfine in one paired run
# with X.Org's own xcursorgen making the same Xcursor files from PNG frames already cut
# to size (the last step of the usual converter chains):
#   1. a 300-frame animated cursor (a realistic long animation; 4,095 frames would make a
#      270 MB file, which is refused) to one Xcursor file at five sizes;
#   2. a whole fifteen-role pointer theme from .cur files, every alias linked.
#   bench/xcursor.sh BUILD_FOLDER
# Report the ratios: the machine is shared and absolute times mean little.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
cli=$build/tessary-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sizes=(24 32 48 64 96)

# Three colour cursors of their own, each a frame 100 times.
for i in 0 1 2; do
  convert -size 32x32 "xc:rgb($((80 * i)),120,$((200 - 60 * i)))" -fill black \
    -draw "rectangle $((4 * i)),2 $((4 * i + 9)),20" "$work/f$i.png"
  "$cli" convert "$work/f$i.png" "$work/f$i.cur" --hotspot "$((10 * i)),$((5 * i))"
  for s in "${sizes[@]}"; do
    convert "$work/f$i.png" -filter point -resize "${s}x${s}" "$work/f$i-$s.png"
  done
done
frames=()
for n in $(seq 0 299); do frames+=("$work/f$((n % 3)).cur"); done
"$cli" ani "$work/big.ani" --interval 50 "${frames[@]}"
: >"$work/big.config"
for s in "${sizes[@]}"; do
  for n in $(seq 0 299); do
    i=$((n % 3))
    echo "$s $((10 * i * s / 32)) $((5 * i * s / 32)) $work/f$i-$s.png 83" >>"$work/big.config"
  done
done

# The theme: one cursor for each role; xcursorgen makes each role's file at five sizes.
roles=(Arrow Help AppStarting Wait Crosshair IBeam NWPen No SizeNS SizeWE SizeNWSE SizeNESW
  SizeAll UpArrow Hand)
theme_args=()
: >"$work/theme.sh"
for r in "${roles[@]}"; do
  theme_args+=("$r=$work/f$((${#theme_args[@]} % 3)).cur")
  : >"$work/$r.config"
  for s in "${sizes[@]}"; do echo "$s 0 0 $work/f0-$s.png" >>"$work/$r.config"; done
  echo "xcursorgen $work/$r.config $work/xc-$r" >>"$work/theme.sh"
done

echo "== 300 frames to one Xcursor file at five sizes"
hyperfine -N --warmup 1 --runs 5 \
  "$cli xcursor $work/big.ani $work/ours.xcur" \
  "xcursorgen $work/big.config $work/theirs.xcur"
echo "== a fifteen-role theme"
hyperfine --warmup 2 --runs 10 \
  --prepare "rm -rf $work/themes" \
  "$cli theme $work/themes --name Bench ${theme_args[*]}" \
  "sh $work/theme.sh"
