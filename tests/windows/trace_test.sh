#!/usr/bin/env bash
# One effect's trace from the Windows tool, under Wine, compared byte for
# byte with the Linux tool's, and the Windows tool's refusals of bad input.
#   trace_test.sh ARMS_EXE_UNDER_WINE ARMS EFFECT
set -u
windows=$1 arms=$2 effect=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../check_lib.sh"
while read -r size skip ticks; do
  "$windows" trace "$effect" --size "$size" --skip "$skip" --ticks "$ticks" >"$scratch/windows" ||
    fail "$effect $size skip $skip: arms.exe trace failed"
  "$arms" trace "$effect" --size "$size" --skip "$skip" --ticks "$ticks" >"$scratch/linux" ||
    fail "$effect $size skip $skip: arms trace failed"
  if ! cmp -s "$scratch/linux" "$scratch/windows"; then
    fail "$effect $size skip $skip ticks $ticks: the Windows tool's trace differs:"
    diff "$scratch/linux" "$scratch/windows" | head -n 6
  fi
done < <(grep -v '^#' "$here/trace_cases.txt")
for bad in "--size 0x5" "--size 640x480 --ticks -1" "--size 640x480 --colour red"; do
  # shellcheck disable=SC2086
  "$windows" trace "$effect" $bad >"$scratch/out" 2>"$scratch/err"
  status=$?
  [ "$status" -eq 2 ] || fail "$effect $bad: status $status, not 2"
  [ -s "$scratch/out" ] && fail "$effect $bad: printed a trace"
  [ "$(wc -l <"$scratch/err")" -ge 1 ] || fail "$effect $bad: no message"
done
finish "the Windows tool's traces of $effect"
