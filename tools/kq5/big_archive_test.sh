#!/bin/sh
# big_archive_test.sh WINE_RUN KQ5_EXE KQ5HOST_EXE KQ5_DLL NATIVE_KQ5: archives
# of one 1.9 GB file and of 2 GiB - 1 bytes in all, made by the native tool
# at level 0, read back by the 32-bit builds under Wine within their address
# space: kq5.exe extracts, tests and compares them, KQ5.DLL and the
# self-extractor stub extract them. The files repeat blocks further apart
# than the decoder's window and longer than it, with incompressible
# stretches between.
set -eu
. "$(dirname "$0")/test_helpers.sh"
wine_run=$1
kq5exe=$2
host=$3
dll=$4
native=$5
[ -x "$native" ] || fail "no native kq5 at $native"
enter_work_directory
export TZ=UTC
dll_path="Z:$(printf '%s' "$dll" | tr / '\\')"
stub="$(dirname "$dll")/kqdec.exe"

# noise SIZE KEY: bytes without structure, the same for the same key.
noise() {
    head -c "$1" /dev/zero |
        openssl enc -aes-128-ctr -nosalt -K "$2" -iv 00000000000000000000000000000000 2>/dev/null
}

# content SIZE: a block of noise, runs of zeros far longer than the window,
# the block again beyond it, noise of its own and text, in turn up to SIZE
# bytes; the same every time. Mostly runs: a stream of gigabytes of
# literals may need codes longer than the format's 31 bits, which the
# encoder refuses, and where it does depends on the bytes.
content() {
    noise 1000000 000102030405060708090a0b0c0d0e0f >block
    {
        for i in 1 2 3 4 5 6 7 8; do
            cat block
            head -c 250000000 /dev/zero
            noise 500000 0${i}0102030405060708090a0b0c0d0e0f
            seq 1 100000
        done
    } 2>/dev/null | head -c "$1"
    rm block
}

wine_kq5() {
    run "$wine_run" "$kq5exe" "$@"
    [ "$code" = 0 ] || fail "kq5.exe $*: exit status $code: $(tr -d '\r' <"$work/stderr")"
}

# read_back ARCHIVE TREE: every 32-bit reader gives TREE back.
read_back() {
    archive=$1
    tree=$2
    mkdir out
    wine_kq5 x -y "$archive" 'out\'
    same_files "$tree" "out/$tree"
    wine_kq5 t "$archive"
    wine_kq5 d "$archive" 'out\'
    rm -rf out

    mkdir dll-out
    run "$wine_run" "$host" "$dll_path" run "x -i $archive dll-out\\"
    [ "$code" = 0 ] || fail "KQ5.DLL x $archive: $(tr -d '\r' <"$work/stdout")"
    same_files "$tree" "dll-out/$tree"
    rm -rf dll-out

    native c -0 -y "-s$stub" sfx.exe "$tree" >/dev/null
    mkdir sfx-out
    run "$wine_run" ./sfx.exe -y -i 'sfx-out\'
    [ "$code" = 0 ] || fail "the stub of $archive exited with $code"
    same_files "$tree" "sfx-out/$tree"
    rm -rf sfx-out sfx.exe
}

native() {
    LC_ALL=C.UTF-8 "$native" "$@" </dev/null
}

mkdir one
content 1900000000 >one/big.bin
native c -0 -y one.kq5 one >/dev/null || fail "kq5 c one.kq5"
read_back one.kq5 one
rm -rf one one.kq5

# 2 GiB - 1 bytes: the directory block of "all\a" and "all\b" takes
# 8 x 2 + 2 x 6 bytes.
mkdir all
content 1200000000 >all/a
content $((2147483647 - 28 - 1200000000)) >all/b
native c -0 -y all.kq5 all >/dev/null || fail "kq5 c all.kq5"
[ "$(head -c 12 all.kq5 | tail -c 4 | od -An -tx1 | tr -d ' ')" = 7fffffff ] ||
    fail "all.kq5 does not hold 2 GiB - 1 bytes"
read_back all.kq5 all
