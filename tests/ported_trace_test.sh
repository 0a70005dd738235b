#!/usr/bin/env bash
# One effect's trace from a ported build of the tool (the browser build under
# node, the Windows build under Wine) compared byte for byte with the native
# tool's on a table of cases, and the ported tool's refusals of bad input.
#   ported_trace_test.sh CASES EFFECT ARMS WHAT TOOL [TOOL-ARGS...]
set -u
cases=$1 effect=$2 arms=$3 what=$4
shift 4
ported=("$@")
. "$(dirname "$0")/check_lib.sh"
while read -r size skip ticks; do
  "${ported[@]}" trace "$effect" --size "$size" --skip "$skip" --ticks "$ticks" >"$scratch/ported" ||
    fail "$effect $size skip $skip: $what's trace failed"
  "$arms" trace "$effect" --size "$size" --skip "$skip" --ticks "$ticks" >"$scratch/native" ||
    fail "$effect $size skip $skip: arms trace failed"
  if ! cmp -s "$scratch/native" "$scratch/ported"; then
    fail "$effect $size skip $skip ticks $ticks: $what's trace differs:"
    diff "$scratch/native" "$scratch/ported" | head -n 6
  fi
done < <(grep -v '^#' "$cases")
# Counts past 31 bits, as the native tool counts them (one effect: the skip
# takes seconds), and a trace far too long to finish ends quietly once its
# reader has read enough.
if [ "$effect" = yelvin ]; then
  # Only the tick lines: so far in, a port's sin and cos may differ from
  # glibc's in a last bit that reaches a coordinate.
  "${ported[@]}" trace "$effect" --size 64x48 --skip 2147483646 --ticks 3 2>/dev/null | grep '^tick' >"$scratch/ported"
  [ "$(tr '\n' ' ' <"$scratch/ported")" = "tick 2147483647 tick 2147483648 tick 2147483649 " ] ||
    fail "$what's trace past 2147483647 ticks: $(cat "$scratch/ported")"
  timeout 120 "${ported[@]}" trace "$effect" --size 64x48 --skip 2147483647 --ticks 2147483647 2>"$scratch/err" |
    head -n 1 >"$scratch/ported"
  [ "$(cat "$scratch/ported")" = "tick 2147483648" ] || fail "$what's endless trace began: $(cat "$scratch/ported")"
  tr -d '\r' <"$scratch/err" | grep -Ev '^arms(\.js)?: tracing yelvin: [0-9]+% \(tick [0-9]+ of 4294967294\)$' | grep -q . &&
    fail "$what's trace into head -n 1 said: $(cat "$scratch/err")"
fi
for bad in "--size 0x5" "--size 640x480 --ticks -1" "--size 640x480 --colour red"; do
  # shellcheck disable=SC2086
  "${ported[@]}" trace "$effect" $bad >"$scratch/out" 2>"$scratch/err"
  status=$?
  [ "$status" -eq 2 ] || fail "$effect $bad: status $status, not 2"
  [ -s "$scratch/out" ] && fail "$effect $bad: printed a trace"
  [ "$(wc -l <"$scratch/err")" -eq 1 ] || fail "$effect $bad: not one line: $(cat "$scratch/err")"
done
finish "$what's traces of $effect"
