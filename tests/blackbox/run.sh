#!/usr/bin/env bash
# Black-box test of the real program: start it in the X server named by $DISPLAY with a
# small picture on the command line, dismiss the notice with xdotool, take a screenshot of
# the window and check the enlarged view's grid, a loaded cell, an empty cell and the
# frame around the actual-size view; then draw a stroke and check it on a second
# screenshot. On failure the screenshots and the program's output are kept in
# $TESSARY_BINARY_DIR/blackbox so that the red run can be looked at.
set -euo pipefail
tessary=$1
convert=/usr/bin/convert # Debian's ImageMagick
[ -n "${DISPLAY:-}" ] || { echo "blackbox: needs an X server (DISPLAY)"; exit 1; }

work=$(mktemp -d)
keep=${TESSARY_BINARY_DIR:+$TESSARY_BINARY_DIR/blackbox}
[ -z "$keep" ] || rm -rf "$keep"
pid=
cleanup() {
  local status=$?
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  if [ "$status" -ne 0 ] && [ -n "$keep" ]; then
    mkdir -p "$keep"
    cp "$work"/*.png "$work/out.log" "$keep"/ 2>/dev/null || true
    echo "blackbox: screenshots and the program's output kept in $keep"
  fi
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_CONFIG_HOME=$work/config TESSARY_TEMP_DIR=$work/temp
# The notice and the window keep their source texts in the C locale.
export LANG=C.UTF-8
unset LC_ALL LC_MESSAGES

# A 2 x 2 bitmap, bottom row first: blue, green / red, white (top row).
bmp=$work/tiny.bmp
{
  printf 'BM\x46\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00'
  printf '\x28\x00\x00\x00\x02\x00\x00\x00\x02\x00\x00\x00\x01\x00\x18\x00'
  printf '\x00\x00\x00\x00\x10\x00\x00\x00\x13\x0b\x00\x00\x13\x0b\x00\x00'
  printf '\x00\x00\x00\x00\x00\x00\x00\x00'
  printf '\xff\x00\x00\x00\xff\x00\x00\x00' # bottom row: blue, green, padding
  printf '\x00\x00\xff\xff\xff\xff\x00\x00' # top row: red, white, padding
} >"$bmp"

"$tessary" "$bmp" >"$work/out.log" 2>&1 &
pid=$!

# The notice is the program's first window; there is no window manager, so give it the
# keyboard focus ourselves before pressing Return.
notice=$(timeout 20 xdotool search --sync --onlyvisible --name '^软件支持$' | tail -n1)
xdotool windowfocus --sync "$notice"
xdotool key Return
win=$(timeout 20 xdotool search --sync --onlyvisible --name ' - Tessary Version 1.1$' | head -n1)
sleep 1
shot=$work/1-loaded.png
xwd -id "$win" -silent | "$convert" xwd:- "$shot"

pixel() { # x y -> "r,g,b"
  "$convert" "$shot" -format '%[fx:int(255*p{'"$1,$2"'}.r+.5)],%[fx:int(255*p{'"$1,$2"'}.g+.5)],%[fx:int(255*p{'"$1,$2"'}.b+.5)]' info:
}

# The menu bar's height is the desktop's choice: find the view's top grid line below it.
top=
for y in $(seq 40 140); do
  if [ "$(pixel 69 "$y")" = "64,64,0" ] && [ "$(pixel 79 "$y")" = "64,64,0" ] &&
     [ "$(pixel 74 "$y")" = "64,64,0" ] && [ "$(pixel 74 $((y + 5)))" != "64,64,0" ]; then
    top=$y; break
  fi
done
[ -n "$top" ] || { echo "blackbox: no grid found in $shot"; exit 1; }
bar=$((top - 57))

fail=0
check() { # what x y expected
  local got; got=$(pixel "$2" "$3")
  if [ "$got" != "$4" ]; then echo "FAIL $1 at ($2,$3): got $got, expected $4"; fail=1; else echo "ok   $1"; fi
}
check "grid line, column 0"        69  $((top + 150)) "64,64,0"
check "grid line, row 320"         250 $((top + 320)) "64,64,0"
check "grid line, column 160"      229 $((top + 33))  "64,64,0"
check "loaded cell (0,0) red"      74  $((top + 5))   "255,0,0"
check "loaded cell (1,0) white"    84  $((top + 5))   "255,255,255"
check "loaded cell (0,1) blue"     74  $((top + 15))  "0,0,255"
check "loaded cell (1,1) green"    84  $((top + 15))  "0,255,0"
check "empty cell (30,30)"         374 $((top + 305)) "197,197,197"
check "frame around picReal"       210 $((bar + 5))   "0,0,0"
check "frame around picReal"       243 $((bar + 38))  "0,0,0"
check "picReal pixel (0,0)"        211 $((bar + 6))   "255,0,0"
check "picReal pixel (5,5)"        216 $((bar + 11))  "197,197,197"

# A stroke with the left button pressed in cell (4,5) and moved across cells (5,5) to
# (8,5), then onto the grid line at x 100: the press paints its own cell and every move
# inside a cell paints that cell in the left colour, red, in the enlarged view and in the
# actual-size view; the move onto the grid line paints neither cell (9,5) nor cell (10,5).
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove --sync $((X + 69 + 45)) $((Y + top + 55))
xdotool mousedown 1
for cx in 55 65 75 85 100; do
  xdotool mousemove --sync $((X + 69 + cx)) $((Y + top + 55))
done
xdotool mouseup 1
sleep 0.5
shot=$work/2-stroke.png
xwd -id "$win" -silent | "$convert" xwd:- "$shot"
check "pressed cell (4,5)"         $((69 + 45)) $((top + 55)) "255,0,0"
check "stroke cell (5,5)"          $((69 + 55)) $((top + 55)) "255,0,0"
check "stroke cell (8,5)"          $((69 + 85)) $((top + 57)) "255,0,0"
check "beyond the stroke (9,5)"    $((69 + 95)) $((top + 55)) "197,197,197"
check "grid line x 100 unpainted"  $((69 + 100)) $((top + 55)) "64,64,0"
check "right of the grid-line move (10,5)" $((69 + 105)) $((top + 55)) "197,197,197"
check "grid line inside the stroke" $((69 + 70)) $((top + 55)) "64,64,0"
check "picReal pixel (7,5)"        $((211 + 7)) $((bar + 6 + 5)) "255,0,0"
exit $fail
