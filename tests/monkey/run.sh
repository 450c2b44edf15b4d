#!/usr/bin/env bash
# The random-input test of the real window: starts tessary in its own Xvfb and drives it
# with random xdotool input for MINUTES minutes (presses, drags and releases on the grid
# with every button, clicks on the tool buttons, palettes, image buttons, menus and every
# dialog that opens, Ctrl+Z/X/C/V, Del, Escape, Return). It fails on a crash, a sanitizer
# report, or a window that does not answer for 5 s (with a sample of its threads' stacks,
# taken by gdb while it is silent), and prints its seed so a failure
# replays:
#   tests/monkey/run.sh BUILD_FOLDER [MINUTES] [SEED]
# Everything the program could write stays inside a temporary HOME: the XDG folders are
# there, the desktop's opener and association tools are stand-ins that only log, and when
# run as root the program runs as nobody, so a file dialog that wanders off can write
# nowhere that matters.
set -uo pipefail
build_arg=${1:?build folder}
build=$(cd "$build_arg" && pwd)
minutes=${2:-1}
seed=${3:-$(( $(date +%s%N) % 1000000 ))}
tessary=$build/tessary
xping=$build/tests/xping
[ -x "$tessary" ] && [ -x "$xping" ] || { echo "monkey: build $tessary and $xping first"; exit 2; }

# The helpers built with the sanitizers beside the program report no leaks of their own.
export ASAN_OPTIONS=detect_leaks=0
echo "monkey: seed $seed, $minutes minute(s) (replay: tests/monkey/run.sh $build_arg $minutes $seed)"
RANDOM=$seed

work=$(mktemp -d /tmp/tessary-monkey.XXXXXX)
chmod 755 "$work"
home=$work/home
mkdir -p "$home/.config" "$home/.local/share" "$home/.cache" "$home/run" "$work/shims" "$work/log"
chmod 700 "$home/run"
pid=
xvfb_pid=
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Stand-ins for whatever would open a browser or touch the desktop's file associations.
for tool in xdg-open xdg-mime xdg-settings xdg-desktop-menu xdg-icon-resource gio kde-open5 \
            gnome-open sensible-browser x-www-browser www-browser firefox chromium \
            update-desktop-database update-mime-database; do
  printf '#!/bin/sh\necho "%s $*" >> "%s/log/desktop.log"\n' "$tool" "$work" >"$work/shims/$tool"
  chmod 755 "$work/shims/$tool"
done

run_as=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody:nogroup "$home" "$work/log"
  run_as=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
fi

display=:$((500 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

start_tessary() {
  (cd "$home" && exec env -i DISPLAY="$display" HOME="$home" USER=monkey LANG=C.UTF-8 \
      PATH="$work/shims:/usr/bin:/bin" BROWSER=true QT_QPA_PLATFORM=xcb \
      XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
      XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/run" \
      XDG_DATA_DIRS=/usr/share XDG_CONFIG_DIRS=/etc/xdg TESSARY_TEMP_DIR="$home/temp" \
      ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:log_path=$work/log/sanitizer" \
      UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$work/log/sanitizer" \
      "${run_as[@]}" "$tessary" >>"$work/log/tessary.out" 2>&1) &
  pid=$!
  # The program is the child of the subshell; follow the program itself.
  for _ in $(seq 50); do
    child=$(pgrep -P "$pid" -n 2>/dev/null) && [ -n "$child" ] && break
    sleep 0.1
  done
  [ -n "${child:-}" ] && pid=$child
}

failures=0
fail() {
  echo "monkey: FAIL after $steps steps: $*"
  for f in "$work"/log/sanitizer* "$work/log/tessary.out"; do
    [ -s "$f" ] && { echo "--- $(basename "$f")"; tail -n 60 "$f"; }
  done
  echo "monkey: replay with tests/monkey/run.sh $build_arg $minutes $seed"
  exit 1
}

# The program ended: by the user's choice (File > Exit, the notice's Close) it starts
# again; by a signal or a sanitizer's report it is a failure.
check_alive() {
  kill -0 "$pid" 2>/dev/null && return 0
  wait "$pid" 2>/dev/null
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
  echo "monkey: the program's threads while it did not answer:"
  timeout 60 gdb -p "$pid" -batch -ex "thread apply all bt 40" 2>/dev/null |
    grep -E '^(Thread|#)' | head -n 200
}

pick() { local n=$#; local i=$((RANDOM % n + 1)); echo "${!i}"; }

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
  case $((RANDOM % 12)) in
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
  esac
done
check_alive
kill "$pid" 2>/dev/null
sleep 0.5
compgen -G "$work/log/sanitizer*" >/dev/null && fail "sanitizer report"
echo "monkey: passed, $steps steps, $pings answers within 5 s, $restarts restarts"
echo "monkey: windows on top: $(printf '%s, ' "${!seen[@]}")"
[ -s "$work/log/desktop.log" ] && echo "monkey: desktop stand-ins were asked: $(sort -u "$work/log/desktop.log" | head -5 | tr '\n' ';')"
exit 0
