#!/usr/bin/env bash
# Where the arms tool's outputs go: a regular file or a new name is replaced
# whole, a device or a FIFO is written straight through and stays what it
# is, a symbolic link stays a link and its target is replaced; a failure is
# one line and leaves nothing behind; two clips recorded onto one name never
# mix their frames. The device nodes are made here with mknod.
set -u
arms=$1
# The small file system below is mounted where only this test sees it.
if [ -z "${ARMS_PRIVATE_MOUNTS:-}" ] && unshare -m true 2>/dev/null; then
  exec env ARMS_PRIVATE_MOUNTS=1 unshare -m --propagation private "$0" "$@"
fi
. "$(dirname "$0")/check_lib.sh"
dir=$scratch

leftovers() { find "$dir" -name '*.partial' -o -name '*.partial.*' -o -name '*.XXXXXX*'; }

# run_fails DESCRIPTION WORDS ARGS...: a non-zero status and one line on
# stderr holding WORDS, besides the progress lines of a slow run.
# The command runs as $run_as, when set.
run_as=
run_fails() {
  local what=$1 words=$2; shift 2
  $run_as "$arms" "$@" >/dev/null 2>"$dir/all"
  local rc=$?
  grep -Ev '^arms: (recording|rendering) .*: [0-9]+% \(' "$dir/all" >"$dir/err"
  [ "$rc" -ne 0 ] || fail "$what: exit 0"
  [ "$(wc -l <"$dir/err")" -eq 1 ] || fail "$what: stderr was: $(cat "$dir/err")"
  grep -q "$words" "$dir/err" || fail "$what: '$words' not in: $(cat "$dir/err")"
}

render() { "$arms" render yelvin --size 32x24 --ticks 5 --out "$@"; }
"$arms" render yelvin --size 32x24 --ticks 5 --out "$dir/want.png" || fail "render failed"

# ---- Regular files and new names ---------------------------------------------
echo old >"$dir/old.png"
chmod 640 "$dir/old.png"
render "$dir/old.png" || fail "render over a file failed"
cmp -s "$dir/old.png" "$dir/want.png" || fail "the file was not replaced by the picture"
[ "$(stat -c %a "$dir/old.png")" = 640 ] || fail "replacing changed the mode to $(stat -c %a "$dir/old.png")"
(umask 027 && render "$dir/new.png") || fail "render to a new name failed"
[ "$(stat -c %a "$dir/new.png")" = 640 ] || fail "a new file under umask 027 has mode $(stat -c %a "$dir/new.png")"

# ---- Symbolic links ----------------------------------------------------------
mkdir "$dir/real"
echo old >"$dir/real/target.png"
ln -s real/target.png "$dir/link.png"
ln -s link.png "$dir/link2.png"
render "$dir/link2.png" || fail "render through two links failed"
[ -L "$dir/link.png" ] && [ -L "$dir/link2.png" ] || fail "a link was replaced"
cmp -s "$dir/real/target.png" "$dir/want.png" || fail "the link's target was not replaced"
ln -s real/later.png "$dir/dangling.png"
render "$dir/dangling.png" || fail "render through a dangling link failed"
[ -L "$dir/dangling.png" ] && cmp -s "$dir/real/later.png" "$dir/want.png" ||
  fail "a dangling link's target was not made"

# ---- Devices, FIFOs, sockets -------------------------------------------------
mknod "$dir/null" c 1 3 && mknod "$dir/full" c 1 7 || fail "cannot make device nodes"
render "$dir/null" || fail "render onto a null device failed"
[ -c "$dir/null" ] || fail "the null device was replaced"
run_fails "render onto a full device" "No space left on device" render yelvin --size 32x24 --ticks 5 --out "$dir/full"
[ -c "$dir/full" ] || fail "the full device was replaced"
ln -s null "$dir/null.y4m"
"$arms" record yelvin --size 32x24 --seconds 0.1 --out "$dir/null.y4m" || fail "record onto a null device failed"
[ -L "$dir/null.y4m" ] && [ -c "$dir/null" ] || fail "recording replaced the link or the device"
ln -s full "$dir/full.y4m"
run_fails "record onto a full device" "No space left on device" record yelvin --size 32x24 --seconds 0.1 \
  --out "$dir/full.y4m"
[ -c "$dir/full" ] || fail "recording replaced the full device"

mkfifo "$dir/fifo.png"
timeout 20 cat "$dir/fifo.png" >"$dir/from-fifo" &
reader=$!
render "$dir/fifo.png" || fail "render into a FIFO failed"
wait "$reader"
[ -p "$dir/fifo.png" ] || fail "the FIFO was replaced"
cmp -s "$dir/from-fifo" "$dir/want.png" || fail "the FIFO's reader did not get the picture"

python3 - "$dir/sock.png" "$dir/from-sock" 2>/dev/null <<'EOF' &
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.bind(sys.argv[1])
s.listen(1)
s.settimeout(5)
open(sys.argv[1] + ".ready", "w").close()
c, _ = s.accept()
with open(sys.argv[2], "wb") as out:
    while data := c.recv(65536):
        out.write(data)
