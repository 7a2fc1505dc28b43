#!/bin/sh
# zip_test.sh BUILD_DIR WIN32_BUILD_DIR: the Windows zip as CPack makes it
# from the win64 build with the win32 build beside it: every file a host
# developer needs, each library and tool of its architecture, the one stub;
# cmake --install of both builds into one folder gives the zip's layout.
set -eu
build=$1
win32=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G ZIP -B "$work/package" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$work/cpack.log")"
mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$work"/package/*.zip)
top=$(ls "$work/unpacked")
[ "$top" = kq5-0.07-windows ] || fail "top folder $top"
(cd "$work/unpacked/$top" && find . -type f | sort) >"$work/packaged.txt"
cat >"$work/want.txt" <<'WANT'
./INSTALL.txt
./bin/KQ5.DLL
./bin/KQ5_64.DLL
./bin/kq5.exe
./bin/kq5_64.exe
./bin/kqdec.exe
./examples/CMakeLists.txt
./examples/host.c
./include/kq5.h
./lib/KQ5.lib
./lib/KQ5_64.lib
./lib/libKQ5.dll.a
./lib/libKQ5_64.dll.a
WANT
diff "$work/want.txt" "$work/packaged.txt" || fail "the zip's files"

bin=$work/unpacked/$top/bin
for f in KQ5.DLL kq5.exe kqdec.exe; do
  file "$bin/$f" | grep -q 'PE32 .*Intel 80386' || fail "$f is not 32-bit: $(file "$bin/$f")"
done
for f in KQ5_64.DLL kq5_64.exe; do
  file "$bin/$f" | grep -q 'PE32+ .*x86-64' || fail "$f is not 64-bit: $(file "$bin/$f")"
done
cmp -s "$bin/kqdec.exe" "$win32/bin/kqdec.exe" || fail "the stub is not the win32 build's"

cmake --install "$win32" --prefix "$work/installed" >/dev/null
cmake --install "$build" --prefix "$work/installed" >/dev/null
(cd "$work/installed" && find . -type f | sort) >"$work/installed.txt"
diff "$work/packaged.txt" "$work/installed.txt" || fail "cmake --install differs from the zip"
echo "Windows zip: all checks passed"
