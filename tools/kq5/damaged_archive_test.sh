#!/bin/sh
# damaged_archive_test.sh KQ5: an archive the tool made, with its check
# record (the default), damaged by a few flipped bits and cuts. "kq5 x"
# either fails leaving no file that is not exactly an original one, or
# extracts exactly the originals; "kq5 t" fails where "kq5 x" does; a cut
# archive makes "kq5 l" fail too.
set -eu
. "$(dirname "$0")/test_helpers.sh"
kq5=$1
enter_work_directory
export LC_ALL=C.UTF-8 TZ=UTC

byte_at() {
    od -An -tu1 -j "$2" -N 1 "$1" | tr -d ' '
}

# Flips bit $3 of byte $2 of file $1.
flip() {
    printf "$(printf '\\%03o' $(($(byte_at "$1" "$2") ^ (1 << $3))))" |
        dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}

# Every file below out/ is the original of its name.
only_originals() {
    (cd out && find . -type f) | while IFS= read -r f; do
        cmp -s "$f" "out/$f" || fail "$1: out/$f is not an original file"
    done
}

# Extracts and tests bad.kq5: success gives exactly the originals, failure
# says why and leaves only originals; both commands agree.
extract_and_test() {
    rm -rf out
    mkdir out
    run "$kq5" x -y bad.kq5 out/
    extracted=$code
    case $extracted in
    0) same_files tree out/tree ;;
    1)
        [ -s "$work/stderr" ] || fail "$1: a failure without a message"
        only_originals "$1"
        ;;
    *) fail "$1: kq5 x exited with $extracted" ;;
    esac
    run "$kq5" t bad.kq5
    [ "$code" = "$extracted" ] || fail "$1: kq5 t exited with $code, kq5 x with $extracted"
}

mkdir -p tree/sub
i=0
while [ $i -lt 60 ]; do
    printf 'line %d of a text that compresses, line %d\n' $i $((i % 7)) >>tree/a.txt
    i=$((i + 1))
done
printf 'bravo\n' >tree/sub/b.txt
: >tree/empty
run "$kq5" c -y -i tree.kq5 tree
[ "$code" = 0 ] || fail "tree.kq5 not made: $(cat "$work/stderr")"
[ $(($(byte_at tree.kq5 6) & 8)) = 8 ] || fail "no check record by default"
size=$(stat -c %s tree.kq5)

# The signature, the large-mode flag, the total size, the file count, the
# code tables, the data, the record's CRC of the directory and its
# signature.
for at in 0:1 6:0 11:0 19:0 30:2 $((size / 2)):4 $((size - 30)):1 $((size - 1)):0; do
    cp tree.kq5 bad.kq5
    flip bad.kq5 "${at%:*}" "${at#*:}"
    extract_and_test "byte ${at%:*} bit ${at#*:}"
done
# Flag bit 3 cleared reads as an archive without the record, its data intact.
cp tree.kq5 bad.kq5
flip bad.kq5 6 3
extract_and_test "flag bit 3 cleared"
[ "$extracted" = 0 ] || fail "without the record flag the intact data is not extracted"

# Cuts: the record's tail is gone, so nothing is read at all.
for length in $((size - 1)) $((size / 2)) 12; do
    head -c "$length" tree.kq5 >bad.kq5
    extract_and_test "cut at $length"
    [ "$extracted" = 1 ] || fail "cut at $length: extracted"
    [ -z "$(ls -A out)" ] || fail "cut at $length: files were written"
    run "$kq5" l bad.kq5
    [ "$code" = 1 ] || fail "cut at $length: kq5 l exited with $code"
done
