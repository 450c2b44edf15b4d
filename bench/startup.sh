#!/usr/bin/env bash
# Start-up against the floor: the time from exec to the first window mapped, for tessary
# (its start-up notice) and for a Qt Widgets program that shows one empty window, paired
# in one hyperfine run in an X server of its own.
#   bench/startup.sh BUILD_FOLDER
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
xvfb_pid=
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data TESSARY_TEMP_DIR=$work/temp
export XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
display=:$((100 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=$display QT_QPA_PLATFORM=xcb
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

hyperfine -N --warmup 3 --runs "${RUNS:-30}" \
  -n tessary "$build/bench/first_map $build/tessary" \
  -n qt-widgets-floor "$build/bench/first_map $build/bench/qt_widgets_floor"
