#!/usr/bin/env bash
# wine-session.sh BUILD_DIR COMMAND...: runs the command with one persistent
# Wine server for the prefix of the build tree, creating the prefix once. The
# prefix and its architecture come from the tree's wine-env.sh.
set -euo pipefail
build=$1
shift
. "$build/wine-env.sh"

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
fi
wineserver -p
# Settings of the prefix, applied once per version of this list: the dialog
# font "ＭＳ Ｐゴシック" (and its relatives) drawn with the IPA Japanese fonts,
# and windows that no window manager handles, so that showing and hiding a
# box does not wait for one that Xvfb does not have.
settings="$WINEPREFIX/kq5-settings-1"
if [ ! -f "$settings" ]; then
  applied=yes
  reg_add() { wine reg add "$1" /v "$2" /d "$3" /f >/dev/null 2>&1 </dev/null || applied=no; }
  fonts='HKCU\Software\Wine\Fonts\Replacements'
  reg_add "$fonts" "ＭＳ Ｐゴシック" "IPAPGothic"
  reg_add "$fonts" "ＭＳ ゴシック" "IPAGothic"
  reg_add "$fonts" "MS PGothic" "IPAPGothic"
  reg_add "$fonts" "MS Gothic" "IPAGothic"
  reg_add "$fonts" "MS UI Gothic" "IPAPGothic"
  reg_add 'HKCU\Software\Wine\X11 Driver' "Managed" "N"
  # Tried again next time when any of it failed.
  if [ "$applied" = yes ]; then touch "$settings"; fi
fi
# Start Wine's own background processes now, outside the tests: started by a
# test they would inherit its output pipe and keep CTest waiting for it.
wineboot >/dev/null 2>&1 </dev/null || true
status=0
"$@" || status=$?
wineserver -k || true
exit $status
