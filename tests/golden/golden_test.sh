#!/usr/bin/env bash
# One effect's traces compared byte for byte with the recorded ones.
#   golden_test.sh ARMS EFFECT
set -u
arms=$1 effect=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../check_lib.sh"
while read -r size skip ticks; do
  golden="$here/$effect/$size-$skip-$ticks.gz"
  if [ ! -f "$golden" ]; then fail "$effect $size skip $skip: no golden trace"; continue; fi
  "$arms" trace "$effect" --size "$size" --skip "$skip" --ticks "$ticks" >"$scratch/now" ||
    fail "$effect $size skip $skip: arms trace failed"
  gzip -dc "$golden" >"$scratch/then"
  if ! cmp -s "$scratch/then" "$scratch/now"; then
    fail "$effect $size skip $skip ticks $ticks differs from the golden trace:"
    diff "$scratch/then" "$scratch/now" | head -n 6
  fi
done < <(grep -v '^#' "$here/cases.txt")
finish "golden traces of $effect"
