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
for bad in "--size 0x5" "--size 640x480 --ticks -1" "--size 640x480 --colour red"; do
  # shellcheck disable=SC2086
  "${ported[@]}" trace "$effect" $bad >"$scratch/out" 2>"$scratch/err"
  status=$?
  [ "$status" -eq 2 ] || fail "$effect $bad: status $status, not 2"
  [ -s "$scratch/out" ] && fail "$effect $bad: printed a trace"
  [ "$(wc -l <"$scratch/err")" -ge 1 ] || fail "$effect $bad: no message"
done
finish "$what's traces of $effect"
