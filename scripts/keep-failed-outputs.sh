#!/usr/bin/env bash
# keep-failed-outputs.sh BUILD_DIR COMMAND...: runs the command (a CTest run
# in the build tree) and then writes the output of every failed test to
# BUILD_DIR/failed-tests/NAME.log, saying where they are; exits as the
# command did. The outputs come from CTest's own log of the run
# (Testing/Temporary/LastTest.log): one block per test with its command,
# output and time, ending in "Test Failed." for a failed test.
set -euo pipefail
build=$1
shift
log="$build/Testing/Temporary/LastTest.log"
kept="$build/failed-tests"
# Nothing of an earlier run may pass for this one's.
rm -rf "$kept" "$log"
status=0
"$@" || status=$?
[ -f "$log" ] || exit $status

mkdir -p "$kept"
awk -v kept="$kept" '
  /^[0-9]+\/[0-9]+ Testing: / { name = $0; sub(/^[^:]*: /, "", name); block = ""; failed = 0 }
  { block = block $0 "\n" }
  /^Test Failed\.$/ { failed = 1 }
  name != "" && index($0, "\"" name "\" time elapsed:") == 1 {
    if (failed) {
      file = name
      gsub(/[^A-Za-z0-9._-]/, "_", file)
      file = kept "/" file ".log"
      printf "%s", block > file
      close(file)
    }
    name = ""
  }
' "$log"
if [ -n "$(ls -A "$kept")" ]; then
  echo "Output of the failed tests: $kept/" >&2
  ls "$kept" | sed 's/^/  /' >&2
else
  rmdir "$kept"
fi
exit $status
