#!/usr/bin/env bash
# How the programs keep up in a real window: each on an Xvfb of its own at
# the given size, with ARMS_STATS=1, for the given number of seconds. Prints
# one Markdown row per program and phase: ticks/s, frames/s, the share of
# the surface sent a frame, the program's and the X server's CPU (% of one
# core), and beside the server's the copy floor: the bytes sent a second
# over this machine's memcpy bandwidth on one core (measured first, on a
# buffer the surface's size), what copying them once would cost. Early is
# the first ten seconds of ticking, late the last ten.
#
#   bench/window_rate.sh [SIZE [SECONDS [PROGRAM...]]]
#
# SIZE defaults to 3840x2160, SECONDS to 70 (so that late is after a
# minute), the programs to every effect's. Settings through the environment:
#   PROGRAMS=build/programs   where the programs are
#   PARALLEL=1                programs run at the same time, each on its own
#                             server (more finish sooner, but share the
#                             machine's cores and memory bandwidth)
#   CONTROL=plessing          a program run beside every group of PARALLEL,
#                             as the control of what the machine allows
#                             (its rows are marked); empty for none
#   WAYLAND=1                 on Wayland alone: a weston of the size nested
#                             in each Xvfb (its pixman renderer), the
#                             program given no DISPLAY; the server's CPU is
#                             weston's and the Xvfb's together
set -euo pipefail

