#!/usr/bin/env bash
# arms.js bench against arms bench: the same keys in the same order, and the
# same counts where they follow from the pixels alone (frames, pixels
# written and changed), for a few effects and sizes; the timings are left
# to the benchmarks. A bad raster is refused, and so is --paced (no painting
# thread here).
#   bench_test.sh ARMS TOOL [TOOL-ARGS...]
set -u
arms=$1
shift
ported=("$@")
. "$(dirname "$0")/../check_lib.sh"
# What does not hang on the machine's speed: every key, and the values of the counts.
counts() { tr ' ' '\n' | sed -E 's/^(wall_ns_per_tick|cpu_ns_per_tick|limit_ns_per_tick)=.*/\1/'; }
for run in "yelvin --size 64x48 --ticks 40" "tolvane --size 320x200 --ticks 300 --skip 2000" \
           "sarnow --size 97x61 --ticks 33 --present-every 5"; do
  # shellcheck disable=SC2086
  "${ported[@]}" bench $run >"$scratch/ported" || fail "$run: the ported bench failed"
  # shellcheck disable=SC2086
  "$arms" bench $run >"$scratch/native" || fail "$run: arms bench failed"
  if ! diff <(counts <"$scratch/native") <(counts <"$scratch/ported") >"$scratch/diff"; then
    fail "$run: the figures differ from arms bench's:"
    head -n 8 "$scratch/diff"
  fi
  for key in wall_ns_per_tick cpu_ns_per_tick limit_ns_per_tick; do
    grep -Eq "(^| )$key=[1-9][0-9]*( |$)" "$scratch/ported" || fail "$run: no positive $key: $(cat "$scratch/ported")"
  done
done
for refused in "--raster cairo" "--paced"; do
  # shellcheck disable=SC2086
  "${ported[@]}" bench yelvin --size 64x48 $refused >"$scratch/out" 2>"$scratch/err"
  status=$?
  [ "$status" -eq 2 ] || fail "$refused: status $status, not 2"
  grep -q -- "${refused#--raster }" "$scratch/err" || fail "$refused: no message naming it"
done
finish "the ported bench"
