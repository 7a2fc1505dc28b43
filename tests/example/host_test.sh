#!/bin/sh
# host_test.sh WINE_RUN HOST_EXE DLL_NAME: the example host under Wine,
# linked with the import library, archives a tree (a space and a Japanese
# name in it), checks, counts and extracts it; its report and the extracted
# tree must be exactly what they are here.
set -eu
wine_run=$1
host=$2
dll=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/docs/sub dir" "$work/out"
printf 'alpha alpha alpha\n' >"$work/docs/a.txt"
printf 'ベータ\n' >"$work/docs/sub dir/β.txt"
head -c 70000 "$host" >"$work/docs/sub dir/binary"

cd "$work"
"$wine_run" "$host" docs.kq5 docs 'out\' >report.txt 2>&1 || fail "host failed: $(cat report.txt)"
tr -d '\r' <report.txt >got.txt
cat >want.txt <<WANT
$dll 0.07
Kq5(c -y -i "docs.kq5" "docs") = 0
Kq5CheckArchive(docs.kq5) = TRUE
Kq5GetFileCount(docs.kq5) = 3
Kq5CheckArchiveW(docs.kq5) = TRUE
Kq5GetFileCountW(docs.kq5) = 3
Kq5(x -y -i "docs.kq5" "out\\") = 0
WANT
diff want.txt got.txt || fail "the host's report"
diff -r docs out/docs || fail "the extracted tree"
echo "example host: all checks passed"
