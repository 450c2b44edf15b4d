#!/usr/bin/env bash
# Installs the build under a prefix (`make install`) and keeps the list of what it put
# there for scripts/uninstall.sh. CMake's own install_manifest.txt is not that list:
# `make package` installs through it too, into the package's /usr.
#   scripts/install.sh BUILD_DIR PREFIX
set -euo pipefail
build=$1 prefix=$2
cmake --install "$build" --prefix "$prefix"
cp "$build/install_manifest.txt" "$build/installed-files.txt"
update-desktop-database -q "$prefix/share/applications" 2>/dev/null || true
