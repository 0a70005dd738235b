# Sourced by the shell tests: a scratch folder removed at exit, failures
# counted as they come, and the closing line and status.

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# unprivileged CMD ARGS...: CMD as an ordinary user, so that permissions bind
# it: as user nobody when the tests run as root (as CI runs them). CMD runs
# from a copy in the scratch folder, since the build tree may lie in a folder
# only its owner can enter.
unprivileged() {
  if [ "$(id -u)" -eq 0 ]; then
    local copy="$scratch/unprivileged/$(basename "$1")"
    chmod 755 "$scratch"
    mkdir -p "$scratch/unprivileged"
    cp "$1" "$copy"
    chmod 755 "$scratch/unprivileged" "$copy"
    shift
    setpriv --reuid=65534 --regid=65534 --clear-groups -- "$copy" "$@"
  else
    "$@"
  fi
}

# read_only_folder PATH: a folder anyone may enter and no one may write to.
read_only_folder() {
  chmod 755 "$scratch"
  mkdir -p "$1"
  chmod 555 "$1"
}

# png_size FILE: "W H" from the PNG header, or nothing when FILE is no PNG.
png_size() {
  [ "$(head -c 8 "$1" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || return
  od -An -j16 -N8 -tu1 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }'
}

# finish WHAT: one line when every check passed, and the status.
finish() {
  if [ "$failures" -eq 0 ]; then echo "$1: all checks passed"; fi
  exit $((failures > 0))
}
