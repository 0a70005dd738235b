#!/usr/bin/env bash
# Records the golden traces with the given arms tool: tests/golden/EFFECT/SIZE-SKIP-TICKS.gz.
# Run only on purpose (an effect's numbers meant to change), and say why in the commit.
#   tests/golden/record.sh build/tools/arms [EFFECT...]
set -euo pipefail
arms=$1; shift
here=$(cd "$(dirname "$0")" && pwd)
effects=("$@")
[ ${#effects[@]} -gt 0 ] || mapfile -t effects < <("$arms" list)
for effect in "${effects[@]}"; do
  mkdir -p "$here/$effect"
  rm -f "$here/$effect"/*.gz
  grep -v '^#' "$here/cases.txt" | while read -r size skip ticks; do
    "$arms" trace "$effect" --size "$size" --skip "$skip" --ticks "$ticks" |
      gzip -9n >"$here/$effect/$size-$skip-$ticks.gz"
  done
done
