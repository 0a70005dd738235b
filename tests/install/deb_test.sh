#!/usr/bin/env bash
# cpack -G DEB: the package's control fields (name, version 1.00, the shared
# libraries it needs) and its files, all under /usr.
set -u
build=$1
shift
programs=("$@") # every effect, from the list in effects/effects.cmake
. "$(dirname "$0")/../check_lib.sh"
out=$scratch

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/log" 2>&1 || { cat "$out/log"; fail "cpack failed"; }
debs=("$out"/arms-*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { fail "no single arms-*.deb in: $(ls "$out")"; exit 1; }
deb=${debs[0]}

[ "$(dpkg-deb -f "$deb" Package)" = arms ] || fail "Package: $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = 1.00 ] || fail "Version: $(dpkg-deb -f "$deb" Version)"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(dpkg-deb -f "$deb" Architecture)"
[[ "$(dpkg-deb -f "$deb" Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^@\>]+\>$ ]] || fail "Maintainer is not NAME <ADDRESS>: $(dpkg-deb -f "$deb" Maintainer)"
[ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no Description"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libpng16-16; do
  [[ "$depends" == *"$lib "* || "$depends" == *"$lib," || "$depends" == *"$lib" ]] || fail "Depends lacks $lib: $depends"
done

dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' >"$out/files"
expected=(/usr/bin/arms /usr/share/icons/hicolor/64x64/apps/arms.png)
for p in "${programs[@]}"; do
  expected+=("/usr/bin/$p" "/usr/share/applications/arms-$p.desktop")
done
for f in "${expected[@]}"; do
  grep -qxF "$f" "$out/files" || fail "the package lacks $f"
done
grep -v '^/usr/' "$out/files" | grep -vqx '/' && fail "files outside /usr: $(grep -v '^/usr/' "$out/files" | tr '\n' ' ')"

finish "deb package"
