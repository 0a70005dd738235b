#!/usr/bin/env bash
# The arms tool's command line: what it prints, its exit statuses, and that a
# failed run leaves no output file behind.
set -u
arms=$1
. "$(dirname "$0")/check_lib.sh"
dir=$scratch

# expect_usage_error DESCRIPTION ARGS...: exit 2, exactly one line on stderr, nothing on stdout.
# The command runs as $run_as, when set.
run_as=
expect_usage_error() {
  local what=$1; shift
  $run_as "$arms" "$@" >"$dir/out" 2>"$dir/err"
  local rc=$?
  [ "$rc" -eq 2 ] || fail "$what: exit $rc, wanted 2"
  [ "$(wc -l <"$dir/err")" -eq 1 ] || fail "$what: stderr was: $(cat "$dir/err")"
  [ ! -s "$dir/out" ] || fail "$what: printed on stdout"
  grep -q '^arms: ' "$dir/err" || fail "$what: message does not start with 'arms: '"
}

"$arms" list >"$dir/list" || fail "list failed"
grep -qx yelvin "$dir/list" || fail "list lacks yelvin"

"$arms" trace yelvin --size 640x480 >"$dir/trace" || fail "trace failed"
[ "$(head -n1 "$dir/trace")" = "tick 1" ] || fail "trace does not start with 'tick 1'"
[ "$(wc -l <"$dir/trace")" -eq 18 ] || fail "one tick of yelvin is not 18 lines"
grep -qx 'dot 320 240 10546317' "$dir/trace" || fail "first root dot: $(sed -n 2p "$dir/trace")"

"$arms" trace yelvin --size 640x480 --ticks 3 --skip 10 | grep '^tick' >"$dir/ticks"
[ "$(tr '\n' ' ' <"$dir/ticks")" = "tick 11 tick 12 tick 13 " ] || fail "--skip numbering: $(cat "$dir/ticks")"

# expect_usage WHAT FIRST-LINE ARGS...: exit 0, the usage on stdout starting with FIRST-LINE, nothing on stderr.
expect_usage() {
  local what=$1 first=$2; shift 2
  "$arms" "$@" >"$dir/out" 2>"$dir/err"
  local rc=$?
  [ "$rc" -eq 0 ] || fail "$what: exit $rc, wanted 0"
  [ "$(head -n1 "$dir/out")" = "$first" ] || fail "$what: first line was: $(head -n1 "$dir/out")"
  [ ! -s "$dir/err" ] || fail "$what: printed on stderr: $(cat "$dir/err")"
}
expect_usage "--help" "usage: arms list" --help
expect_usage "help" "usage: arms list" help
[ "$(grep -c '^ *\(usage: \)\?arms ' "$dir/out")" -ge 7 ] || fail "help does not list every command: $(cat "$dir/out")"
expect_usage "help trace" "usage: arms trace EFFECT --size WxH [--ticks N] [--skip K]" help trace
expect_usage "trace --help" "usage: arms trace EFFECT --size WxH [--ticks N] [--skip K]" trace --help
expect_usage "render --help after an effect" "usage: arms render EFFECT --size WxH --ticks N [--skip K] --out FILE.png" render yelvin --help
expect_usage "gallery --help" "usage: arms gallery --out DIR [--size WxH]" gallery --help
expect_usage "--version" "arms 1.00" --version
expect_usage_error "help for no such command" help paint

expect_usage_error "no command"
expect_usage_error "unknown command" paint yelvin
expect_usage_error "unknown effect" trace nosuch --size 10x10
expect_usage_error "zero width" trace yelvin --size 0x480
expect_usage_error "too high" trace yelvin --size 640x16385
expect_usage_error "not a size" trace yelvin --size 640by480
expect_usage_error "not a number" trace yelvin --size 640x480 --ticks many
expect_usage_error "negative ticks" trace yelvin --size 640x480 --ticks -1
expect_usage_error "ticks past any count" trace yelvin --size 640x480 --ticks 99999999999999999999
grep -q "must be between 0 and 1000000000000, not 99999999999999999999" "$dir/err" ||
  fail "ticks past any count: $(cat "$dir/err")"
