#!/usr/bin/env bash
# The theme checker and theme --inf on files that claim much, each run once under
# /usr/bin/time -v (CPU time and peak memory):
#   1. theme --check of a theme whose one cursor holds 65,000 one-pixel sizes (3.4 MB),
#      once with sizes 1..65000 and once with sizes 65001..130000 (none a multiple of
#      another);
#   2. theme --inf of an Install.inf whose 17 roles all name one 256-pixel .ani of 40
#      frames (10 MB), the file read and converted once.
#   bench/theme-check.sh BUILD_FOLDER
# The rule to hold: 2 s + 1 s per 10 MB of CPU, 300 MB + 40 x the file's size of memory.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
cli=$build/tessary-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

measure() {
  local label=$1
  shift
  /usr/bin/time -v "$@" >/dev/null 2>"$work/time" || true
  awk -v label="$label" '
    /User time/ { user = $NF } /System time/ { sys = $NF }
    /Maximum resident/ { rss = $NF }
    END { printf "%-44s CPU %6.2f s  peak %7.1f MB\n", label, user + sys, rss / 1024 }' \
    "$work/time"
}

for first in 1 65001; do
  theme=$work/sizes-$first
  mkdir -p "$theme/cursors"
  printf '[Icon Theme]\nName=Sizes\n' >"$theme/index.theme"
  python3 - "$theme/cursors/default" "$first" <<'EOF'
import struct, sys
path, first, n = sys.argv[1], int(sys.argv[2]), 65000
table, chunks, at = [], [], 16 + 12 * n
for i in range(n):
    table.append(struct.pack("<III", 0xFFFD0002, first + i, at))
    chunks.append(struct.pack("<10I", 36, 0xFFFD0002, first + i, 1, 1, 1, 0, 0, 0, 0xFF000000))
    at += 40
head = b"Xcur" + struct.pack("<III", 16, 0x10000, n)
open(path, "wb").write(head + b"".join(table) + b"".join(chunks))
EOF
  measure "check: 65,000 sizes from $first" "$cli" theme --check "$theme"
done

convert -size 256x256 "xc:rgb(20,120,200)" -fill black -draw "rectangle 10,10 100,200" \
  "$work/f.png"
"$cli" convert "$work/f.png" "$work/f.cur" --sizes 256 --bits 32 --hotspot 3,3 --png never
frames=()
for _ in $(seq 40); do frames+=("$work/f.cur"); done
mkdir -p "$work/pack"
"$cli" ani "$work/pack/big.ani" --interval 50 "${frames[@]}"
names=$(printf '%%10%%\\\\big.ani,%.0s' $(seq 17))
printf '[DefaultInstall]\nAddReg = Scheme.Reg\n[Scheme.Reg]\nHKCU,"Control Panel\\Cursors\\Schemes","Big",,"%s"\n' \
  "${names%,}" >"$work/pack/Install.inf"
mkdir -p "$work/out"
measure "theme --inf: 17 roles, one 10 MB .ani" \
  "$cli" theme "$work/out" --name Big --inf "$work/pack/Install.inf"
