#!/usr/bin/env bash
# cpack -G DEB: the package as Debian names and checks it: its file name and
# control fields, its files (all under /usr), lintian --pedantic with no
# error or warning, and its metainfo and screensaver entries as AppStream
# and the desktop-entry validator read them.
set -u
build=$1
shift
programs=("$@") # every effect, from the list in effects/effects.cmake
. "$(dirname "$0")/../check_lib.sh"
out=$scratch

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/log" 2>&1 || { cat "$out/log"; fail "cpack failed"; }
arch=$(dpkg --print-architecture)
deb=$out/arms_1.00_$arch.deb
[ -f "$deb" ] || { fail "no arms_1.00_$arch.deb in: $(ls "$out")"; exit 1; }

[ "$(dpkg-deb -f "$deb" Package)" = arms ] || fail "Package: $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = 1.00 ] || fail "Version: $(dpkg-deb -f "$deb" Version)"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "Architecture: $(dpkg-deb -f "$deb" Architecture)"
[[ "$(dpkg-deb -f "$deb" Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^@\>]+\>$ ]] || fail "Maintainer is not NAME <ADDRESS>: $(dpkg-deb -f "$deb" Maintainer)"
[ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no Description"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libpng16-16; do
  [[ "$depends" == *"$lib "* || "$depends" == *"$lib," || "$depends" == *"$lib" ]] || fail "Depends lacks $lib: $depends"
done

dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' >"$out/files"
expected=(/usr/bin/arms /usr/share/doc/arms/copyright /usr/share/doc/arms/changelog.gz
          /usr/share/man/man1/arms.1.gz /usr/share/metainfo/org.example.arms.metainfo.xml)
for side in 16 24 32 48 64 128 256; do
  expected+=("/usr/share/icons/hicolor/${side}x$side/apps/arms.png")
done
for p in "${programs[@]}"; do
  expected+=("/usr/bin/$p" "/usr/share/applications/arms-$p.desktop" "/usr/share/applications/screensavers/arms-$p.desktop"
             "/usr/share/xscreensaver/config/$p.xml" "/usr/libexec/xscreensaver/$p" "/usr/share/man/man6/$p.6.gz")
done
for f in "${expected[@]}"; do
  grep -qxF "$f" "$out/files" || fail "the package lacks $f"
done
grep -v '^/usr/' "$out/files" | grep -vqx '/' && fail "files outside /usr: $(grep -v '^/usr/' "$out/files" | tr '\n' ' ')"
# xscreensaver's hack folder holds links to the programs, relative, as Debian wants them.
for p in "${programs[@]}"; do
  dpkg-deb -c "$deb" | grep -q " \./usr/libexec/xscreensaver/$p -> \.\./\.\./bin/$p\$" ||
    fail "/usr/libexec/xscreensaver/$p is not a link to ../../bin/$p"
done

if command -v lintian >/dev/null; then
  # Informational tags are reported but do not fail the package.
  lintian --pedantic --tag-display-limit 0 "$deb" >"$out/lintian" 2>&1
  grep -E '^[EW]: ' "$out/lintian" && fail "lintian: $(grep -cE '^[EW]: ' "$out/lintian") errors and warnings"
else
  fail "lintian is missing (Debian package lintian)"
fi

mkdir "$out/tree"
dpkg-deb -x "$deb" "$out/tree"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$out/tree/usr/share/metainfo/org.example.arms.metainfo.xml" >"$out/appstream" 2>&1 ||
    fail "appstreamcli validate: $(cat "$out/appstream")"
else
  fail "appstreamcli is missing (Debian package appstream)"
fi
# MATE's picker reads its own category, which no menu has: the validator's
# hint says so, and nothing worse.
for p in "${programs[@]}"; do
  entry=$out/tree/usr/share/applications/screensavers/arms-$p.desktop
  grep -qxF 'Categories=Screensaver;' "$entry" && grep -qxF "Exec=$p --root" "$entry" ||
    fail "screensavers/arms-$p.desktop: $(cat "$entry")"
  desktop-file-validate "$entry" >"$out/validate" 2>&1 && ! grep -v ': hint: ' "$out/validate" ||
    fail "desktop-file-validate screensavers/arms-$p.desktop: $(cat "$out/validate")"
  xml=$out/tree/usr/share/xscreensaver/config/$p.xml
  grep -qF "<screensaver name=\"$p\" _label=\"${p^}\">" "$xml" && grep -qF '<command arg="--root"/>' "$xml" ||
    fail "$p.xml: $(cat "$xml")"
  [ "$(sed -n 's/^Comment=//p' "$entry")." = "$(sed -n '/<_description>/{n;p}' "$xml")" ] ||
    fail "$p.xml describes it otherwise than its desktop entry"
done
zcat "$out/tree/usr/share/doc/arms/changelog.gz" | head -n1 | grep -qx 'arms (1.00) unstable; urgency=medium' ||
  fail "the changelog starts: $(zcat "$out/tree/usr/share/doc/arms/changelog.gz" | head -n1)"
grep -qx 'License: Expat' "$out/tree/usr/share/doc/arms/copyright" || fail "the copyright file names no licence"

finish "deb package"
