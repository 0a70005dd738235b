#!/usr/bin/env bash
# What a tick costs in WebAssembly against natively, side by side in one run:
# `arms bench` (native), then `node arms.js bench` with the plain and the
# SIMD build, for every effect (the best of three runs each), and the ratios.
#   bench/wasm_bench.sh [--size WxH] [--ticks N] [--skip K]
# Run from the top of the tree after ./build.sh build and ./build.sh web. A
# benchmark, not a test: the figures depend on the machine and its load.
set -euo pipefail
cd "$(dirname "$0")/.."
args=("$@")
[ ${#args[@]} -gt 0 ] || args=(--size 3840x2160 --ticks 1000)
# The least wall time a tick of three runs: what the machine's other load
# adds is left out as far as it can be.
best() {
  local least="" wall
  for _ in 1 2 3; do
    wall=$("$@" | sed -E 's/.* wall_ns_per_tick=([0-9]+).*/\1/')
    if [ -z "$least" ] || [ "$wall" -lt "$least" ]; then least=$wall; fi
  done
  echo "$least"
}
echo "| effect | native µs/tick | WebAssembly µs/tick | SIMD µs/tick | WebAssembly / native | SIMD / native |  (${args[*]}, load $(cut -d' ' -f1 /proc/loadavg))"
echo "|---|---|---|---|---|---|"
for effect in $(build/tools/arms list); do
  native=$(best build/tools/arms bench "$effect" "${args[@]}")
  plain=$(best env ARMS_WASM=plain node build-web/arms.js bench "$effect" "${args[@]}")
  simd=$(best env ARMS_WASM=simd node build-web/arms.js bench "$effect" "${args[@]}")
  awk -v e="$effect" -v n="$native" -v p="$plain" -v s="$simd" \
    'BEGIN { printf "| %s | %.0f | %.0f | %.0f | %.2f | %.2f |\n", e, n / 1000, p / 1000, s / 1000, p / n, s / n }'
done
