#!/usr/bin/env bash
# The main job on a sample tree with Japanese file names: a host program
# drives KQ5.DLL under Wine to create an archive, check and count it and
# extract it into a fresh directory; then the kq5 tool does the same on
# Linux, and opens the archive the DLL made. Both extracted trees must equal
# the sample. Everything stays in build/demo/ to be looked at.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/setup.sh
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target KQ5 kq5host >/dev/null
cmake --preset release >/dev/null
cmake --build --preset release --target kq5 >/dev/null
host="$root/build/win32/bin/kq5host.exe"
dll='KQ5.DLL'
kq5="$root/build/release/bin/kq5"

# The results of the last run, in place of those of the one before.
demo="$root/build/demo"
rm -rf "$demo"
mkdir -p "$demo"
cd "$demo"
export LC_ALL=ja_JP.UTF-8
mkdir -p サンプル/文書/古い版 サンプル/データ
# An English text: the shared corpus beside the project, or else the
# project's own README.
text="$root/../shared/corpus/canterbury/alice29.txt"
[ -f "$text" ] || text="$root/README.md"
cp "$text" サンプル/文書/英文.txt
printf '日本語のファイル名と内容です。\n' >サンプル/文書/説明.txt
printf '以前の版\n' >サンプル/文書/古い版/メモ.txt
seq 1 20000 >サンプル/データ/数列.txt
echo "sample tree: $(find サンプル -type f | wc -l) files, $(find サンプル -type f -printf '%s\n' | awk '{s+=$1} END{print s}') bytes"

# KQ5.DLL in a host program, under Wine. The DLL is found beside the host.
echo
echo "== KQ5.DLL through kq5host.exe (Wine)"
mkdir dll-out
bash "$root/scripts/wine-session.sh" "$root/build/win32" "$root/build/win32/wine-run.sh" \
  "$host" "$dll" \
  run "c -i -y サンプル.kq5 サンプル" \
  check サンプル.kq5 count サンプル.kq5 \
  run "x -i サンプル.kq5 dll-out\\" | iconv -f CP932 -t UTF-8  # the host prints Shift-JIS
echo "archive: サンプル.kq5, $(stat -c %s サンプル.kq5) bytes"
diff -r サンプル dll-out/サンプル && echo "dll-out/サンプル equals the sample"

# The kq5 tool on Linux, on the same tree and on the DLL's archive.
echo
echo "== kq5 (Linux)"
"$kq5" c -i -y tool.kq5 サンプル
"$kq5" l サンプル.kq5
mkdir tool-out
"$kq5" x -i サンプル.kq5 tool-out/
"$kq5" t tool.kq5
diff -r サンプル tool-out/サンプル && echo "tool-out/サンプル (from the DLL's archive) equals the sample"

echo
echo "Everything is in $demo:"
echo "  サンプル/           the sample tree"
echo "  サンプル.kq5        the archive KQ5.DLL made, dll-out/ what it extracted"
echo "  tool.kq5            the archive kq5 made, tool-out/ what kq5 extracted from サンプル.kq5"
