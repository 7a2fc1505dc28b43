#!/bin/sh
# planted_includes_test.sh SOURCE_DIR: the layer check passes on a copy of the
# sources and fails, naming the line, once one include that runs upward (or
# reaches the stand-in's own headers from elsewhere) is planted in it.
set -eu
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for part in src tools bench include scripts; do cp -R "$source_dir/$part" "$work/"; done
check="$work/scripts/check-layers.sh"

bash "$check" "$work" || { echo "FAIL: the copy as it is does not pass" >&2; exit 1; }

failures=0
# file that gets the include | what it includes, "quoted" or <angled>
while IFS='|' read -r file header; do
  [ -n "$file" ] || continue
  cp "$work/$file" "$work/saved"
  printf '#include %s\n' "$header" >>"$work/$file"
  if bash "$check" "$work" 2>"$work/said"; then
    echo "FAIL: $file including $header passed" >&2
    failures=$((failures + 1))
  elif ! grep -qF "$file:$(wc -l <"$work/$file"): #include $header" "$work/said"; then
    echo "FAIL: $file including $header: the check did not name the line:" >&2
    cat "$work/said" >&2
    failures=$((failures + 1))
  fi
  cp "$work/saved" "$work/$file"
done <<'CASES'
src/codec/stream_decoder.cpp|"util/path_string.h"
src/codec/byte_sink.h|"archive/format/archive_format.h"
src/codec/lane_crew.cpp|<windows.h>
src/codec/lane_crew.cpp|<pthread.h>
src/util/path_toolkit.cpp|"codec/stream_decoder.h"
src/util/crt_files.h|"archive/read/archive_reader.h"
src/archive/read/extraction.cpp|"ui/catalogue.h"
src/archive/read/archive_reader.h|"api/dispatch.h"
src/ui/terminal_interaction.cpp|"api/command_line.h"
src/archive/create/creation.cpp|"host_names.h"
src/ui/catalogue.cpp|"win32/host_names.h"
src/util/number_format.cpp|"descriptor_handle.h"
tools/kq5stream/main.cpp|"archive/format/archive_format.h"
src/api/dispatch.cpp|"no/such_header.h"
CASES

bash "$check" "$work" || { echo "FAIL: the restored copy does not pass" >&2; exit 1; }
[ $failures -eq 0 ] || exit 1
echo "every planted include was found"
