#!/usr/bin/env bash
# The random-input test of the real window: starts tessary in its own Xvfb and drives it
# with random xdotool input for MINUTES minutes (presses, drags and releases on the grid
# with every button, clicks on the tool buttons, palettes, image buttons, menus and every
# dialog that opens, Ctrl+Z/X/C/V, Del, Escape, Return), and now and then a purposeful
# step that opens one of the scratch home's pictures, saves under a name of each kind or
# takes the text tool, so that every window of the program is reached. It fails on a crash,
# a sanitizer report, or a window that does not answer for 5 s (with a sample of its
# threads' stacks, taken by gdb while it is silent), and a run of ten minutes or more also
# fails when it never reached one of the windows it must reach. It prints its seed so a
# failure replays:
#   tests/monkey/run.sh BUILD_FOLDER [MINUTES] [SEED]
# MONKEY_LANG sets the program's language (C.UTF-8 shows the design's Chinese texts,
# en_US.UTF-8 English); without it an even seed runs in Chinese and an odd one in English.
# MONKEY_LOGS names the folder that keeps a failed run's logs (default
# BUILD_FOLDER/monkey-logs/seed-SEED).
#
# The program runs inside a bubblewrap sandbox: the whole file system read-only, no
# network, and only its scratch home, its temporary folder and the log folder writable, so
# whatever a dialog is told to do (delete, rename, save anywhere) changes nothing outside
# them. Before the run, the same sandbox is told to delete and write a canary file outside
# them; the run fails unless the canary is unchanged, then and at the end.
set -uo pipefail
build_arg=${1:?build folder}
build=$(cd "$build_arg" && pwd)
minutes=${2:-1}
seed=${3:-$(( $(date +%s%N) % 1000000 ))}
tessary=$build/tessary
tessary_cli=$build/tessary-cli
xping=$build/tests/xping
[ -x "$tessary" ] && [ -x "$tessary_cli" ] && [ -x "$xping" ] ||
  { echo "monkey: build $tessary, $tessary_cli and $xping first"; exit 2; }
command -v bwrap >/dev/null || { echo "monkey: bubblewrap (bwrap) is needed: scripts/setup.sh test"; exit 2; }

if [ -n "${MONKEY_LANG:-}" ]; then
  lang=$MONKEY_LANG
elif [ $((seed % 2)) -eq 0 ]; then
  lang=C.UTF-8
else
  lang=en_US.UTF-8
fi
logs=${MONKEY_LOGS:-$build/monkey-logs/seed-$seed}

# The helpers built with the sanitizers beside the program report no leaks of their own.
export ASAN_OPTIONS=detect_leaks=0
echo "monkey: seed $seed, $minutes minute(s), LANG=$lang (replay: MONKEY_LANG=$lang tests/monkey/run.sh $build_arg $minutes $seed)"
RANDOM=$seed

work=$(mktemp -d /tmp/tessary-monkey.XXXXXX)
chmod 755 "$work"
home=$work/home
mkdir -p "$home/.config" "$home/.local/share" "$home/.cache" "$home/run" "$home/pictures" \
  "$work/tmp" "$work/shims" "$work/log"
chmod 700 "$home/run"
pid=
runner=
xvfb_pid=
keep_logs=0
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  if [ "$keep_logs" = 1 ]; then
    mkdir -p "$logs" && cp -r "$work/log/." "$logs/" 2>/dev/null
    echo "monkey: the run's logs are kept in $logs"
  fi
  rm -rf "$work"
  [ -n "${canary:-}" ] && rm -f "$canary"
}
trap cleanup EXIT

# Stand-ins for whatever would open a browser or touch the desktop's file associations.
for tool in xdg-open xdg-mime xdg-settings xdg-desktop-menu xdg-icon-resource gio kde-open5 \
            gnome-open sensible-browser x-www-browser www-browser firefox chromium \
            update-desktop-database update-mime-database; do
  printf '#!/bin/sh\necho "%s $*" >> "%s/log/desktop.log"\n' "$tool" "$work" >"$work/shims/$tool"
  chmod 755 "$work/shims/$tool"
done

