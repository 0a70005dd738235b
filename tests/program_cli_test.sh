#!/usr/bin/env bash
# Every deliverable's command line: -h, --help and --version answered on
# stdout with status 0 and no display to open; a --window-id without a window
# id refused with one line and status 2; any other argument ignored.
set -u
programs_dir=$1
shift
. "$(dirname "$0")/check_lib.sh"
dir=$scratch

for p in "$@"; do
  program=$programs_dir/$p
  for args in "--help" "-h" "-root --help" "--help --version" "--window-id 0x1 -h" "--window-id nonsense --help"; do
    # shellcheck disable=SC2086
    env -u DISPLAY -u WAYLAND_DISPLAY "$program" $args >"$dir/out" 2>"$dir/err"
    rc=$?
    [ "$rc" -eq 0 ] || fail "$p $args: exit $rc: $(cat "$dir/err")"
    [ "$(head -n1 "$dir/out")" = "usage: $p [-root | -window-id ID] [-h | --help | --version]" ] ||
      fail "$p $args: $(head -n1 "$dir/out")"
    [ ! -s "$dir/err" ] || fail "$p $args: stderr: $(cat "$dir/err")"
  done
  env -u DISPLAY -u WAYLAND_DISPLAY "$program" --version -root >"$dir/out" 2>"$dir/err"
  [ $? -eq 0 ] && [ "$(cat "$dir/out")" = "$p 1.00" ] && [ ! -s "$dir/err" ] || fail "$p --version: $(cat "$dir/out" "$dir/err")"
  for args in "--window-id" "--window-id 12ab" "-window-id 0" "--window-id=-5" "-root --window-id 0x100000000"; do
    # shellcheck disable=SC2086
    env -u DISPLAY -u WAYLAND_DISPLAY "$program" $args >"$dir/out" 2>"$dir/err"
    rc=$?
    [ "$rc" -eq 2 ] && [ "$(wc -l <"$dir/err")" -eq 1 ] && grep -q "^$p: -*window-id takes an X window id" "$dir/err" &&
      [ ! -s "$dir/out" ] || fail "$p $args: exit $rc: $(cat "$dir/err")"
  done
  # Without either, the arguments are ignored and the window is wanted: with
  # no display that is the one-line failure, status 1.
  env -u DISPLAY -u WAYLAND_DISPLAY "$program" -root --colour red >"$dir/out" 2>"$dir/err"
  rc=$?
  [ "$rc" -eq 1 ] && [ "$(wc -l <"$dir/err")" -eq 1 ] && grep -q 'display' "$dir/err" ||
    fail "$p with other arguments and no display: exit $rc: $(cat "$dir/err")"
done

finish "programs' command line"
