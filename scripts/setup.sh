#!/usr/bin/env bash
# Installs what one layer of work needs from Debian's packages, only what is missing, so a
# second run costs a few dpkg queries.
#   scripts/setup.sh run    build and start the program (make run, make build, make install)
#   scripts/setup.sh test   run, plus every outside referee and the real-window tools
#   scripts/setup.sh bench  test, plus hyperfine and Google Benchmark
#   scripts/setup.sh fuzz   run, plus clang and its fuzzing runtime
#   scripts/setup.sh --list LAYER   prints the layer's packages and installs nothing
set -euo pipefail
cd "$(dirname "$0")/.."

run_packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins
  libwmf-dev libwmf-bin
  # The picture codecs of the codec library (and so of tessary-cli), without Qt; Nettle for
  # the SHA-256 of theme names.
  libpng-dev libjpeg62-turbo-dev libgif-dev nettle-dev
  # The Chinese captions and the desktop's icons in the window.
  fonts-wqy-microhei adwaita-icon-theme
  # The English menus compiled at build time (lrelease), and Qt's own dialogs in the
  # user's language.
  qt6-l10n-tools qt6-translations-l10n
)
test_packages=(
  # A real X server for the window tests, and the tools that drive it and read it.
  xvfb xauth xdotool x11-utils x11-apps x11-xserver-utils xclip libx11-dev libxfixes-dev
  # Outside readers of the files we write and real programs as fixtures.
  icoutils imagemagick win32-loader nsis-common python3-gi gir1.2-gdkpixbuf-2.0
  libxcursor-dev
  # Pointer themes of others: drawn at pixel sizes other than their nominal ones (for the
  # packs), and well made (the theme checker passes them quietly).
  breeze-cursor-theme oxygencursors
  # Windows' own loader, and MinGW for the small Windows program that asks it.
  wine wine64 gcc-mingw-w64-x86-64
  # What the install test checks an installed Tessary with.
  xdg-utils desktop-file-utils libglib2.0-bin appstream file man-db
  # GNOME's own thumbnail factory, and bubblewrap: the sandbox GNOME runs thumbnailers in
  # and the random-input test runs the program in.
  gir1.2-gnomedesktop-3.0 bubblewrap
)
bench_packages=(hyperfine libbenchmark-dev)
fuzz_packages=(clang-14 libclang-rt-14-dev)

list_only=0
if [ "${1:-}" = --list ]; then
  list_only=1
  shift
fi
layer=${1:-run}
case "$layer" in
  run) packages=("${run_packages[@]}") why="to build and start Tessary" ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}")
    why="for the tests: a real X server, the outside readers (icoutils, ImageMagick, gdk-pixbuf, Wine, libXcursor, ani-cursor) and their fixtures" ;;
  bench) packages=("${run_packages[@]}" "${test_packages[@]}" "${bench_packages[@]}")
    why="for the benchmarks: the test tools, hyperfine and Google Benchmark" ;;
  fuzz) packages=("${run_packages[@]}" "${fuzz_packages[@]}") why="for fuzzing: clang with libFuzzer" ;;
  *) echo "setup: unknown layer '$layer' (run, test, bench or fuzz)" >&2; exit 2 ;;
esac
# Node.js runs the npm reader of animated cursors that the tests compare with.
if [ "$layer" = test ] || [ "$layer" = bench ]; then
  command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
fi
if ((list_only)); then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  echo "setup ($layer): installing ${#missing[@]} packages $why: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  # apt's own talk goes to a log, shown only when it fails.
  log=$(mktemp)
  if ! { "${sudo_cmd[@]}" apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq \
      --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    echo "setup ($layer): installing failed" >&2
    exit 1
  fi
  rm -f "$log"
fi

# The .ani reader from the npm registry that the tests check our files with, kept in the
# project's own folder.
if [ "$layer" = test ] || [ "$layer" = bench ]; then
  npm_deps="$PWD/.deps/npm"
  if [ ! -f "$npm_deps/node_modules/ani-cursor/package.json" ]; then
    echo "setup ($layer): installing ani-cursor from npm, the outside reader of .ani files"
    npm install --prefix "$npm_deps" --no-audit --no-fund --loglevel=error ani-cursor@0.0.5
  fi
fi