# Pictures of several kinds and sizes in the scratch home, for Open and the import window:
# a photo larger than the window, a wide picture, an icon of several sizes, a cursor of
# each kind and an animated cursor.
pictures=$home/pictures
make_pictures() {
  convert -size 1600x1200 gradient:navy-orange -swirl 200 -attenuate 0.4 +noise Gaussian \
    "$pictures/photo.jpg" &&
    convert -size 640x120 plasma:red-blue "$pictures/banner.png" &&
    convert -size 48x48 xc:none -fill gold -draw 'circle 24,24 24,4' "$pictures/coin.png" &&
    "$tessary_cli" convert "$pictures/photo.jpg" "$pictures/several.ico" --sizes 16,32,48,256 &&
    "$tessary_cli" convert "$pictures/coin.png" "$pictures/pointer.cur" --fit aspect --hotspot 3,4 &&
    "$tessary_cli" convert "$pictures/coin.png" "$pictures/bw.cur" --fit aspect --bits 1 &&
    "$tessary_cli" ani "$pictures/spin.ani" --interval 100 "$pictures/pointer.cur" "$pictures/bw.cur"
} >"$work/log/pictures.log" 2>&1
make_pictures || { echo "monkey: could not make the scratch pictures:"; cat "$work/log/pictures.log"; exit 2; }
fixtures=("$pictures"/*)

# The canary: a file outside everything the sandbox may write.
canary=$build/monkey-canary.$$
echo "canary $seed" >"$canary"
canary_sum=$(sha256sum "$canary")

display_number=$((500 + RANDOM % 400))
display=:$display_number
socket=/tmp/.X11-unix/X$display_number

# The sandbox: everything read-only, a scratch /tmp, the home and the logs writable, the X
# server's socket bound in, no network, no capabilities even when run as root.
sandbox=(bwrap --ro-bind / / --dev /dev --proc /proc --bind "$work/tmp" /tmp
         --bind "$home" "$home" --bind "$work/log" "$work/log"
         --ro-bind "$socket" "$socket" --unshare-net --die-with-parent --cap-drop ALL --)

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/log/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
[ -S "$socket" ] || { echo "monkey: Xvfb made no socket $socket"; exit 2; }

"${sandbox[@]}" true 2>"$work/log/bwrap.log" ||
  { echo "monkey: bubblewrap cannot make its sandbox here: $(cat "$work/log/bwrap.log")"; exit 2; }
"${sandbox[@]}" sh -c 'rm -f "$1"; echo changed >>"$1"; touch "$1.new"' sh "$canary" >/dev/null 2>&1
if [ "$(sha256sum "$canary")" != "$canary_sum" ] || [ -e "$canary.new" ]; then
  echo "monkey: FAIL: the sandbox let a command change $canary"
  rm -f "$canary.new"
  exit 1
fi

start_tessary() {
  (cd "$home" && exec env -i DISPLAY="$display" HOME="$home" USER=monkey LANG="$lang" \
      PATH="$work/shims:/usr/bin:/bin" BROWSER=true QT_QPA_PLATFORM=xcb \
      XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
      XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/run" \
      XDG_DATA_DIRS=/usr/share XDG_CONFIG_DIRS=/etc/xdg TESSARY_TEMP_DIR="$home/temp" \
      ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:log_path=$work/log/sanitizer" \
      UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$work/log/sanitizer" \
      "${sandbox[@]}" "$tessary" >>"$work/log/tessary.out" 2>&1) &
  runner=$!
  pid=$runner
  # bwrap runs the program as its child; follow the program itself (this run's, not another
  # run's beside it), and wait for bwrap, which ends with the program's status.
  child=
  for _ in $(seq 50); do
    child=$(pgrep -P "$runner" -n 2>/dev/null) && [ -n "$child" ] && break
    sleep 0.1
  done
  [ -n "$child" ] && pid=$child
}

# Every window the run saw, with its name, for a failed run's logs.
list_windows() {
  for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
    echo "$w $(xdotool getwindowname "$w" 2>/dev/null)"
  done
}

fail() {
  echo "monkey: FAIL after $steps steps: $*"
  keep_logs=1
  list_windows >"$work/log/windows.txt"
  for f in "$work"/log/sanitizer* "$work/log/tessary.out"; do
    [ -s "$f" ] && { echo "--- $(basename "$f") (last lines)"; tail -n 30 "$f"; }
  done
  echo "monkey: replay with MONKEY_LANG=$lang tests/monkey/run.sh $build_arg $minutes $seed"
  exit 1
}

# The program ended: by the user's choice (File > Exit, the notice's Close) it starts
# again; by a signal or a sanitizer's report it is a failure.
check_alive() {
  kill -0 "$pid" 2>/dev/null && return 0
  # bwrap ends right after the program; should it not, it is ended, never waited on forever.
  for _ in $(seq 50); do kill -0 "$runner" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$runner" 2>/dev/null
  wait "$runner" 2>/dev/null
  local status=$?
  if compgen -G "$work/log/sanitizer*" >/dev/null; then fail "sanitizer report"; fi
  if grep -qE "runtime error:|AddressSanitizer|Segmentation fault|Aborted" "$work/log/tessary.out"; then
    fail "crash or sanitizer report (exit status $status)"
  fi
  if [ "$status" -ge 128 ]; then fail "ended by signal $((status - 128))"; fi
  restarts=$((restarts + 1))
  main=
  start_tessary
  sleep 1
  return 1
}

# What the program's threads are doing while its window is silent, for the failure report.
sample_stacks() {
  command -v gdb >/dev/null || return 0
  echo "monkey: the program's threads while it did not answer (all of it in $logs/stacks.txt):"
  timeout 60 gdb -p "$pid" -batch -ex "thread apply all bt 40" >"$work/log/stacks.txt" 2>&1
  grep -E '^(Thread|#)' "$work/log/stacks.txt" | head -n 60
}

pick() { local n=$#; local i=$((RANDOM % n + 1)); echo "${!i}"; }

# The windows every long run must reach, by their titles (the same in both languages but
# for Qt's font dialog).
required=("Save As Options" "Set Cursor Hotspots" "Color or B-W?" "Draw Text"
          "Select Font|选择字体" "Click and Drag to Select area to import.")

# Waits up to 3 s for a window of the program on top that is none of the given ones, and
# gives it.
new_top() {
  local now
  for _ in $(seq 30); do
    now=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | tail -n1)
    if [ -n "$now" ] && [[ " $* " != *" $now "* ]]; then
      echo "$now"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# The file dialog that a key on the main window opens, past the question whether to save
# the image first (answered No), whose title QUESTION is given.
file_dialog_after() {
  local w
  w=$(new_top "$1") || return 1
  if [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$2" ]; then
    xdotool windowfocus --sync "$w" key alt+n 2>/dev/null
    w=$(new_top "$1" "$w") || return 1
  fi
  echo "$w"
}

# Notes the name of the window on top as reached.
note_top() {
  local w
  w=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | tail -n1)
  [ -n "$w" ] && seen["$(xdotool getwindowname "$w" 2>/dev/null || echo '?')"]=1
}

# A purposeful step from the main window: open a picture of the home, save under a name of
# each kind, or take the text tool and click the grid. Whatever it opens is then left to
# the random input.
purposeful_step() {
  [ -n "$main" ] || return 0
  eval "$(xdotool getwindowgeometry --shell "$main" 2>/dev/null)" || return 0
  local dialog
  case $((RANDOM % 3)) in
  0) # Open one of the pictures
    xdotool windowfocus --sync "$main" key ctrl+o 2>/dev/null
    dialog=$(file_dialog_after "$main" "Save As") || return 0
    note_top
    picture=$(pick "${fixtures[@]}")
    debug "open $picture in $dialog ($(xdotool getwindowname "$dialog"))"
    xdotool windowfocus --sync "$dialog" type --delay 5 "$picture" 2>/dev/null
    xdotool windowfocus --sync "$dialog" key Return 2>/dev/null ;;
  1) # Save As under a name of each kind
    xdotool windowfocus --sync "$main" key ctrl+shift+s 2>/dev/null
    dialog=$(file_dialog_after "$main" "File Not Saved") || return 0
    note_top
    debug "save as in $dialog ($(xdotool getwindowname "$dialog"))"
    xdotool windowfocus --sync "$dialog" type --delay 5 "$home/saved-$steps.$(pick ico ico cur cur bmp)" 2>/dev/null
    xdotool windowfocus --sync "$dialog" key Return 2>/dev/null ;;
  2) # The text tool (the last of the tool buttons) on the grid
    xdotool mousemove "$((X + text_tool_x))" "$((Y + text_tool_y))" click 1 \
      mousemove "$((X + grid_x + RANDOM % 300))" "$((Y + grid_y + RANDOM % 300))" click 1 ;;
  esac
  sleep 0.5
  note_top
  debug "then on top: $(xdotool getwindowname "$(xdotool search --onlyvisible --pid "$pid" | tail -n1)")"
}

# MONKEY_DEBUG=1 tells each purposeful step.
debug() { [ -z "${MONKEY_DEBUG:-}" ] || echo "monkey: step $steps: $*"; }

# Where the text tool's button and the grid sit in the main window, from its top left
# (below the menu bar).
text_tool_x=14 text_tool_y=198
grid_x=75 grid_y=78

keys=(ctrl+z ctrl+x ctrl+c ctrl+v Delete Escape Return Return Tab space Up Down Left Right
      alt+f alt+e ctrl+a a 1 BackSpace)
steps=0 restarts=0 pings=0 main=
declare -A seen named
start_tessary
sleep 2
end=$(( $(date +%s) + minutes * 60 ))
while [ "$(date +%s)" -lt "$end" ]; do
  steps=$((steps + 1))
  check_alive || continue
  # The program's visible window on top (newest last: a popup menu or a dialog).
  top=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | tail -n1)
  [ -n "$top" ] || { sleep 0.2; continue; }
  geometry=$(xdotool getwindowgeometry --shell "$top" 2>/dev/null) || continue
  eval "$geometry"
  if [ -z "${named[$top]:-}" ]; then
    named[$top]=$(xdotool getwindowname "$top" 2>/dev/null || echo '?')
    seen[${named[$top]}]=1
  fi
  [ -n "$main" ] && xwininfo -id "$main" >/dev/null 2>&1 || main=""
  [ -n "$main" ] || main=$(xdotool search --onlyvisible --pid "$pid" --name ' - Tessary Version' 2>/dev/null | head -n1)
  # The program has one event loop: when its main window (or, before that, the start-up
  # notice) answers within 5 s, every window of it does.
  asked=${main:-$top}
  pings=$((pings + 1))
  "$xping" "$asked" 5000
  case $? in
  0) ;;
  2) main=""; continue ;; # closed meanwhile
  *)
    check_alive || continue
    xwininfo -id "$asked" >/dev/null 2>&1 || continue
    sample_stacks
    fail "window $asked ($(xdotool getwindowname "$asked" 2>/dev/null)) did not answer for 5 s" ;;
  esac
  : "${WIDTH:=1}" "${HEIGHT:=1}"
  x=$((X + RANDOM % WIDTH)) y=$((Y + RANDOM % HEIGHT))
  case $((RANDOM % 14)) in
  0 | 1 | 2) # a click with any button
    xdotool mousemove "$x" "$y" click "$(pick 1 1 1 2 3)" ;;
  3 | 4) # a press, a drag and a release, with any button
    b=$(pick 1 1 2 3)
    xdotool mousemove "$x" "$y" mousedown "$b"
    for _ in 1 2 3; do
      xdotool mousemove "$((X + RANDOM % WIDTH))" "$((Y + RANDOM % HEIGHT))"
    done
    xdotool mouseup "$b" ;;
  5 | 10 | 11) # a menu of the main window: its bar is the top of the window
    if [ -n "$main" ] && eval "$(xdotool getwindowgeometry --shell "$main" 2>/dev/null)"; then
      xdotool mousemove "$((X + 5 + RANDOM % 360))" "$((Y + 4 + RANDOM % 16))" click 1
    fi ;;
  6 | 7 | 8) # a key, to the window on top
    xdotool windowfocus "$top" key "$(pick "${keys[@]}")" 2>/dev/null ;;
  9) # a double click
    xdotool mousemove "$x" "$y" click --repeat 2 1 ;;
  12 | 13) # a purposeful step from the main window; from a dialog, back towards it
    if [ "$top" = "$main" ]; then
      purposeful_step
    elif [ "${named[$top]:-}" = "Draw Text" ] && [ $((RANDOM % 2)) -eq 0 ]; then
      # its "Change Font" button, at the dialog's top right
      xdotool mousemove "$((X + 190))" "$((Y + 15))" click 1
      sleep 0.5
      note_top
    else
      xdotool windowfocus "$top" key Escape 2>/dev/null
    fi ;;
  esac
done
check_alive
kill "$pid" 2>/dev/null
sleep 0.5
compgen -G "$work/log/sanitizer*" >/dev/null && fail "sanitizer report"
[ "$(sha256sum "$canary")" = "$canary_sum" ] || fail "$canary changed"

reached=() missed=()
for want in "${required[@]}"; do
  found=
  IFS='|' read -ra titles <<<"$want"
  for title in "${titles[@]}"; do
    [ -n "${seen[$title]:-}" ] && found=1
  done
  if [ -n "$found" ]; then reached+=("${want%%|*}"); else missed+=("${want%%|*}"); fi
done
echo "monkey: windows on top: $(printf '%s, ' "${!seen[@]}")"
[ "${#reached[@]}" -gt 0 ] && echo "monkey: windows it must reach, reached: $(printf '"%s" ' "${reached[@]}")"
[ "${#missed[@]}" -gt 0 ] && echo "monkey: windows it must reach, missed: $(printf '"%s" ' "${missed[@]}")"
[ -s "$work/log/desktop.log" ] && echo "monkey: desktop stand-ins were asked: $(sort -u "$work/log/desktop.log" | head -5 | tr '\n' ';')"
if [ "$minutes" -ge 10 ] && [ "${#missed[@]}" -gt 0 ]; then
  fail "a run of $minutes minutes never reached $(printf '"%s" ' "${missed[@]}")"
fi
echo "monkey: passed, $steps steps, $pings answers within 5 s, $restarts restarts"
exit 0