expect_usage_error "missing value" trace yelvin --size
expect_usage_error "missing size" trace yelvin
expect_usage_error "unknown option" trace yelvin --size 9x9 --colour red
expect_usage_error "trailing junk in a number" trace yelvin --size 640x480 --ticks 5x
expect_usage_error "trailing junk in a size" trace yelvin --size 640x480x
expect_usage_error "too wide" render yelvin --size 16385x1 --ticks 1 --out "$dir/wide.png"
expect_usage_error "option given twice" trace yelvin --size 9x9 --ticks 1 --ticks 2
expect_usage_error "stray argument" trace yelvin stray --size 9x9
expect_usage_error "no effect" trace --size 9x9
expect_usage_error "list takes nothing" list yelvin
expect_usage_error "missing out" render yelvin --size 64x64 --ticks 1
expect_usage_error "unwritable output" render yelvin --size 64x64 --ticks 1 --out "$dir/no/such/dir/y.png"
[ -z "$(find "$dir" -name '*.png*')" ] || fail "a failed render left a file: $(find "$dir" -name '*.png*')"

read_only_folder "$dir/ro"
run_as=unprivileged
expect_usage_error "read-only folder" render yelvin --size 64x64 --ticks 1 --out "$dir/ro/y.png"
run_as=
[ -z "$(ls "$dir/ro")" ] || fail "a render into a read-only folder left $(ls "$dir/ro")"

# The largest side is accepted, on either side.
"$arms" trace yelvin --size 16384x16384 --ticks 1 >"$dir/trace" || fail "trace at 16384x16384 failed"
grep -qx 'dot 8192 8192 10546317' "$dir/trace" || fail "16384x16384 root dot: $(sed -n 2p "$dir/trace")"
"$arms" render yelvin --size 16384x2 --ticks 1 --out "$dir/wide.png" || fail "render at 16384x2 failed"
[ "$(png_size "$dir/wide.png")" = "16384 2" ] || fail "not a 16384x2 PNG"

# A trace that takes more than a second shows how far it has gone on stderr,
# the trace on stdout untouched.
"$arms" trace yelvin --size 64x48 --skip 4000000000 --ticks 1 >"$dir/trace" 2>"$dir/err" || fail "long skip failed"
[ "$(head -n 1 "$dir/trace")" = "tick 4000000001" ] && ! grep -qv '^[a-z]' "$dir/trace" ||
  fail "the long skip's trace: $(head -n 3 "$dir/trace")"
grep -Eq '^arms: tracing yelvin: [0-9]+% \(tick [0-9]+ of 4000000001\)$' "$dir/err" ||
  fail "the long skip showed no progress: $(cat "$dir/err")"

# Out of memory: the picture that could not be had, in one line (status 1).
# Not where the limit keeps the tool from starting at all (a sanitizer's).
if (ulimit -v 400000 && "$arms" --version >/dev/null 2>&1); then
  for what in "render yelvin --size 16384x16384 --ticks 1 --out $dir/huge.png" "bench yelvin --size 16384x16384"; do
    # shellcheck disable=SC2086 # the command is words
    (ulimit -v 400000 && "$arms" $what >/dev/null 2>"$dir/err")
    rc=$?
    [ "$rc" -eq 1 ] || fail "$what without the memory: exit $rc, wanted 1"
    [ "$(cat "$dir/err")" = "arms: not enough memory for a picture of 16384x16384 (1024 MiB)" ] ||
      fail "$what without the memory: stderr was: $(cat "$dir/err")"
  done
else
  echo "the tool does not start under a memory limit here: skipping the out-of-memory checks"
fi

# arms bench: one line of its keys in order, and its own refusals.
"$arms" bench yelvin --size 64x48 --ticks 50 --skip 100 --present-every 5 >"$dir/bench" 2>"$dir/err" ||
  fail "bench failed: $(cat "$dir/err")"
