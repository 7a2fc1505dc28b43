#!/bin/sh
# interop_test.sh WINE_RUN KQ5HOST_EXE KQ5_DLL NATIVE_KQ5: KQ5.DLL under Wine
# and the native kq5 read each other's archives and write the same bytes for
# the same files.
set -eu
. "$(dirname "$0")/test_helpers.sh"
wine_run=$1
host=$2
dll=$3
native=$4

# The archives made on Linux are the other half of this test: without the
# native tool it proves nothing, so it fails.
[ -x "$native" ] ||
    fail "no native kq5 at $native: build the native tree first (cmake --build --preset native) or point KQ5_NATIVE_TOOL at a native kq5"

enter_work_directory
export TZ=UTC
dll_path="Z:$(printf '%s' "$dll" | tr / '\\')"

# kq5host with its steps; its output as UTF-8 (it prints code page 932).
host() {
    set +e
    "$wine_run" "$host" "$dll_path" "$@" </dev/null >host.raw 2>&1
    code=$?
    set -e
    tr -d '\r' <host.raw | iconv -f CP932 -t UTF-8 >host.out
    [ "$code" = 0 ] || fail "kq5host $*: exit status $code: $(cat host.out)"
}
native() {
    LC_ALL=C.UTF-8 "$native" "$@" </dev/null
}
# Both archives hold the same bytes; when they do not, the lists show
# whether the entry order is what differs.
same_archive() {
    if ! cmp -s "$1" "$2"; then
        fail "$1 and $2 differ.
$1:
$(native l "$1" 2>&1)
$2:
$(native l "$2" 2>&1)"
    fi
}

# One directory level. The Linux stand-in delivers the entries sorted by
# their code page 932 bytes; Wine sorts them without regard to case by their
# Unicode names. For lower-case ASCII names, a kana name and a kanji name
# both orders are the same, so both sides store the same directory.
mkdir tree
seq 1 4000 >tree/alpha.txt
seq 1 3 9000 >tree/beta.txt
seq 2000 -1 1 >tree/gamma1.txt
printf 'short\n' >tree/gamma2.txt
seq 1 700 >tree/かな.txt
seq 300 900 >tree/日本語.txt
: >tree/zero.txt
touch -d '2020-01-02 03:04:05' tree/alpha.txt
touch -d '2001-09-09 01:46:40' tree/日本語.txt
files=$(find tree -type f | wc -l)

# KQ5.DLL writes, the native tool reads.
host run "c -i dll.kq5 tree" check dll.kq5 count dll.kq5
grep -qx 'Kq5CheckArchive("dll.kq5") = TRUE' host.out || fail "check dll.kq5: $(cat host.out)"
grep -qx "Kq5GetFileCount(\"dll.kq5\") = $files" host.out || fail "count dll.kq5: $(cat host.out)"
native t dll.kq5 >test.out || fail "kq5 t dll.kq5"
native l dll.kq5 >list.out || fail "kq5 l dll.kq5"
grep -q '  2001-09-09 01:46:40  tree/日本語\.txt$' list.out || fail "kq5 l dll.kq5: $(cat list.out)"
mkdir native-out
native x -i dll.kq5 native-out/ || fail "kq5 x dll.kq5"
same_files tree native-out/tree

# The native tool writes, KQ5.DLL reads.
native c -i native.kq5 tree || fail "kq5 c native.kq5"
mkdir dll-out
host check native.kq5 count native.kq5 run 'x -i native.kq5 dll-out\'
grep -qx 'Kq5CheckArchive("native.kq5") = TRUE' host.out || fail "check native.kq5: $(cat host.out)"
grep -qx "Kq5GetFileCount(\"native.kq5\") = $files" host.out ||
    fail "count native.kq5: $(cat host.out)"
same_files tree dll-out/tree

same_archive dll.kq5 native.kq5

# A single file with a Japanese name, given below a base directory (the
# tool's -C DIR).
host run 'c -i dll-one.kq5 tree\ 日本語.txt'
native c -i -C tree native-one.kq5 日本語.txt || fail "kq5 c native-one.kq5"
one_line=$(printf -- '-rw-r--r-- %12d  2001-09-09 01:46:40  日本語.txt' \
    "$(stat -c %s tree/日本語.txt)")
