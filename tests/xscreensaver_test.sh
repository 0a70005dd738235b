#!/usr/bin/env bash
# arms xscreensaver on a scratch home: no ~/.xscreensaver (made from
# xscreensaver's defaults), a file with other hacks and settings of its own,
# run twice, --remove; and that nothing but the list changes.
set -u
arms=$1
shift
programs=("$@") # every effect, from the list in effects/effects.cmake
. "$(dirname "$0")/check_lib.sh"
dir=$scratch

# A small stand-in for xscreensaver's app-defaults: settings, a dotted
# resource that is no user setting, comments, and a list of three.
cat >"$dir/defaults" <<'DEFAULTS'
! comments and the xrdb guard are not settings
#error Do not run app-defaults files through xrdb!
*mode:			random
*timeout:		0:10:00
*Dialog.headingFont:	sans-serif bold 16
*hacks.maze.name:	Maze
*programs:								      \
				maze --root				    \n\
- GL: 				superquadrics --root			    \n\
				qix --root				    \n
*textURL:		https://example.org/feed
DEFAULTS

run() { # run HOME ARGS...: the tool with that home; its stdout in $dir/out
  HOME=$1 "$arms" xscreensaver "${@:2}" >"$dir/out" 2>"$dir/err"
}
# entries FILE: the commands of the programs: list, one a line.
entries() {
  awk '/^programs:/ { on = 1; next } on { print } on && !/\\$/ { exit }' "$1" |
    sed -e 's/\\n\\\?$//' -e 's/^[ \t-]*//' -e 's/^[A-Za-z]*:[ \t]*//' -e 's/[ \t]*$//' | tr -s ' \t' ' '
}
wanted_ours() { for p in "${programs[@]}"; do echo "$p --root"; done; }

# No ~/.xscreensaver: made from the defaults, their settings kept, the
# dotted resources and comments left out, the ten after the defaults' list.
home=$dir/fresh
mkdir "$home"
run "$home" --defaults "$dir/defaults" || fail "no file: exit $?: $(cat "$dir/err")"
file=$home/.xscreensaver
[ -f "$file" ] || fail "no file: none made"
[ ! -e "$file.bak" ] || fail "no file: a backup of nothing"
grep -qx $'mode:\t\t\trandom' "$file" && grep -qx $'timeout:\t\t0:10:00' "$file" && grep -qx $'textURL:\t\thttps://example.org/feed' "$file" ||
  fail "no file: the defaults' settings are not there: $(cat "$file")"
grep -q 'Dialog\|hacks\.\|xrdb' "$file" && fail "no file: more than the settings came along: $(cat "$file")"
[ "$(entries "$file")" = "$(printf '%s\n' 'maze --root' 'superquadrics --root' 'qix --root'; wanted_ours)" ] ||
  fail "no file: the list is: $(entries "$file")"
made=$(cat "$file")

# Run twice: nothing changes, no backup written over.
run "$home" --defaults "$dir/defaults" || fail "twice: exit $?"
[ "$(cat "$file")" = "$made" ] || fail "twice: the file changed"
[ ! -e "$file.bak" ] || fail "twice: a backup although nothing changed"
grep -q 'nothing changed' "$dir/out" || fail "twice: said: $(cat "$dir/out")"

# --remove: back to the defaults' list, byte for byte, the old file kept.
run "$home" --remove || fail "--remove: exit $?: $(cat "$dir/err")"
[ "$(cat "$file.bak")" = "$made" ] || fail "--remove: the backup is not the file before"
[ "$(entries "$file")" = "$(printf '%s\n' 'maze --root' 'superquadrics --root' 'qix --root')" ] ||
  fail "--remove: the list is: $(entries "$file")"
cp "$file" "$dir/removed"
run "$home" --defaults "$dir/defaults" && run "$home" --remove || fail "add and remove again: exit $?"
cmp -s "$file" "$dir/removed" || fail "add then remove does not give the file back: $(diff "$dir/removed" "$file")"