number='[0-9]+'
grep -Eqx "effect=yelvin size=64x48 raster=native ticks=50 wall_ns_per_tick=$number cpu_ns_per_tick=$number \
frames=10 pixels_written=$number pixels_changed=$number limit_ns_per_tick=$number shapes_painted=$number \
rows_painted=$number" "$dir/bench" ||
  fail "bench printed: $(cat "$dir/bench")"
[ "$(wc -l <"$dir/bench")" -eq 1 ] && [ ! -s "$dir/err" ] || fail "bench printed more than its line"
changed() { "$arms" bench "$@" | sed -n 's/.* pixels_changed=\([0-9]*\) .*/\1/p'; }
[ "$(changed plessing --size 64x48 --ticks 40)" -gt 0 ] || fail "bench saw no pixel change"
# Every row painted wrote a pixel; the counts are the window's canvas's,
# whichever canvas was measured.
key() { sed -n "s/.* $1=\([0-9]*\).*/\1/p" <<<"$2"; }
native=$("$arms" bench plessing --size 64x48 --ticks 40)
cairo=$("$arms" bench plessing --size 64x48 --ticks 40 --raster cairo)
[ "$(key shapes_painted "$native")" -gt 0 ] && [ "$(key rows_painted "$native")" -gt 0 ] &&
  [ "$(key rows_painted "$native")" -le "$(key pixels_written "$native")" ] || fail "bench counted: $native"
[ "$(key shapes_painted "$cairo")" = "$(key shapes_painted "$native")" ] &&
  [ "$(key rows_painted "$cairo")" = "$(key rows_painted "$native")" ] || fail "bench --raster cairo counted: $cairo"
# Paced as the window: the same keys, then each thread's CPU, and the same
# counts as the plain bench's for the same ticks (they come from the same
# untimed run).
"$arms" bench tolvane --size 64x48 --ticks 60 --skip 500 --present-every 7 --paced >"$dir/paced" 2>"$dir/err" ||
  fail "bench --paced failed: $(cat "$dir/err")"
grep -Eqx "effect=tolvane size=64x48 raster=native ticks=60 wall_ns_per_tick=$number cpu_ns_per_tick=$number \
frames=$number pixels_written=$number pixels_changed=$number limit_ns_per_tick=$number shapes_painted=$number \
rows_painted=$number ticking_thread_cpu_ns_per_tick=$number painting_thread_cpu_ns_per_tick=$number" "$dir/paced" ||
  fail "bench --paced printed: $(cat "$dir/paced")"
[ "$(wc -l <"$dir/paced")" -eq 1 ] && [ ! -s "$dir/err" ] || fail "bench --paced printed more than its line"
paced=$(cat "$dir/paced")
plain=$("$arms" bench tolvane --size 64x48 --ticks 60 --skip 500 --present-every 7)
for counted in pixels_changed shapes_painted rows_painted; do
  [ "$(key $counted "$paced")" = "$(key $counted "$plain")" ] || fail "bench --paced counted $counted: $paced"
done
[ "$(key pixels_changed "$paced")" -gt 0 ] && [ "$(key frames "$paced")" -gt 0 ] &&
  [ "$(key pixels_written "$paced")" -gt 0 ] || fail "bench --paced painted nothing: $paced"
expect_usage_error "bench: paced through Cairo" bench yelvin --size 64x48 --paced --raster cairo
expect_usage_error "bench: a value for --paced" bench yelvin --size 64x48 --paced yes
expect_usage_error "bench: paced, presenting never" bench yelvin --size 64x48 --paced --present-every 0
expect_usage_error "bench: unknown raster" bench yelvin --size 64x48 --raster paint
expect_usage_error "bench: no ticks" bench yelvin --size 64x48 --ticks 0
expect_usage_error "bench: presenting never" bench yelvin --size 64x48 --present-every 0
expect_usage_error "bench: unknown option" bench yelvin --size 64x48 --out x

"$arms" render yelvin --size 200x100 --ticks 30 --out "$dir/y.png" || fail "render failed"
[ "$(png_size "$dir/y.png")" = "200 100" ] || fail "not a 200x100 PNG"
[ -z "$(find "$dir" -name '*.partial')" ] || fail "partial file left behind"

finish "arms command line"
