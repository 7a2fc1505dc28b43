#!/bin/sh
# extract_refusals_test.sh KQ5: what "kq5 x" and "kq5 t" refuse, and what
# they must not, on archives the tool made from real trees and on copies
# whose header was changed by hand.
set -eu
. "$(dirname "$0")/test_helpers.sh"
kq5=$1
enter_work_directory
export LC_ALL=C.UTF-8 TZ=UTC

expect() {
    want=$1
    shift
    run "$@"
    [ "$code" = "$want" ] || fail "'$*' exited with $code, not $want: $(cat "$work/stderr")"
}
said() {
    grep -qF -- "$1" "$work/stderr" || fail "no '$1' in: $(cat "$work/stderr")"
}

# Writes the 32-bit big-endian number $3 at offset $2 of file $1.
put_number() {
    printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $(($3 >> 24 & 255)) $(($3 >> 16 & 255)) \
        $(($3 >> 8 & 255)) $(($3 & 255)))" |
        dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}
get_number() {
    od -An -tu1 -j "$2" -N 4 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }'
}

mkdir -p tree/sub
printf 'alpha alpha alpha\n' >tree/a.txt
printf 'bravo\n' >tree/sub/b.txt
expect 0 "$kq5" c -y -i tree.kq5 tree
total=$(get_number tree.kq5 8)

# Header fields that do not fit the directory: the damaged-data message, no
# file written, no success from the test command either.
damaged='kq5: bad.kq5 is damaged: a code refers to data that is not there'
for case in "total one more:8:$((total + 1))" "total one less:8:$((total - 1))" \
    "a total of 1 GiB:8:1073741824" "238 million files:16:238000000"; do
    what=${case%%:*}
    rest=${case#*:}
    cp tree.kq5 bad.kq5
    put_number bad.kq5 "${rest%%:*}" "${rest#*:}"
    rm -rf out
    mkdir out
    expect 1 "$kq5" x -y bad.kq5 out/
    said "$damaged"
    [ -z "$(ls -A out)" ] || fail "$what: files were written"
    expect 1 "$kq5" t bad.kq5
    said "$damaged"
    ! grep -q OK "$work/stdout" || fail "$what: the test command said OK"
done

# Names only Windows refuses are fine here.
mkdir -p linuxnames
printf 'noon\n' >'linuxnames/12:00 notes.txt'
printf 'int x;\n' >linuxnames/aux.c
expect 0 "$kq5" c -y -i linuxnames.kq5 linuxnames
mkdir linuxnames-out
expect 0 "$kq5" x -i linuxnames.kq5 linuxnames-out/
same_files linuxnames linuxnames-out/linuxnames

# A link below the output directory: refused before anything is written,
# the entry named; nothing reaches where the link leads.
mkdir -p from/a/sub
printf 'x\n' >from/a/x
printf 'y\n' >from/a/sub/y
(cd from && "$kq5" c -y -i ../links.kq5 a) </dev/null >/dev/null 2>&1 || fail "links.kq5 not made"
mkdir dest outside
ln -s ../outside dest/a
expect 1 "$kq5" x -y links.kq5 dest/
# The archive holds a/sub/y first (names in sorted order), then a/x.
said 'the way to a/sub/y passes through the link dest/a; nothing was written'
[ -z "$(ls -A outside)" ] || fail "a file was written through the link"
[ "$(ls -A dest)" = a ] && [ -L dest/a ] || fail "the destination changed"

# The output directory itself may be a link.
ln -s dest-real dest-link
mkdir dest-real
expect 0 "$kq5" x -y -i links.kq5 dest-link/
same_files from dest-real
echo "kq5 extraction refusals: all checks passed"