EOF
listener=$!
for _ in $(seq 100); do [ -e "$dir/sock.png.ready" ] && break; sleep 0.05; done
render "$dir/sock.png" || fail "render into a socket failed"
wait "$listener"
[ -S "$dir/sock.png" ] || fail "the socket was replaced"
cmp -s "$dir/from-sock" "$dir/want.png" || fail "the socket's listener did not get the picture"

if command -v ffmpeg >/dev/null; then
  ln -s null "$dir/null.mkv"
  "$arms" record yelvin --size 32x24 --seconds 0.1 --out "$dir/null.mkv" || fail "mkv onto a null device failed"
  [ -c "$dir/null" ] || fail "ffmpeg replaced the null device"
  mkfifo "$dir/fifo.mkv"
  timeout 20 cat "$dir/fifo.mkv" >"$dir/from-fifo.mkv" &
  reader=$!
  "$arms" record yelvin --size 32x24 --seconds 0.5 --out "$dir/fifo.mkv" || fail "mkv into a FIFO failed"
  wait "$reader"
  [ -p "$dir/fifo.mkv" ] || fail "ffmpeg replaced the FIFO"
  frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 \
    "$dir/from-fifo.mkv")
  [ "$frames" = 15 ] || fail "the FIFO's reader got $frames frames of 15"
fi

# A link to the standard output, as /dev/stdout is: the pipe behind it is
# written, whatever name the link's text gives it.
ln -s /proc/self/fd/1 "$dir/stdout.png"
render "$dir/stdout.png" | cat >"$dir/from-stdout" || fail "render to the standard output's link failed"
cmp -s "$dir/from-stdout" "$dir/want.png" || fail "the pipe behind the standard output did not get the picture"
render "$dir/stdout.png" >"$dir/stdout-file.png" || fail "render to the link of a redirected stdout failed"
cmp -s "$dir/stdout-file.png" "$dir/want.png" || fail "the file stdout went to was not replaced by the picture"

run_fails "render onto a folder" "Is a directory" render yelvin --size 32x24 --ticks 5 --out "$dir/real"
[ -z "$(leftovers)" ] || fail "left behind: $(leftovers)"

# ---- Two clips onto one name -------------------------------------------------
# Each alone, then both at once onto one name: the file left is whole and
# one of the two, never frames of both.
clip() { "$arms" record "$1" --size 160x120 --seconds 3 --out "$2"; }
clip yelvin "$dir/alone-y.y4m" && clip dorrance "$dir/alone-d.y4m" || fail "a clip failed"
clip yelvin "$dir/both.y4m" & first=$!
clip dorrance "$dir/both.y4m" & second=$!
wait "$first" || fail "the first of two clips failed"
wait "$second" || fail "the second of two clips failed"
cmp -s "$dir/both.y4m" "$dir/alone-y.y4m" || cmp -s "$dir/both.y4m" "$dir/alone-d.y4m" ||
  fail "two clips onto one name mixed their frames"
[ -z "$(leftovers)" ] || fail "left behind: $(leftovers)"

# ---- Signals and limits ------------------------------------------------------
# A run ended by a signal ends as the signal ends it and leaves nothing
# behind. Each is stopped once its file beside the target is there, so the
# signal comes while it writes, then sent the signal and let go on.
# end_while_writing SIGNAL STATUS DESCRIPTION ARGS...
end_while_writing() {
  local signal=$1 status=$2 what=$3; shift 3
  "$arms" "$@" >/dev/null 2>"$dir/err" &
  local pid=$! k
  for k in $(seq 2000); do
    [ -n "$(leftovers)" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  kill -STOP "$pid" 2>/dev/null
  [ -n "$(leftovers)" ] || fail "$what: no file was being written when the signal was to come"
  kill "-$signal" "$pid"
  kill -CONT "$pid"
  wait "$pid"
  local rc=$?
  [ "$rc" -eq "$status" ] || fail "$what: exit $rc, wanted $status"
  [ -z "$(leftovers)" ] || fail "$what: left behind: $(leftovers)"
  grep -v '% (' "$dir/err" | grep -q . && fail "$what: said: $(cat "$dir/err")"
}
end_while_writing TERM 143 "render, SIGTERM" render plessing --size 6144x6144 --ticks 1 --out "$dir/s.png"
end_while_writing HUP 129 "gallery, SIGHUP" gallery --out "$dir/sg/sub" --size 4096x4096
[ ! -e "$dir/sg" ] || fail "gallery, SIGHUP: left the folders it made: $(find "$dir/sg")"
end_while_writing TERM 143 "y4m clip, SIGTERM" record yelvin --size 64x48 --seconds 600 --out "$dir/s.y4m"
[ ! -e "$dir/s.png" ] && [ ! -e "$dir/s.y4m" ] || fail "a run ended by a signal left its output"

# Past the file size limit (ulimit -f, in blocks of 1024 bytes in bash), a write fails
# like any other: one line, status 2, nothing left.
limited() { (ulimit -f 20 && "$@"); }
for out in "$dir/big.png" "$dir/big.y4m"; do
  case $out in
    *.png) args=(render plessing --size 2000x2000 --ticks 10 --out "$out") ;;
    *) args=(record plessing --size 400x300 --seconds 2 --out "$out") ;;
  esac
  run_as=limited
  run_fails "${out##*.} past the size limit" "cannot write $out: File too large" "${args[@]}"
  run_as=
  [ ! -e "$out" ] && [ -z "$(leftovers)" ] || fail "${out##*.} past the size limit left $(ls "$dir" | grep big)"
