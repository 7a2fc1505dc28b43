#!/usr/bin/env bash
# check-format.sh: fails when a C or C++ source of the project differs from
# what clang-format makes of it with the repository's .clang-format, and
# names the files. Only the project's own sources (build trees and
# third-party code lie outside these folders).
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -d '' files < <(find src tools tests bench examples include -type f \
  \( -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) -print0 \
  | sort -z)
command -v clang-format >/dev/null || { echo "clang-format is missing" >&2; exit 1; }
drifted=()
for file in "${files[@]}"; do
  clang-format --dry-run -Werror "$file" >/dev/null 2>&1 || drifted+=("$file")
done
if [ ${#drifted[@]} -gt 0 ]; then
  echo "Not formatted as .clang-format says (clang-format -i FILE...):" >&2
  printf '  %s\n' "${drifted[@]}" >&2
  exit 1
fi
echo "Formatting: ${#files[@]} files as .clang-format says"
