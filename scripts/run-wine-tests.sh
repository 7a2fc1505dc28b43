#!/usr/bin/env bash
# run-wine-tests.sh [BUILD_DIR] [CTEST_ARGS...]: runs the cross-built tests of
# one build tree (default build/win32; build/win64 for the 64-bit build) under
# Wine: one virtual display and one Wine server for the whole run, in the
# tree's own prefix. Fails when a test fails, when no test ran, or when any
# test was skipped. The output of each failed test stays in
# BUILD_DIR/failed-tests/.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/win32
if [ $# -gt 0 ] && [ -d "$1" ]; then
  build=${1%/}
  shift
fi
report="$(cd "$build" && pwd)/wine-tests.xml"
quick="$build/wine-quick-exits.log"
rm -f "$report" "$quick"
status=0
bash scripts/keep-failed-outputs.sh "$build" \
  xvfb-run -a -s "-screen 0 1280x1024x24" bash scripts/wine-session.sh "$build" \
  ctest --test-dir "$build" --output-on-failure --no-tests=error -j 4 \
  --output-junit "$report" "$@" || status=$?
if [ -s "$quick" ]; then
  echo "Test programs that ended within a moment of their start:"
  cat "$quick"
fi
[ "$status" -eq 0 ] || exit "$status"

# CTest's report: <testsuite ... tests="N" failures="F" disabled="D" skipped="S" ...>
# (the attributes may stand on lines of their own)
suite=$(tr '\n' ' ' <"$report" | grep -o '<testsuite [^>]*>' | head -n 1)
count() { printf '%s' "$suite" | sed -n "s/.*[[:space:]]$1=\"\([0-9]*\)\".*/\1/p"; }
tests=$(count tests); skipped=$(count skipped); disabled=$(count disabled)
echo "Wine tests ($build): ${tests:-0} run, ${skipped:-0} skipped, ${disabled:-0} disabled"
if [ "${tests:-0}" -eq 0 ] || [ "${skipped:-0}" -ne 0 ] || [ "${disabled:-0}" -ne 0 ]; then
  echo "The Wine run must run tests and skip none." >&2
  exit 1
fi
