#!/usr/bin/env bash
# One effect's trace from the browser build, under node, compared byte for
# byte with the native arms tool's, and the two tools' refusals of bad input.
#   trace_test.sh NODE ARMS_JS ARMS EFFECT
set -u
node=$1 arms_js=$2 arms=$3 effect=$4
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../check_lib.sh"
while read -r size skip ticks; do
  "$node" "$arms_js" trace "$effect" --size "$size" --skip "$skip" --ticks "$ticks" >"$scratch/web" ||
    fail "$effect $size skip $skip: arms.js trace failed"
  "$arms" trace "$effect" --size "$size" --skip "$skip" --ticks "$ticks" >"$scratch/native" ||
    fail "$effect $size skip $skip: arms trace failed"
  if ! cmp -s "$scratch/native" "$scratch/web"; then
    fail "$effect $size skip $skip ticks $ticks: the browser build's trace differs:"
    diff "$scratch/native" "$scratch/web" | head -n 6
  fi
done < <(grep -v '^#' "$here/trace_cases.txt")
for bad in "--size 0x5" "--size 640x480 --ticks -1" "--size 640x480 --colour red"; do
  # shellcheck disable=SC2086
  "$node" "$arms_js" trace "$effect" $bad >"$scratch/out" 2>"$scratch/err"
  status=$?
  [ "$status" -eq 2 ] || fail "$effect $bad: status $status, not 2"
  [ -s "$scratch/out" ] && fail "$effect $bad: printed a trace"
  [ "$(wc -l <"$scratch/err")" -ge 1 ] || fail "$effect $bad: no message"
done
finish "browser build's traces of $effect"