size=${1:-3840x2160}
seconds=${2:-70}
shift $(($# < 2 ? $# : 2))
programs=("$@")
dir=${PROGRAMS:-build/programs}
# Every effect, from the list the tool is built with.
[ ${#programs[@]} -gt 0 ] || read -ra programs <<<"$("$dir/../tools/arms" list | tr '\n' ' ')"
parallel=${PARALLEL:-1}
control=${CONTROL-plessing}
wayland=${WAYLAND:-0}
window=10

if [ "$seconds" -lt $((2 * window)) ]; then
  echo "window_rate.sh: SECONDS must be at least $((2 * window))" >&2
  exit 2
fi
for p in "${programs[@]}" $control; do
  if [ ! -x "$dir/$p" ]; then
    echo "window_rate.sh: no program $dir/$p (build first, or set PROGRAMS)" >&2
    exit 2
  fi
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Bytes a second memcpy moves on one core: the best of a few copies of a
# buffer the size of the surface's pixels.
memcpy_bandwidth() {
  python3 - "$1" <<'PYTHON'
import sys, time
size = int(sys.argv[1])
source = bytearray(b"\x01") * size
target = memoryview(bytearray(size))
best = float("inf")
for _ in range(8):
    start = time.perf_counter()
    target[:] = source
    best = min(best, time.perf_counter() - start)
print(int(size / best))
PYTHON
}
surface_bytes=$((${size%x*} * ${size#*x} * 4))
bandwidth=$(memcpy_bandwidth "$surface_bytes")

# CPU seconds processes have used so far, in clock ticks.
cpu_ticks() {
  local total=0 t
  for pid in "$@"; do
    t=$(awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null || echo 0)
    total=$((total + t))
  done
  echo "$total"
}

# Waits until the stats file has n lines (or the program ended).
wait_lines() { # wait_lines FILE N PID
  local n
  while n=$(grep -c 'ticks/s' "$1" 2>/dev/null); [ "${n:-0}" -lt "$2" ]; do
    kill -0 "$3" 2>/dev/null || return 1
    sleep 0.1
  done
}

# Mean of a stats line field over lines from .. to, for one program.
# The line: "NAME: T ticks/s, F frames/s, present ..., S% of the surface a
# frame, cpu C%, phase P".
means() { # means FILE FROM TO
  awk -v from="$2" -v to="$3" '/ticks\/s/ {
      n++
      if (n < from || n > to) next
      for (i = 1; i <= NF; i++) {
        if ($(i + 1) == "ticks/s,") t += $i
        if ($(i + 1) == "frames/s,") f += $i
        if ($(i + 1) == "of" && $(i + 2) == "the" && $(i + 3) == "surface") { s += $i + 0 }
        if ($i == "cpu") c += $(i + 1) + 0
      }
      k++
    }
    END { if (k) printf "%.0f %.0f %.1f %.0f\n", t / k, f / k, s / k, c / k; else print "- - - -" }' "$1"
}

run_one() { # run_one PROGRAM [LABEL]
  local p=$1 out="$scratch/${2:-$1}"
  mkdir -p "$out"
  exec {fd}>"$out/display"
  Xvfb -displayfd "$fd" -screen 0 "${size}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
  local xpid=$!
  exec {fd}>&-
  while [ ! -s "$out/display" ]; do
    kill -0 "$xpid" 2>/dev/null || { echo "| ${2:-$p} | $size | X server did not start |" >"$out/rows"; return; }
    sleep 0.05
  done
  local display servers
  display=$(head -1 "$out/display")
  servers=("$xpid")
  if [ "$wayland" = 1 ]; then
    # Short, for the socket's path; private, as the compositor wants it.
    local runtime
    runtime=$(mktemp -d -p "$scratch" wl.XXXX)
    DISPLAY=":$display" XDG_RUNTIME_DIR="$runtime" weston --backend=x11-backend.so --use-pixman --no-config \
      --idle-time=0 --socket=wayland-bench --width="${size%x*}" --height="${size#*x}" >/dev/null 2>&1 &
    servers+=("$!")
    while [ ! -S "$runtime/wayland-bench" ]; do
      kill -0 "${servers[1]}" 2>/dev/null || { echo "| ${2:-$p} | $size | weston did not start |" >"$out/rows"; kill "$xpid"; return; }
      sleep 0.05
    done
    env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-bench ARMS_STATS=1 "$dir/$p" 2>"$out/stats" &
  else
    DISPLAY=":$display" ARMS_STATS=1 "$dir/$p" 2>"$out/stats" &
  fi
  local ppid=$!
  local x0 x1 x2 x3 ok=1
  wait_lines "$out/stats" 1 "$ppid" || ok=0
  x0=$(cpu_ticks "${servers[@]}")
  wait_lines "$out/stats" $((1 + window)) "$ppid" || ok=0
  x1=$(cpu_ticks "${servers[@]}")
  wait_lines "$out/stats" $((seconds - window)) "$ppid" || ok=0
  x2=$(cpu_ticks "${servers[@]}")
  wait_lines "$out/stats" "$seconds" "$ppid" || ok=0
  x3=$(cpu_ticks "${servers[@]}")
  kill "$ppid" 2>/dev/null || true
  wait "$ppid" 2>/dev/null || true
  for pid in $(printf '%s\n' "${servers[@]}" | tac); do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  if [ "$ok" = 0 ]; then
    echo "| ${2:-$p} | $size | ended early: $(tail -1 "$out/stats") |" >"$out/rows"
    return
  fi
  local hz
  hz=$(getconf CLK_TCK)
  p=${2:-$p}
  # row PHASE FROM TO SERVER-TICKS: one phase's row; the floor is the share
  # of the surface a frame, times its bytes and the frames a second, over
  # the bandwidth.
  row() {
    read -r t f s c <<<"$(means "$out/stats" "$2" "$3")"
    awk -v p="$p" -v z="$size" -v phase="$1" -v t="$t" -v f="$f" -v s="$s" -v c="$c" -v x="$4" -v hz="$hz" \
        -v w=$window -v bytes="$surface_bytes" -v bandwidth="$bandwidth" 'BEGIN {
      printf "| %s | %s | %s | %s | %s | %s | %s | %.0f | %.1f |\n", p, z, phase, t, f, s, c, 100 * x / hz / w,
        100 * s / 100 * bytes * f / bandwidth
    }'
  }
  {
    row early 2 $((1 + window)) $((x1 - x0))
    row late $((seconds - window + 1)) "$seconds" $((x3 - x2))
  } >"$out/rows"
}

echo "Load before: $(uptime | sed 's/.*load average: //')"
echo "memcpy on one core: $(awk -v b="$bandwidth" 'BEGIN { printf "%.1f", b / 1e9 }') GB/s"
echo
server="X server"
[ "$wayland" = 1 ] && server="weston + X server"
echo "| Program | Size | Phase | ticks/s | frames/s | % of the surface a frame | program CPU % | $server CPU % | copy floor % |"
echo "|---|---|---|---:|---:|---:|---:|---:|---:|"
rows=()
for ((first = 0; first < ${#programs[@]}; first += parallel)); do
  group=("${programs[@]:first:parallel}")
  for p in "${group[@]}"; do
    run_one "$p" &
    rows+=("$p")
  done
  if [ -n "$control" ]; then
    label="$control (control, with ${group[*]})"
    run_one "$control" "$label" &
    rows+=("$label")
  fi
  wait
done
for r in "${rows[@]}"; do cat "$scratch/$r/rows"; done
echo
echo "Load after: $(uptime | sed 's/.*load average: //')"
