#!/usr/bin/env bash
# wine-session.sh BUILD_DIR COMMAND...: runs the command with one persistent
# Wine server for the prefix of the build tree, creating the prefix once.
set -euo pipefail
build=$1
shift
export WINEPREFIX="$(cd "$build" && pwd)/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LC_ALL=ja_JP.UTF-8
export WINEARCH=win32

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
fi
wineserver -p
# Start Wine's own background processes now, outside the tests: started by a
# test they would inherit its output pipe and keep CTest waiting for it.
wineboot >/dev/null 2>&1 </dev/null || true
status=0
"$@" || status=$?
wineserver -k || true
exit $status
