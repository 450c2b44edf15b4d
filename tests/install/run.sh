#!/usr/bin/env bash
# Installs the build into a scratch prefix as `make install` does and checks what a
# desktop needs: every file in its place, the desktop entry and the metainfo passing their
# validators (the entry's Exec line also for prefixes that need quoting), the manual pages
# formatting without warnings, the installed programs running and finding the metafile
# helper, the thumbnailer drawing through GNOME's own thumbnail factory, `make uninstall`
# taking everything away, and the Debian package's contents.
#   tests/install/run.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
# Installing records what went where in the build folder; the user's own records of a
# real install are kept aside and put back.
records=(install_manifest.txt installed-files.txt)
mkdir "$work/saved"
for r in "${records[@]}"; do [ -f "$build/$r" ] && cp "$build/$r" "$work/saved/"; done
restore() {
  for r in "${records[@]}"; do
    if [ -f "$work/saved/$r" ]; then cp "$work/saved/$r" "$build/"; else rm -f "$build/$r"; fi
  done
  rm -rf "$work"
}
trap restore EXIT
prefix=$work/prefix
fail() { echo "install: $*" >&2; exit 1; }

"$source/scripts/install.sh" "$build" "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "install failed"; }

id=org.tessary.Tessary
expected=(
  bin/tessary bin/tessary-cli libexec/tessary/tessary-wmf
  share/applications/$id.desktop share/metainfo/$id.metainfo.xml
  share/icons/hicolor/scalable/apps/$id.svg
  share/man/man1/tessary.1.gz share/man/man1/tessary-cli.1.gz
  share/thumbnailers/tessary.thumbnailer
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=(share/icons/hicolor/${size}x${size}/apps/$id.png)
done
for f in "${expected[@]}"; do [ -f "$prefix/$f" ] || fail "missing $f"; done
for f in bin/tessary bin/tessary-cli libexec/tessary/tessary-wmf; do
  [ -x "$prefix/$f" ] || fail "$f is not executable"
done
# The desktop's cache of which program opens what knows the entry.
cache=$prefix/share/applications/mimeinfo.cache
grep -q "$id.desktop" "$cache" || fail "mimeinfo.cache does not name $id"
# Nothing else: a stray file would be left behind by a package that forgets it.
installed=$(cd "$prefix" && find . -type f ! -path "./share/applications/mimeinfo.cache" | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
[ "$installed" = "$wanted" ] || fail "unexpected files: $(comm -13 <(echo "$wanted") <(echo "$installed") | tr '\n' ' ')"

desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop entry invalid"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$work/as.log" 2>&1 ||
  { cat "$work/as.log"; fail "metainfo invalid"; }
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop" || fail "desktop entry names another icon"
grep -qx "Exec=$prefix/bin/tessary %f" "$prefix/share/applications/$id.desktop" ||
  fail "desktop entry does not start the installed program"

# Prefixes with the characters the desktop entry must quote or escape: the entry still
# validates, and gio starts exactly that program with the file (a per cent sign through
# /bin/sh, since GLib looks for the program before it undoes %%).
odd_prefixes=("$work/with blank" "$work/100%fun" "$work/dollar\$HOME" "$work/quote\"s" \
  "$work/tick\`s" "$work/apos'trophe" "$work/tab$(printf '\t')bed")
for odd in "${odd_prefixes[@]}"; do
  mkdir -p "$odd/bin"
  printf '#!/bin/sh\nprintf "%%s\\n" "$0" "$@" >"%s/launched"\n' "$work" >"$odd/bin/tessary"
  chmod +x "$odd/bin/tessary"
  cmake -DCMAKE_INSTALL_PREFIX="$odd" -DTESSARY_BINDIR=bin -DTESSARY_ENTRY="$work/odd.desktop" \
    -DTESSARY_ENTRY_TEMPLATE="$source/desktop/$id.desktop.in" -P "$source/desktop/write_desktop_entry.cmake"
  desktop-file-validate "$work/odd.desktop" || fail "entry for prefix '$odd' invalid"
  rm -f "$work/launched"
  gio launch "$work/odd.desktop" "$work/some icon.ico" >/dev/null 2>&1 || fail "gio cannot launch '$odd'"
  for _ in $(seq 50); do [ -s "$work/launched" ] && break; sleep 0.1; done
  [ "$(cat "$work/launched" 2>/dev/null)" = "$(printf '%s\n%s' "$odd/bin/tessary" "$work/some icon.ico")" ] ||
    fail "entry for prefix '$odd' started: $(cat "$work/launched" 2>/dev/null)"
done

# Each icon is the size its folder says, and not empty.
for size in 16 32 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ "$(identify -format '%wx%h' "$png")" = "${size}x${size}" ] || fail "$png is not ${size}x${size}"
  [ "$(identify -format '%[fx:maxima.a]' "$png")" = 1 ] || fail "$png is blank"
done

for page in tessary tessary-cli; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1.gz" 2>&1 >"$work/$page.txt")
  [ -z "$warnings" ] || fail "man page $page: $warnings"
  grep -q "^NAME" "$work/$page.txt" || fail "man page $page has no NAME section"
done

# The installed programs run from there; the installed converter finds the installed
# metafile helper (nothing beside it, no PATH to it).
# (Read whole first: grep -q stops reading at its match, and the help is longer than a pipe
# takes in one write.)
help=$("$prefix/bin/tessary-cli" --help) || fail "tessary-cli --help"
grep -q "tessary-cli convert IN OUT" <<<"$help" || fail "tessary-cli --help"
# A 32 x 32 placeable metafile: a rectangle over the whole window.
printf '\xd7\xcd\xc6\x9a\x00\x00\x00\x00\x00\x00\x20\x00\x20\x00\x60\x00\x00\x00\x00\x00\x71\x57' >"$work/box.wmf"
printf '\x01\x00\x09\x00\x00\x03\x18\x00\x00\x00\x00\x00\x07\x00\x00\x00\x00\x00' >>"$work/box.wmf"
printf '\x05\x00\x00\x00\x0c\x02\x20\x00\x20\x00' >>"$work/box.wmf"
printf '\x07\x00\x00\x00\x1b\x04\x20\x00\x20\x00\x00\x00\x00\x00' >>"$work/box.wmf"
printf '\x03\x00\x00\x00\x00\x00' >>"$work/box.wmf"
env -u TESSARY_WMF_HELPER PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen \
  "$prefix/bin/tessary-cli" convert "$work/box.wmf" "$work/box.bmp" || fail "installed tessary-cli cannot draw a metafile"
[ "$(identify -format '%wx%h' "$work/box.bmp")" = 32x32 ] || fail "metafile not converted"
# The rectangle's black frame is drawn in the top-left corner.
[ "$(convert "$work/box.bmp" -format '%[pixel:p{0,0}]' info:)" != "srgb(197,197,197)" ] ||
  fail "the metafile was not drawn"

# The thumbnailer names the installed tessary-cli by its full path, for the four types.
thumbnailer=$prefix/share/thumbnailers/tessary.thumbnailer
grep -qx "TryExec=$prefix/bin/tessary-cli" "$thumbnailer" || fail "thumbnailer: TryExec"
grep -qx "Exec=$prefix/bin/tessary-cli thumbnail %i %o %s" "$thumbnailer" || fail "thumbnailer: Exec"
grep -qx "MimeType=image/vnd.microsoft.icon;image/x-win-bitmap;application/x-navi-animation;image/x-xcursor;" \
  "$thumbnailer" || fail "thumbnailer: MimeType"
"$source/tests/install/thumbnails.sh" "$build" "$work/thumbnails" || fail "thumbnails through GNOME's factory"

# Uninstalling from another prefix removes nothing.
"$source/scripts/uninstall.sh" "$build" "$work/elsewhere" 2>/dev/null && fail "uninstall from another prefix succeeded"
[ -f "$prefix/bin/tessary" ] || fail "uninstall from another prefix removed files"
# make uninstall takes away every file the install put there, and the helper's folder.
"$source/scripts/uninstall.sh" "$build" "$prefix" || fail "uninstall failed"
# The desktop's cache stays (other programs' entries share it), without Tessary in it.
if grep -q "$id" "$cache"; then fail "mimeinfo.cache still names $id"; fi
left=$(find "$prefix" -type f ! -path "$cache")
[ -z "$left" ] || fail "left after uninstall: $left"
[ ! -e "$prefix/libexec/tessary" ] || fail "libexec/tessary left after uninstall"
# The Debian package holds the same files under /usr, and depends on the libraries the
# binaries link, as dpkg-shlibdeps found them.
(cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/package/tessary_*.deb)
packaged=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' | sort)
[ "$packaged" = "$wanted" ] || fail "package holds: $packaged"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/thumbnailers/tessary.thumbnailer |
  grep -qx "Exec=/usr/bin/tessary-cli thumbnail %i %o %s" || fail "the package's thumbnailer runs another program"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6gui6 libqt6core6 libwmflite-0.2-7 libqt6svg6; do
  grep -q "$library" <<<"$depends" || fail "package does not depend on $library: $depends"
done
echo "install: ok (${#expected[@]} files, package $(basename "$deb"))"
