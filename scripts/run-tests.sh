#!/usr/bin/env bash
# Runs every test: the whole suite headless, then the window tests and the black-box
# test once more in a real X server that this script starts and stops itself, then one
# minute of the random-input test of the real window (its own X server).
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."

# Tests never touch the user's own settings or temp icon.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"; [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true' EXIT
export XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/run" XDG_DATA_HOME="$scratch/data"
mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"

echo "== headless suite"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -LE blackbox

echo "== window tests and black-box test under Xvfb"
display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY=$display QT_QPA_PLATFORM=xcb ctest --test-dir "$build" --output-on-failure -L 'window|blackbox'

echo "== random-input test of the window, 1 minute"
tests/monkey/run.sh "$build" 1