done

# The file renamed over its target is on the disk before the name is. (A
# sanitizer's leak check cannot run under strace.)
if strace -f -o "$dir/calls" -e trace=fsync,fdatasync,rename,renameat,renameat2 true 2>/dev/null; then
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
    strace -f -o "$dir/calls" -e trace=fsync,fdatasync,rename,renameat,renameat2 \
    "$arms" render yelvin --size 32x24 --ticks 5 --out "$dir/synced.png" || fail "render under strace failed"
  grep -Eo 'f(data)?sync|rename[a-z0-9]*\(' "$dir/calls" | tr -d '(' | tr '\n' ' ' >"$dir/order"
  grep -Eq '^(fsync|fdatasync) rename' "$dir/order" || fail "not flushed before the rename: $(cat "$dir/order")"
else
  echo "strace cannot run here: skipping the flush-before-rename check"
fi

# ---- Names and permissions ---------------------------------------------------
# A name as long as a file system takes (255 bytes here), though the name of
# its own written beside it is longer: that one is cut short.
long="$dir/$(printf 'n%.0s' $(seq 251)).png"
render "$long" || fail "render onto a name of 255 bytes failed"
cmp -s "$long" "$dir/want.png" || fail "the name of 255 bytes does not hold the picture"
rm -f "$long"

# A write-protected file of the user's is refused as cp refuses it.
mkdir "$dir/mine"
echo old >"$dir/mine/ro.png"
chmod 444 "$dir/mine/ro.png"
[ "$(id -u)" -eq 0 ] && chown -R 65534:65534 "$dir/mine"
run_as=unprivileged
run_fails "render onto a write-protected file" "cannot write $dir/mine/ro.png: Permission denied" \
  render yelvin --size 32x24 --ticks 5 --out "$dir/mine/ro.png"
run_as=
[ "$(cat "$dir/mine/ro.png")" = old ] || fail "the write-protected file was replaced"
[ -z "$(leftovers)" ] || fail "left behind: $(leftovers)"

# ---- A full disk --------------------------------------------------------------
# A small file system of its own in the scratch folder (in a mount namespace
# of the test's own), filled up: the failure is one line naming the file and
# the cause, whoever met it (libpng, ffmpeg), and the gallery takes away the
# folders it made.
mkdir "$dir/disk"
if [ -n "${ARMS_PRIVATE_MOUNTS:-}" ] && mount -t tmpfs -o size=256k arms-full "$dir/disk" 2>/dev/null; then
  trap 'umount "$dir/disk"; rm -rf "$scratch"' EXIT
  head -c 1M /dev/zero >"$dir/disk/filler" 2>/dev/null
  # A picture so small that only flushing it at the end finds the disk full.
  run_fails "tiny render onto a full disk" "cannot write $dir/disk/tiny.png: No space left on device" \
    render yelvin --size 64x48 --ticks 5 --out "$dir/disk/tiny.png"
  run_fails "render onto a full disk" "cannot write $dir/disk/r.png: No space left on device" \
    render yelvin --size 640x480 --ticks 200 --out "$dir/disk/r.png"
  run_fails "gallery onto a full disk" "cannot write $dir/disk/g/sub/yelvin.png: No space left on device" \
    gallery --out "$dir/disk/g/sub" --size 640x360
  [ ! -e "$dir/disk/g" ] || fail "the gallery left the folders it made: $(find "$dir/disk/g")"
  mkdir "$dir/disk/mine"
  run_fails "gallery into a folder of the user's" "No space left on device" gallery --out "$dir/disk/mine" --size 640x360
  [ -d "$dir/disk/mine" ] || fail "the gallery took away a folder it had not made"
  run_fails "y4m onto a full disk" "cannot write $dir/disk/c.y4m: No space left on device" \
    record yelvin --size 64x48 --seconds 1 --out "$dir/disk/c.y4m"
  if command -v ffmpeg >/dev/null; then
    run_fails "mkv onto a full disk" "cannot write $dir/disk/c.mkv: ffmpeg: No space left on device" \
      record plessing --size 160x120 --seconds 0.5 --out "$dir/disk/c.mkv"
  fi
  [ "$(ls "$dir/disk")" = "$(printf 'filler\nmine')" ] || fail "left on the full disk: $(ls "$dir/disk")"
else
  echo "cannot mount a small file system here: skipping the full-disk checks"
fi

finish "arms outputs"
