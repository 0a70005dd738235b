#!/usr/bin/env bash
# What the arms tool prints on stdout reaches it or the run fails: a full
# device is one line on stderr and status 1, a reader that goes away ends the
# run at once and quietly (status 141 or 1), with SIGPIPE ignored too; closed
# standard streams are the null device. The full device is a node made here.
set -u
arms=$1
. "$(dirname "$0")/check_lib.sh"
dir=$scratch

mknod "$dir/full" c 1 7 || fail "cannot make a full device"
while read -r what; do
  # shellcheck disable=SC2086 # the command is words
  "$arms" $what >"$dir/full" 2>"$dir/err"
  rc=$?
  [ "$rc" -eq 1 ] || fail "$what onto a full device: exit $rc, wanted 1"
  [ "$(wc -l <"$dir/err")" -eq 1 ] && grep -q '^arms: .*No space left on device' "$dir/err" ||
    fail "$what onto a full device: stderr was: $(cat "$dir/err")"
done <<EOF2
list
help
trace yelvin --size 64x48 --ticks 3
bench yelvin --size 64x48 --ticks 20
gallery --out $dir/g --size 16x9
EOF2

# A trace that would run for ever stops when head has its line.
for ignore in no yes; do
  status=$(
    [ "$ignore" = yes ] && trap '' PIPE
    timeout 60 "$arms" trace yelvin --size 64x48 --ticks 1000000000000 2>"$dir/err" | head -n 1 >"$dir/first"
    echo "${PIPESTATUS[0]}"
  )
  case "$status" in
    141 | 1) ;;
    124) fail "SIGPIPE ignored $ignore: the trace ran on past the broken pipe" ;;
    *) fail "SIGPIPE ignored $ignore: exit $status after the broken pipe" ;;
  esac
  [ ! -s "$dir/err" ] || fail "SIGPIPE ignored $ignore: stderr was: $(cat "$dir/err")"
  [ "$(cat "$dir/first")" = "tick 1" ] || fail "SIGPIPE ignored $ignore: head read $(cat "$dir/first")"
done

# A closed standard output is one line and a failure for what would print on
# it; with every stream closed, only the status tells.
for what in "list" "help" "--version" "trace yelvin --size 8x8" "bench yelvin --size 8x8 --ticks 2"; do
  # shellcheck disable=SC2086 # the command is words
  "$arms" $what >&- 2>"$dir/err"
  rc=$?
  [ "$rc" -eq 1 ] || fail "$what, stdout closed: exit $rc, wanted 1"
  [ "$(cat "$dir/err")" = "arms: cannot write the standard output: Bad file descriptor" ] ||
    fail "$what, stdout closed: stderr was: $(cat "$dir/err")"
done
"$arms" list <&- >&- 2>&-
[ $? -eq 1 ] || fail "list with every standard stream closed succeeded"
# Closed standard streams otherwise: nothing lands on their numbers, nothing fails.
"$arms" render yelvin --size 32x24 --ticks 5 --out "$dir/closed.png" <&- >&- 2>&- || fail "render, streams closed"
"$arms" render yelvin --size 32x24 --ticks 5 --out "$dir/open.png" || fail "render failed"
cmp -s "$dir/closed.png" "$dir/open.png" || fail "the picture rendered with closed streams differs"
"$arms" trace nosuch --size 8x8 >&- 2>"$dir/err"
[ $? -eq 2 ] && grep -q 'unknown effect' "$dir/err" || fail "stdout closed: the usage error was lost: $(cat "$dir/err")"

finish "arms standard output"