[ "$(native l native-one.kq5 | head -n 1)" = "$one_line" ] ||
    fail "kq5 l native-one.kq5: $(native l native-one.kq5)"
same_archive dll-one.kq5 native-one.kq5

# A Japanese password: both sides key the data with its code page 932 bytes.
host run "c -i -p秘密 dll-secret.kq5 tree"
native c -i -p秘密 native-secret.kq5 tree || fail "kq5 c native-secret.kq5"
native t -p秘密 dll-secret.kq5 >/dev/null || fail "kq5 t -p秘密 dll-secret.kq5"
if native t -p秘蜜 dll-secret.kq5 >/dev/null 2>&1; then
    fail "dll-secret.kq5 opened with another password"
fi
mkdir secret-out
host run 'x -i -p秘密 native-secret.kq5 secret-out\'
same_files tree secret-out/tree
same_archive dll-secret.kq5 native-secret.kq5

# A self-extracting file made on Linux with the Windows stub extracts itself
# under Wine, and kq5 reads it back.
stub="$(dirname "$dll")/kqdec.exe"
[ -f "$stub" ] || fail "no stub at $stub"
native c -i -y "-s$stub" linux.exe tree || fail "kq5 c -s linux.exe"
mkdir sfx-out
set +e
"$wine_run" ./linux.exe -y -i 'sfx-out\' </dev/null >/dev/null 2>&1
code=$?
set -e
[ "$code" = 0 ] || fail "linux.exe exited with $code"
same_files tree sfx-out/tree
native t linux.exe >/dev/null || fail "kq5 t linux.exe"
# A time after 2038, beyond the archive's field: the native tool stores the
# field's last second and the whole time in the check record; KQ5.DLL itself
# keeps the low 32 bits, as it always did.
mkdir dated dated-dll dated-sfx
seq 1 3000 >dated/future.txt
touch -d '2100-03-01 00:00:00' dated/future.txt
native c -i -y "-s$stub" dated.exe dated || fail "kq5 c dated.exe"
host run 'x -i dated.exe dated-dll\'
set +e
"$wine_run" ./dated.exe -y -i 'dated-sfx\' </dev/null >/dev/null 2>&1
code=$?
set -e
[ "$code" = 0 ] || fail "dated.exe exited with $code"
# The DLL takes the whole time from the check record; the stub, which does
# not read the record's extras yet, the last time the directory holds.
for expected in dated-dll=4107542400 dated-sfx=2147483647; do
    out=${expected%=*}
    [ "$(stat -c %Y "$out/dated/future.txt")" = "${expected#*=}" ] ||
        fail "$out: $(stat -c %y "$out/dated/future.txt"), not the time ${expected#*=}"
done
host run "c -y -i dll-dated.kq5 dated"
[ "$(native l --tsv dll-dated.kq5 | cut -f 2)" = -187424896 ] ||
    fail "KQ5.DLL stored 2100-03-01 as $(native l dll-dated.kq5 | head -n 1), not 1964-01-23"

# Every level: what the native tool writes, KQ5.DLL and the stub extract, and
# KQ5.DLL writes the same bytes. The order from level 1 on is the same on
# both sides, whatever order their listings deliver.
cp -rp tree levels
gzip -9 -c tree/alpha.txt >levels/alpha.txt.gz
seq 1 500 | gzip -c >levels/packed
for level in 0 1 2 9; do
    native c -i "-$level" "native-$level.kq5" levels || fail "kq5 c -$level"
    mkdir "dll-out-$level"
    host run "x -i native-$level.kq5 dll-out-$level\\" run "c -i -$level dll-$level.kq5 levels"
    same_files levels "dll-out-$level/levels"
    same_archive "dll-$level.kq5" "native-$level.kq5"

    native c -i -y "-$level" "-s$stub" "linux-$level.exe" levels || fail "kq5 c -$level -s"
    mkdir "sfx-out-$level"
    set +e
    "$wine_run" "./linux-$level.exe" -y -i "sfx-out-$level\\" </dev/null >/dev/null 2>&1
    code=$?
    set -e
    [ "$code" = 0 ] || fail "linux-$level.exe exited with $code"
    same_files levels "sfx-out-$level/levels"
done
cmp -s native-0.kq5 native-1.kq5 && fail "-1 wrote the archive of -0"
echo "KQ5.DLL and kq5: all checks passed"
