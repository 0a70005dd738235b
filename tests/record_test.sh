#!/usr/bin/env bash
# arms record: Y4M clips written here (header, frame count, frame sizes, the
# first frame black), lossless clips through ffmpeg whose frames are the very
# pictures `arms render` makes at each frame's tick, and failures that leave
# nothing behind.
set -u
arms=$1
. "$(dirname "$0")/check_lib.sh"
dir=$scratch

# expect_error DESCRIPTION ARGS...: exit 2, one line on stderr, no file left.
# The command's PATH is $record_path; it runs as $run_as, when set.
record_path=$PATH
run_as=
expect_error() {
  local what=$1; shift
  PATH="$record_path" $run_as "$arms" record "$@" >/dev/null 2>"$dir/err"
  local rc=$?
  [ "$rc" -eq 2 ] || fail "$what: exit $rc, wanted 2"
  [ "$(wc -l <"$dir/err")" -eq 1 ] || fail "$what: stderr was: $(cat "$dir/err")"
  [ -z "$(find "$dir" -name 'bad*')" ] || fail "$what: left $(find "$dir" -name 'bad*')"
}

# ---- Y4M, no ffmpeg needed -------------------------------------------------
frame_bytes=$((6 + 3 * 64 * 48))
env PATH=/nonexistent "$arms" record yelvin --size 64x48 --seconds 0.2 --out "$dir/y.y4m" 2>"$dir/err" ||
  fail "y4m record failed: $(cat "$dir/err")"
