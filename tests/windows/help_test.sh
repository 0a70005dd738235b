#!/usr/bin/env bash
# help_test.sh WINE_RUN NAME.exe NAME.scr: --help of both describes the
# Windows program, its screensaver's arguments and how they end, and nothing
# of X; -h is the same; --version is one line; none opens a window. The
# output is in Windows' CR LF lines.
set -u
wine_run=$1 program=$2 saver=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../check_lib.sh"
name=$(basename "$program" .exe)
for file in "$program" "$saver"; do
  what=$(basename "$file")
  "$wine_run" "$file" --help >"$scratch/crlf" 2>"$scratch/err" </dev/null || fail "$what --help ended with $?"
  tr -d '\r' <"$scratch/crlf" >"$scratch/help"
  [ "$(grep -c $'\r$' "$scratch/crlf")" -eq "$(wc -l <"$scratch/help")" ] || fail "$what --help is not in CR LF lines"
  [ -s "$scratch/err" ] && fail "$what --help wrote on stderr: $(head -3 "$scratch/err")"
  head -1 "$scratch/help" | grep -qx "usage: $name.exe \[-h | --help | --version\]" ||
    fail "$what --help begins: $(head -1 "$scratch/help")"
  for wanted in "$name.scr \[/s | /p HWND | /c\]" "^  /s " "^  /p HWND " "^  /c " "double-click" "Alt+F4" \
                "every monitor" "wheel" "clear move of the mouse" "^  ARMS_STATS "; do
    grep -q -- "$wanted" "$scratch/help" || fail "$what --help says nothing matching '$wanted'"
  done
  for unwanted in XSCREENSAVER_WINDOW SIGTERM window-id DISPLAY; do
    grep -q -- "$unwanted" "$scratch/help" && fail "$what --help speaks of $unwanted"
  done
  awk 'length > 79 { exit 1 }' "$scratch/help" || fail "$what --help has lines over 79 columns"
  "$wine_run" "$file" -h </dev/null | cmp -s - "$scratch/crlf" || fail "$what -h differs from --help"
  [ "$("$wine_run" "$file" --version </dev/null | tr -d '\r')" = "$name 1.00" ] || fail "$what --version is not '$name 1.00'"
done
finish "--help and --version of $name.exe and $name.scr"
