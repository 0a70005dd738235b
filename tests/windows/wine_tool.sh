#!/bin/sh
# wine_tool.sh WINE_RUN TOOL.exe [ARGS...]: the Windows tool under Wine, as
# the trace tests run it. Wine's client now and then loses its connection to
# the server as it starts ("wine client error: ... Connection reset by
# peer"), before the tool has run at all: such a start is made once more,
# the first one's words passed on.
wine_run=$1
shift
err=$(mktemp) || exit 1
"$wine_run" "$@" 2>"$err"
status=$?
if [ "$status" -ne 0 ] && grep -q '^wine client error' "$err"; then
  cat "$err" >&2
  rm -f "$err"
  exec "$wine_run" "$@"
fi
cat "$err" >&2
rm -f "$err"
exit "$status"