header='YUV4MPEG2 W64 H48 F30:1 Ip A1:1 C444'
[ "$(head -n1 "$dir/y.y4m")" = "$header" ] || fail "header: $(head -n1 "$dir/y.y4m")"
body=$(($(stat -c %s "$dir/y.y4m") - ${#header} - 1))
[ "$body" -eq $((6 * frame_bytes)) ] || fail "0.2 s at 30 fps is not 6 frames of $frame_bytes bytes: $body bytes"
# frame_at K FILE: the planes of frame K after its "FRAME\n" marker, which must be there.
frame_at() {
  local offset=$((${#header} + 1 + $1 * frame_bytes))
  [ "$(tail -c +$((offset + 1)) "$2" | head -c 6)" = "FRAME" ] || { echo "no FRAME marker at frame $1"; return 1; }
  tail -c +$((offset + 7)) "$2" | head -c $((frame_bytes - 6))
}
for k in 0 1 2 3 4 5; do
  frame_at "$k" "$dir/y.y4m" >"$dir/frame$k" || fail "frame $k: $(cat "$dir/frame$k")"
done
# Frame 0 is the window before the first tick: black is Y 16, Cb and Cr 128.
{ head -c $((64 * 48)) /dev/zero | tr '\0' '\020'; head -c $((2 * 64 * 48)) /dev/zero | tr '\0' '\200'; } >"$dir/black"
cmp -s "$dir/frame0" "$dir/black" || fail "frame 0 is not black"
cmp -s "$dir/frame5" "$dir/black" && fail "frame 5 is still black"

"$arms" record yelvin --size 10x8 --seconds 1 --fps 7 --out "$dir/r.y4m" || fail "record at 7 fps failed"
[ "$(head -n1 "$dir/r.y4m")" = "YUV4MPEG2 W10 H8 F7:1 Ip A1:1 C444" ] || fail "7 fps header: $(head -n1 "$dir/r.y4m")"
[ "$(stat -c %s "$dir/r.y4m")" -eq $((35 + 7 * (6 + 3 * 10 * 8))) ] || fail "1 s at 7 fps is not 7 frames"

# ---- Failures ----------------------------------------------------------------
expect_error "unwritable y4m" yelvin --size 64x48 --seconds 0.2 --out "$dir/no/such/bad.y4m"
expect_error "unknown ending" yelvin --size 64x48 --seconds 0.2 --out "$dir/bad.gif"
expect_error "seconds not a number" yelvin --size 64x48 --seconds soon --out "$dir/bad.y4m"
expect_error "negative seconds" yelvin --size 64x48 --seconds -1 --out "$dir/bad.y4m"
expect_error "no frame" yelvin --size 64x48 --seconds 0.01 --out "$dir/bad.y4m"
expect_error "fps zero" yelvin --size 64x48 --seconds 1 --fps 0 --out "$dir/bad.y4m"
expect_error "missing seconds" yelvin --size 64x48 --out "$dir/bad.y4m"
expect_error "unknown effect" nosuch --size 64x48 --seconds 1 --out "$dir/bad.y4m"
read_only_folder "$dir/ro"
run_as=unprivileged
expect_error "read-only folder" yelvin --size 64x48 --seconds 0.2 --out "$dir/ro/bad.y4m"
run_as=
[ -z "$(ls "$dir/ro")" ] || fail "a clip into a read-only folder left $(ls "$dir/ro")"
record_path=/nonexistent
expect_error "no ffmpeg for .mkv" yelvin --size 64x48 --seconds 0.2 --out "$dir/bad.mkv"
record_path=$PATH
grep -q ffmpeg "$dir/err" || fail "the missing ffmpeg is not named: $(cat "$dir/err")"

# ---- Through ffmpeg ----------------------------------------------------------
if command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null; then
  "$arms" record yelvin --size 64x48 --seconds 0.5 --out "$dir/y.mkv" 2>"$dir/err" ||
    fail "mkv record failed: $(cat "$dir/err")"
  probe=$(ffprobe -v error -count_frames -select_streams v:0 \
    -show_entries stream=codec_name,width,height,nb_read_frames -of csv=p=0 "$dir/y.mkv")
  [ "$probe" = "ffv1,64,48,15" ] || fail "ffprobe of 0.5 s at 30 fps: $probe"
  # Lossless and sampled at the right ticks: frame 5 is the picture after round(5000 / 30) = 167 ticks.
  ffmpeg -v error -i "$dir/y.mkv" -vf 'select=eq(n\,5)' -frames:v 1 -f rawvideo -pix_fmt rgb24 "$dir/clip5.rgb"
  "$arms" render yelvin --size 64x48 --ticks 167 --out "$dir/r167.png"
  ffmpeg -v error -i "$dir/r167.png" -f rawvideo -pix_fmt rgb24 "$dir/render5.rgb"
  cmp -s "$dir/clip5.rgb" "$dir/render5.rgb" || fail "mkv frame 5 is not the picture after 167 ticks"

  expect_error "unwritable mkv" yelvin --size 64x48 --seconds 0.2 --out "$dir/no/such/bad.mkv"

  # No PATH at all: the system's default search path finds ffmpeg, as a shell does.
  if [ -x /usr/bin/ffmpeg ] || [ -x /bin/ffmpeg ]; then
    env -u PATH "$arms" record yelvin --size 64x48 --seconds 0.2 --out "$dir/nopath.mkv" 2>"$dir/err" ||
      fail "mkv without PATH failed: $(cat "$dir/err")"
    [ -s "$dir/nopath.mkv" ] || fail "mkv without PATH: no clip"
  fi

  # Stopped half way: no clip, no partial file, no ffmpeg left running.
  "$arms" record yelvin --size 320x240 --seconds 600 --out "$dir/bad.mkv" 2>/dev/null &
  pid=$!
  sleep 0.5
  kill -TERM "$pid"
  wait "$pid"
  rc=$?
  [ "$rc" -eq 143 ] || fail "SIGTERM: exit $rc, wanted 143"
  [ -z "$(find "$dir" -name 'bad*')" ] || fail "SIGTERM left $(find "$dir" -name 'bad*')"
  sleep 0.2
  pgrep -f "$dir/bad.mkv" >/dev/null && fail "ffmpeg still runs after SIGTERM"
else
  echo "ffmpeg is not installed: skipping the ffmpeg checks"
fi

# Into a FIFO, ended by SIGTERM while its reader waits: quietly, by the signal.
mkfifo "$dir/clip.y4m"
timeout 60 cat "$dir/clip.y4m" >/dev/null &
reader=$!
"$arms" record yelvin --size 320x240 --seconds 600 --out "$dir/clip.y4m" 2>"$dir/err" &
pid=$!
# Once it has the FIFO open and its first frames are in the pipe, so that the
# signal comes while it writes.
for _ in $(seq 500); do ls -l /proc/"$pid"/fd 2>/dev/null | grep -q clip.y4m && break; sleep 0.01; done
sleep 0.3
kill -TERM "$pid"
wait "$pid"
rc=$?
kill "$reader" 2>/dev/null
[ "$rc" -eq 143 ] || fail "record into a FIFO, SIGTERM: exit $rc, wanted 143"
grep -v '% (' "$dir/err" | grep -q . && fail "record into a FIFO, SIGTERM, said: $(cat "$dir/err")"
[ -p "$dir/clip.y4m" ] || fail "record into a FIFO, SIGTERM: the FIFO was replaced"

finish "arms record"
