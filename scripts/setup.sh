#!/usr/bin/env bash
# Installs what Tessary needs from Debian's packages, only when something is missing,
# so a second run costs a few dpkg queries.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins
  libwmf-dev libwmf-bin
  xvfb xauth xdotool x11-utils x11-apps xclip libx11-dev libxfixes-dev
  fonts-wqy-microhei adwaita-icon-theme
  icoutils imagemagick hyperfine win32-loader nsis-common
  xdg-utils desktop-file-utils libglib2.0-bin appstream python3-gi gir1.2-gdkpixbuf-2.0
  file man-db
  clang-14 libclang-rt-14-dev libbenchmark-dev hyperfine
)
# Node.js runs the npm reader of animated cursors that the tests compare with.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The .ani reader from the npm registry that the tests check our files with, kept in the
# project's own folder.
npm_deps="$(cd "$(dirname "$0")/.." && pwd)/.deps/npm"
if [ ! -f "$npm_deps/node_modules/ani-cursor/package.json" ]; then
  echo "setup: installing ani-cursor from npm"
  npm install --prefix "$npm_deps" --no-audit --no-fund --loglevel=error ani-cursor@0.0.5
fi
