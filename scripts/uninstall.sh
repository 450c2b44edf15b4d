#!/usr/bin/env bash
# Removes what the last scripts/install.sh put under PREFIX (`make uninstall`), and
# nothing outside it.
#   scripts/uninstall.sh BUILD_DIR PREFIX
set -euo pipefail
build=$1
prefix=$(realpath -m "$2")
record=$build/installed-files.txt
[ -f "$record" ] || { echo "uninstall: nothing installed from $build"; exit 0; }
mapfile -t files <"$record"
for file in "${files[@]}"; do
  case "$(realpath -m "$file")" in
    "$prefix"/*) ;;
    *) echo "uninstall: the last install from $build went elsewhere ($file); give its PREFIX" >&2
       exit 1 ;;
  esac
done
rm -f -- "${files[@]}"
rmdir "$prefix/libexec/tessary" 2>/dev/null || true
update-desktop-database -q "$prefix/share/applications" 2>/dev/null || true
rm -f "$record"
