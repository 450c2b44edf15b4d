#!/usr/bin/env bash
# The installed thumbnailer as GNOME's thumbnail factory runs it: the build installed with
# PREFIX=/usr/local into a staging folder, that folder mounted over /usr/local in a mount
# namespace of this script's own (so the factory's sandbox, which sees only /usr, sees it
# and nothing on the machine changes), and the factory asked for the thumbnails of an
# animated cursor and a Linux pointer (which only our thumbnailer draws) and of an icon.
# Where no mount namespace can be made (not root), the thumbnailer's Exec line is run in
# bubblewrap as the factory runs it, with the prefix bound in, and this says so.
#   tests/install/thumbnails.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$2
source=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "thumbnails: $*" >&2; exit 1; }
mkdir -p "$work/home"
DESTDIR="$work/stage" cmake --install "$build" --prefix /usr/local >"$work/install.log" ||
  { cat "$work/install.log"; fail "staged install failed"; }
cli=$work/stage/usr/local/bin/tessary-cli
entry=$work/stage/usr/local/share/thumbnailers/tessary.thumbnailer
grep -qx "Exec=/usr/local/bin/tessary-cli thumbnail %i %o %s" "$entry" || fail "Exec: $(grep Exec "$entry")"

# Fixtures made by the installed program: 32 x 32 cursors, an animated cursor of two
# (first red), a Linux pointer (no extension: its type is read from its bytes), an icon.
for c in red:ff0000 blue:0000ff; do
  convert -size 32x32 "xc:#${c#*:}" "$work/${c%%:*}.png"
  QT_QPA_PLATFORM=offscreen "$cli" convert "$work/${c%%:*}.png" "$work/${c%%:*}.cur" --bits 24 >/dev/null
done
QT_QPA_PLATFORM=offscreen "$cli" ani "$work/red.ani" --interval 100 "$work/red.cur" "$work/blue.cur" >/dev/null
QT_QPA_PLATFORM=offscreen "$cli" xcursor "$work/blue.cur" "$work/pointer" --sizes 32 >/dev/null
QT_QPA_PLATFORM=offscreen "$cli" convert "$work/red.png" "$work/red.ico" >/dev/null

# The centre pixel of a PNG, as ImageMagick reads it, and its size.
probe() { convert "$1" -alpha off -format '%wx%h %[pixel:p{15,15}]' info:; }

if unshare -m sh -c 'mount --make-rprivate / && mount --bind "$1" /usr/local' sh "$work/stage/usr/local" 2>/dev/null; then
  echo "thumbnails: through GNOME's thumbnail factory, /usr/local being the staged install"
  for f in red.ani:srgb\(255,0,0\) pointer:srgb\(0,0,255\) red.ico:srgb\(255,0,0\); do
    file=${f%%:*} colour=${f#*:}
    rm -f "$work/out.png"
    said=$(unshare -m sh -c 'mount --make-rprivate / && mount --bind "$1/stage/usr/local" /usr/local &&
        exec env HOME="$1/home" XDG_CACHE_HOME="$1/home/cache" XDG_DATA_HOME="$1/home/data" \
          XDG_DATA_DIRS=/usr/local/share:/usr/share /usr/bin/python3 "$2" "$1/$3" "$1/out.png"' \
        sh "$work" "$source/tests/support/gnome_thumbnail.py" "$file") || fail "$file: $said"
    got=$(probe "$work/out.png")
    echo "thumbnails: $file: $said, $got"
    # Ours is never enlarged: 32 x 32 shows that our thumbnailer drew it.
    case "$file" in red.ico) ;; *) [ "${got%% *}" = 32x32 ] || fail "$file drawn by another thumbnailer: $got" ;; esac
    [ "${got#* }" = "$colour" ] || fail "$file: centre $got, not $colour"
  done
else
  echo "thumbnails: no mount namespace (not root): the Exec line runs in bubblewrap as the factory runs it"
  prefix=$work/stage/usr/local
  for f in red.ani:srgb\(255,0,0\) pointer:srgb\(0,0,255\) red.ico:srgb\(255,0,0\); do
    file=${f%%:*} colour=${f#*:}
    mkdir -p "$work/out" && rm -f "$work/out/thumb.png"
    bwrap --ro-bind /usr /usr --ro-bind-try /etc/ld.so.cache /etc/ld.so.cache \
      --symlink usr/lib /lib --symlink usr/lib64 /lib64 --symlink usr/bin /bin \
      --proc /proc --dev /dev --chdir / --setenv GIO_USE_VFS local --unshare-all --die-with-parent \
      --ro-bind "$prefix" /usr/local --bind "$work/out" /tmp --ro-bind "$work/$file" "/tmp/in-$file" \
      /usr/local/bin/tessary-cli thumbnail "/tmp/in-$file" /tmp/thumb.png 128 || fail "$file: the thumbnailer failed"
    got=$(probe "$work/out/thumb.png")
    [ "$got" = "32x32 $colour" ] || fail "$file: $got"
  done
fi
