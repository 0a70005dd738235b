#!/bin/sh
# wine_prefix.sh WINE_RUN PREFIX TRACE_PREFIX: the Wine prefix the tests
# link theirs from, made if the build has not made it yet, with no
# wineserver left on it, so that what it holds is all on disk; and linked
# from it, the one the trace tests share (they need no display).
set -eu
wine_run=$1 trace_prefix=$3
export WINEPREFIX=$2
[ -f "$WINEPREFIX/system.reg" ] || "$wine_run" wineboot --init
wineserver -w
if [ ! -f "$trace_prefix/system.reg" ]; then
  rm -rf "$trace_prefix"
  cp -al "$WINEPREFIX" "$trace_prefix"
fi
echo "Wine prefixes ready: $WINEPREFIX, $trace_prefix"
