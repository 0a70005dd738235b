#!/bin/sh
# wine_prefix.sh WINE_RUN PREFIX TRACE_PREFIX: the Wine prefix the tests
# link theirs from, made if the build has not made it yet, with no
# wineserver left on it, so that what it holds is all on disk; and linked
# from it, the one the trace tests share (they need no display).
#
# The trace tests start their programs in that prefix side by side. A
# wineserver that clients start themselves ends a few seconds after the
# last one, and a client that connects as one is starting or ending can
# lose its connection ("recvmsg: Connection reset by peer"). So the shared
# prefix gets one server here, before any test, that stays until
# wine_prefix_end.sh ends it after the last.
set -eu
wine_run=$1 trace_prefix=$3
export WINEPREFIX=$2
[ -f "$WINEPREFIX/system.reg" ] || "$wine_run" wineboot --init
wineserver -w
if [ ! -f "$trace_prefix/system.reg" ]; then
  rm -rf "$trace_prefix"
  cp -al "$WINEPREFIX" "$trace_prefix"
fi
export WINEPREFIX=$trace_prefix
wineserver -k 2>/dev/null || true
wineserver -w
# Its registry its own, not links to the template's: Wine may rewrite a hive
# in place, and the other tests copy the template's while this server runs.
for hive in system.reg user.reg userdef.reg; do
  cp "$trace_prefix/$hive" "$trace_prefix/$hive.own"
  mv "$trace_prefix/$hive.own" "$trace_prefix/$hive"
done
wineserver -p >/dev/null 2>&1 </dev/null
"$wine_run" cmd /c exit >/dev/null 2>&1 </dev/null
echo "Wine prefixes ready: $2, $trace_prefix (its server kept running)"
