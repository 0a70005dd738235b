#!/usr/bin/env bash
# zip_test.sh BUILD_FOLDER EFFECT...: the ZIP that cpack makes there holds
# the effects' programs and screensavers, the licence and the text on
# installing them that names them all, in one folder, the texts in Windows'
# line endings and the programs still carrying their version records once
# stripped.
set -u
build=$1
shift
effects=("$@")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../check_lib.sh"
(cd "$build" && cpack -G ZIP -B "$scratch/package" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; fail "cpack failed"; finish "the ZIP"; }
zips=("$scratch"/package/arms-1.00-windows-*.zip)
[ -f "${zips[0]}" ] || { fail "no arms-1.00-windows-ARCH.zip made"; finish "the ZIP"; }
mkdir "$scratch/unpacked" && (cd "$scratch/unpacked" && unzip -q "${zips[0]}") || fail "cannot unzip ${zips[0]}"
folder=("$scratch"/unpacked/*)
wanted=(README.txt LICENSE.txt)
for e in "${effects[@]}"; do wanted+=("$e.exe" "$e.scr"); done
got=$(cd "${folder[0]}" && ls | sort)
[ "$got" = "$(printf '%s\n' "${wanted[@]}" | sort)" ] || fail "the ZIP holds: $(echo $got)"
grep -q 'Screensavers' "${folder[0]}/README.txt" || fail "README.txt says nothing on the screensavers"
for e in "${effects[@]}"; do
  grep -qw "$e" "${folder[0]}/README.txt" || fail "README.txt does not name $e"
done
grep -q '^MIT License' "${folder[0]}/LICENSE.txt" || fail "LICENSE.txt is not the licence"
for text in README.txt LICENSE.txt; do
  lines=$(tr -cd '\n' <"${folder[0]}/$text" | wc -c)
  crlf=$(grep -c $'\r$' "${folder[0]}/$text")
  [ "$lines" -gt 5 ] && [ "$crlf" -eq "$lines" ] || fail "$text: $crlf of its $lines lines end in CR LF"
done
python3 "$here/version_test.py" "${folder[0]}/water.scr" water water.scr >/dev/null || fail "water.scr in the ZIP lost its version record"
finish "the ZIP $(basename "${zips[0]}")"
