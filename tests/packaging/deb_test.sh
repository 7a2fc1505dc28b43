#!/bin/sh
# deb_test.sh BUILD_DIR: the Debian package as CPack makes it from the build,
# unpacked into a fresh root: kq5 runs from there, makes and extracts an
# archive, and makes a self-extracting file with the packaged stub, found on
# its own. cmake --install of the build gives the package's layout.
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$work/cpack.log")"
deb=$(ls "$work"/package/*.deb)
dpkg-deb -x "$deb" "$work/root"
(cd "$work/root/usr" && find . -type f | sort) >"$work/packaged.txt"
cat >"$work/want.txt" <<'WANT'
./bin/kq5
./share/bash-completion/completions/kq5
./share/kq5/kqdec.exe
./share/locale/ja/LC_MESSAGES/kq5.mo
./share/man/man1/kq5.1.gz
WANT
diff "$work/want.txt" "$work/packaged.txt" || fail "the package's files"

cmake --install "$build" --prefix "$work/installed" >/dev/null
(cd "$work/installed" && find . -type f | sort) >"$work/installed.txt"
diff "$work/packaged.txt" "$work/installed.txt" || fail "cmake --install differs from the package"

kq5=$work/root/usr/bin/kq5
stub=$work/root/usr/share/kq5/kqdec.exe
# No other stub on the way: an empty current directory, PATH without one.
mkdir "$work/run"
cd "$work/run"
export PATH=/usr/bin:/bin
"$kq5" --version >version.txt || fail "kq5 --version"
grep -q '0\.07' version.txt || fail "kq5 --version: $(cat version.txt)"

# The catalogue is found beside the installed bin/: Japanese in a Japanese
# locale, English elsewhere.
LC_ALL=ja_JP.UTF-8 LANGUAGE= "$kq5" t missing.kq5 2>ja.txt && fail "kq5 t missing.kq5"
grep -q '読み込み用に開けません' ja.txt || fail "no Japanese in ja_JP.UTF-8: $(cat ja.txt)"
LC_ALL=C.UTF-8 LANGUAGE= "$kq5" t missing.kq5 2>en.txt && fail "kq5 t missing.kq5"
grep -q 'cannot open missing.kq5 for reading' en.txt || fail "no English in C.UTF-8: $(cat en.txt)"

mkdir -p tree/sub out sfx-out
printf 'alpha alpha alpha\n' >tree/a.txt
head -c 50000 "$kq5" >tree/sub/binary
"$kq5" c -y -i docs.kq5 tree || fail "kq5 c"
"$kq5" x -y -i docs.kq5 out/ || fail "kq5 x"
diff -r tree out/tree || fail "the round trip"

"$kq5" c -y -i -s docs.exe tree || fail "kq5 c -s with the packaged stub"
size=$(wc -c <"$stub")
head -c "$size" docs.exe | cmp -s - "$stub" || fail "docs.exe does not begin with the packaged stub"
"$kq5" x -y -i docs.exe sfx-out/ || fail "kq5 x docs.exe"
diff -r tree sfx-out/tree || fail "the self-extracting round trip"
gzip -dc "$work/root/usr/share/man/man1/kq5.1.gz" | grep -q '^\.SH LIMITS' || fail "the man page"
echo "Debian package: all checks passed"
