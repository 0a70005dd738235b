#!/bin/sh
# wine_prefix_end.sh TRACE_PREFIX: ends the server wine_prefix.sh left
# running on the trace tests' prefix, and everything still running in it.
WINEPREFIX=$1 wineserver -k 2>/dev/null
WINEPREFIX=$1 wineserver -w
echo "Wine server of $1 ended"
