#!/usr/bin/env bash
# cmake --install into a fresh prefix: a program per effect and the arms tool in
# bin/, a valid desktop entry for each program, the icon in the hicolor
# theme, and nothing that still points into the build tree.
set -u
build=$1
shift
programs=("$@") # every effect, from the list in effects/effects.cmake
. "$(dirname "$0")/../check_lib.sh"
prefix=$scratch

cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || { cat "$prefix.log"; fail "cmake --install failed"; }
rm -f "$prefix.log"

[ "$(ls "$prefix/bin" | sort)" = "$(printf '%s\n' arms "${programs[@]}" | sort)" ] ||
  fail "bin/ holds: $(ls "$prefix/bin" | tr '\n' ' ')"
for p in "${programs[@]}" arms; do
  [ -x "$prefix/bin/$p" ] || { fail "bin/$p is not an executable"; continue; }
  ! readelf -d "$prefix/bin/$p" | grep -E 'R(UN)?PATH' | grep -qF "$build" || fail "bin/$p still looks into $build"
done
[ "$("$prefix/bin/arms" list 2>&1)" = "$(printf '%s\n' "${programs[@]}")" ] ||
  fail "the installed arms lists: $("$prefix/bin/arms" list 2>&1 | tr '\n' ' ')"

apps=$prefix/share/applications
[ "$(ls "$apps"/*.desktop | wc -l)" -eq ${#programs[@]} ] || fail "share/applications holds: $(ls "$apps" | tr '\n' ' ')"
for p in "${programs[@]}"; do
  entry=$apps/arms-$p.desktop
  [ -f "$entry" ] || { fail "no $entry"; continue; }
  for line in '[Desktop Entry]' 'Type=Application' "Name=${p^}" "Exec=$p" 'Icon=arms' 'Terminal=false'; do
    grep -qxF "$line" "$entry" || fail "arms-$p.desktop lacks '$line'"
  done
  comment=$(sed -n 's/^Comment=//p' "$entry")
  [ "${#comment}" -ge 10 ] || fail "arms-$p.desktop has no comment worth the name: '$comment'"
  grep -q '^Categories=.*Graphics;' "$entry" || fail "arms-$p.desktop is not under Graphics"
  if command -v desktop-file-validate >/dev/null; then
    out=$(desktop-file-validate "$entry" 2>&1) && [ -z "$out" ] || fail "desktop-file-validate arms-$p.desktop: $out"
  else
    fail "desktop-file-validate is missing (Debian package desktop-file-utils)"
  fi
done
[ "$(sed -n 's/^Comment=//p' "$apps"/*.desktop | sort -u | wc -l)" -eq ${#programs[@]} ] ||
  fail "two programs share a comment"

# The icon in every size desktops and software centres ask for, each a PNG
# of its folder's size, 8 bits, colour type 6 (RGB with alpha).
theme=$prefix/share/icons/hicolor
for side in 16 24 32 48 64 128 256; do
  [ -f "$theme/${side}x$side/apps/arms.png" ] || fail "no icon of ${side}x$side"
done
for icon in "$theme"/*/apps/arms.png; do
  [ -f "$icon" ] || continue
  side=${icon#"$theme/"}
  side=${side%%x*}
  [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || { fail "$icon is not a PNG"; continue; }
  [ "$(od -An -j16 -N10 -tu1 "$icon" | tr -s ' ')" = " 0 0 $((side / 256)) $((side % 256)) 0 0 $((side / 256)) $((side % 256)) 8 6" ] ||
    fail "$icon is not ${side}x$side RGBA"
done

# The manual pages: each rendered by man without a warning, and saying what
# the program's --help says (its summary, its options, its exit statuses),
# arms(1) every usage line of arms help.
render() { # render PAGE: the page as man shows it, plain text in long lines, one space between words
  MANROFFOPT='-rLL=250n -rHY=0' LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l -Tutf8 "$1" 2>"$prefix.man" | col -bx | tr -s ' '
  [ ! -s "$prefix.man" ] || fail "man $1 warns: $(cat "$prefix.man")"
}
terms() { # terms SECTION: the terms of a headed list of help on stdin
  awk -v s="$1:" '$0 == s { on = 1; next } on && /^[^ ]/ { exit } on && /^  [^ ]/ { sub(/^  /, ""); sub(/  .*/, ""); print }'
}
for p in "${programs[@]}"; do
  page=$prefix/share/man/man6/$p.6.gz
  [ -f "$page" ] || { fail "no man page $page"; continue; }
  gzip -t "$page" || fail "$p.6.gz is not gzip"
  text=$(render "$page")
  help=$("$prefix/bin/$p" --help)
  summary=$(sed -n 2p <<<"$help")
  grep -qF "$p - ${summary%.}" <<<"$text" || fail "$p.6 NAME is not '$p - ${summary%.}': $(grep -A1 '^NAME' <<<"$text")"
  for section in Options Environment "Exit status"; do
    while read -r term; do
      grep -qE "^ $(sed 's/[][().*+?^$|\\]/\\&/g' <<<"$term")( |\$)" <<<"$text" || fail "$p.6 lacks '$term' of --help's $section"
    done < <(terms "$section" <<<"$help")
  done
  [ -n "$(terms Options <<<"$help")" ] || fail "$p --help lists no options"
done
page=$prefix/share/man/man1/arms.1.gz
if [ -f "$page" ]; then
  text=$(render "$page")
  while read -r usage; do
    grep -qF -- "$usage" <<<"$text" || fail "arms.1 lacks '$usage'"
  done < <("$prefix/bin/arms" help | sed -n '/^$/q; s/^usage: //; s/^ *//; p' | tr -s ' ')
  while read -r term; do
    grep -qF -- "$term" <<<"$text" || fail "arms.1 lacks the option '$term'"
  done < <("$prefix/bin/arms" help | terms Options)
else
  fail "no man page $page"
fi
rm -f "$prefix.man"

finish "install"
