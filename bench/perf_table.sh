#!/usr/bin/env bash
# The performance table: every deliverable at 1920x1080 and 3840x2160, early
# and late in a run, on the window's canvas and through Cairo, and paced as
# the window paces and paints (--paced), as Markdown.
#
#   bench/perf_table.sh [ARMS] > table.md
#
# ARMS is the arms tool (default build/tools/arms). Settings through the
# environment:
#   TICKS=1000        measured ticks per native run
#   CAIRO_TICKS       measured ticks per Cairo run (default TICKS; Cairo is
#                     slow at 4K, fewer will do)
#   LATE=200000       ticks skipped for the late phase
#   RUNS=3            native runs per case, plain and paced, the least CPU
#                     time counts: other load on the machine only ever adds
#                     time (a paced run takes TICKS milliseconds)
#   EFFECTS, SIZES    to narrow the table
set -euo pipefail

arms=${1:-build/tools/arms}
ticks=${TICKS:-1000}
cairo_ticks=${CAIRO_TICKS:-$ticks}
late=${LATE:-200000}
runs=${RUNS:-3}
sizes=${SIZES:-"1920x1080 3840x2160"}

if [ ! -x "$arms" ]; then
  echo "perf_table.sh: no arms tool at $arms (build first, or pass its path)" >&2
  exit 2
fi
effects=${EFFECTS:-$("$arms" list | tr '\n' ' ')}

# The value of key in one line of arms bench output.
field() { tr ' ' '\n' <<<"$2" | sed -n "s/^$1=//p"; }

# One bench line; for native, the run with the least CPU time of $runs.
bench() { # bench EFFECT SIZE SKIP RASTER TICKS REPEATS [--paced]
  local best="" line cpu
  for ((i = 0; i < $6; i++)); do
    line=$("$arms" bench "$1" --size "$2" --skip "$3" --raster "$4" --ticks "$5" "${@:7}")
    cpu=$(field cpu_ns_per_tick "$line")
    if [ -z "$best" ] || [ "$cpu" -lt "$(field cpu_ns_per_tick "$best")" ]; then best=$line; fi
  done
  echo "$best"
}

model=$(lscpu | sed -n 's/^Model name:[[:space:]]*//p' | head -1)
# The machine's cores, and those this run may use (taskset).
cores=$(nproc --all)
allowed=$(nproc)
echo "Machine: $model, $cores cores, $allowed of them for this run; one core measured, two threads paced. $ticks ticks per native run (least CPU of $runs), $cairo_ticks per Cairo run, presented every 16th tick; late = after $late ticks."
echo
echo "| Deliverable | Size | Phase | ns per tick | % of a core at 1000 ticks/s | Cairo ns per tick | × less than Cairo | Limit ns per tick | × the limit | Shapes a tick | Rows a tick | ns a row over the limit | Paced ns per tick | Paced ÷ plain | Paced: ticking / painting thread ns a tick |"
echo "|---|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
for effect in $effects; do
  for size in $sizes; do
    for skip in 0 "$late"; do
      phase=early
      [ "$skip" = 0 ] || phase=late
      native=$(bench "$effect" "$size" "$skip" native "$ticks" "$runs")
      cairo=$(bench "$effect" "$size" "$skip" cairo "$cairo_ticks" 1)
      paced=$(bench "$effect" "$size" "$skip" native "$ticks" "$runs" --paced)
      awk -v e="$effect" -v s="$size" -v p="$phase" \
          -v n="$(field cpu_ns_per_tick "$native")" -v l="$(field limit_ns_per_tick "$native")" \
          -v c="$(field cpu_ns_per_tick "$cairo")" -v t="$ticks" \
          -v shapes="$(field shapes_painted "$native")" -v rows="$(field rows_painted "$native")" \
          -v w="$(field cpu_ns_per_tick "$paced")" -v wt="$(field ticking_thread_cpu_ns_per_tick "$paced")" \
          -v wp="$(field painting_thread_cpu_ns_per_tick "$paced")" 'BEGIN {
        printf "| %s | %s | %s | %d | %.1f | %d | %.0f | %d | %.2f | %.0f | %.0f | %.0f | %d | %.2f | %d / %d |\n", e, s, p, n,
          n / 1e4, c, c / n, l, n / l, shapes / t, rows / t, (rows > 0 ? (n - l) / (rows / t) : 0), w, w / n, wt, wp
      }'
    done
  done
done