# A file of the user's own: other hacks (one disabled, one by its path, one
# with a name of its own, one of the ten already there, disabled), settings
# around the list, the selected mode after it, no newline at the end.
home=$dir/own
mkdir "$home"
file=$home/.xscreensaver
printf '%s\n' '# mine' 'timeout:	0:05:00' 'selected:	2' 'programs:	\' \
  '		"My Maze"  maze -solve   \n\' '-		qix --root	\n\' '		/usr/bin/deco --root		\n\' \
  '-		dorrance --root		\n\' '		galaxy --root		\n' 'lock:	True' >"$file"
printf 'mode:	one' >>"$file"
before=$(cat "$file")
run "$home" --defaults "$dir/defaults" || fail "own file: exit $?: $(cat "$dir/err")"
[ "$(cat "$file.bak")" = "$before" ] || fail "own file: the backup is not the old file"
others=$(for p in "${programs[@]}"; do [ "$p" = dorrance ] || printf '%s, ' "$p"; done)
[ "$(cat "$dir/out")" = "added ${others%, } to the programs of $file (the old file kept as $file.bak)" ] ||
  fail "own file: said: $(cat "$dir/out")"
expected=$(printf '%s\n' '"My Maze" maze -solve' 'qix --root' '/usr/bin/deco --root' 'dorrance --root' 'galaxy --root'
           for p in "${programs[@]}"; do [ "$p" = dorrance ] || echo "$p --root"; done)
[ "$(entries "$file")" = "$expected" ] || fail "own file: the list is: $(entries "$file")"
# Outside the list nothing changed: the file less the lines added, and less
# the continuation the old last line gained, is the old one.
[ "$(grep -vE "^$(printf '\t\t\t\t')[a-z]+ --root" "$file" | sed 's/\\n\\$/\\n/')" = "$(sed 's/\\n\\$/\\n/' <<<"$before")" ] ||
  fail "own file: more than the list changed: $(diff <(echo "$before") "$file")"
grep -q '^-		dorrance --root' "$file" || fail "own file: the disabled dorrance was enabled or moved"
run "$home" --remove || fail "own file --remove: exit $?"
[ "$(entries "$file")" = "$(printf '%s\n' '"My Maze" maze -solve' 'qix --root' '/usr/bin/deco --root' 'galaxy --root')" ] ||
  fail "own file --remove: the list is: $(entries "$file")"
# The selected mode (the third, deco) is still the one selected: now the third of four.
grep -qx $'selected:\t2' "$file" || fail "own file --remove: selected is $(grep selected "$file")"
[ "$(tail -c 9 "$file")" = "mode:	one" ] || fail "own file --remove: the end of the file changed"

# A file whose selected mode is one of the ten (the sixth: after the four,
# the second added): none is selected after --remove.
run "$home" && sed -i 's/^selected:.*/selected:	5/' "$file" && run "$home" --remove
grep -qx $'selected:\t-1' "$file" || fail "selected was one of the ten: $(grep selected "$file")"

# A ~/.xscreensaver that is a link (a dotfiles folder): the target changes, the link stays.
home=$dir/linked
mkdir -p "$home" "$dir/dotfiles"
cp "$dir/own/.xscreensaver" "$dir/dotfiles/xscreensaver"
ln -s "$dir/dotfiles/xscreensaver" "$home/.xscreensaver"
run "$home" || fail "linked: exit $?: $(cat "$dir/err")"
[ -L "$home/.xscreensaver" ] && grep -q 'water --root' "$dir/dotfiles/xscreensaver" || fail "linked: the link was replaced"

# No file and no defaults: one line, no file made.
home=$dir/bare
mkdir "$home"
run "$home" --defaults "$dir/none"
rc=$?
[ "$rc" -ne 0 ] && [ "$(wc -l <"$dir/err")" -eq 1 ] && grep -q "$dir/none" "$dir/err" || fail "no defaults: exit $rc: $(cat "$dir/err")"
[ ! -e "$home/.xscreensaver" ] || fail "no defaults: a file was made"
run "$home" --remove || fail "--remove with no file: exit $?"
[ ! -e "$home/.xscreensaver" ] || fail "--remove with no file made one"

finish "arms xscreensaver"
