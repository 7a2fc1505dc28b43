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
# Fixed times: the same archive, so the same damage, on every run.
touch -d '2020-01-02 03:04:05' tree/a.txt tree/sub/b.txt tree/empty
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
# Flag bit 3 cleared, the record stripped too (16 bytes and 4 for each of
# the 3 files): an archive as older versions wrote it. A flipped bit near
# the stream's end that still decodes, into other contents, shows what only
# the record catches; found by trying the last bytes in turn.
head -c $((size - 28)) tree.kq5 >norecord.kq5
flip norecord.kq5 6 3
spot=
at=$((size - 29))
while [ -z "$spot" ] && [ $at -gt $((size - 100)) ]; do
    cp norecord.kq5 bad.kq5
    flip bad.kq5 $at 4
    rm -rf out
    mkdir out
    run "$kq5" x -y -i bad.kq5 out/
    if [ "$code" = 0 ] && ! cmp -s tree/a.txt out/tree/a.txt; then spot=$at; fi
    at=$((at - 1))
done
[ -n "$spot" ] || fail "no flip near the end decodes into other contents"

# The record left in place: the check is gone, so x, t and d refuse the
# archive before writing anything, intact or with that flip.
for data in intact "$spot:4"; do
    cp tree.kq5 bad.kq5
    flip bad.kq5 6 3
    [ "$data" = intact ] || flip bad.kq5 "${data%:*}" "${data#*:}"
    for command in "x -y bad.kq5 out/" "t bad.kq5" "d bad.kq5 out/"; do
        rm -rf out
        mkdir out
        [ "${command%% *}" != d ] || cp -pR tree out/
        # shellcheck disable=SC2086
        run "$kq5" $command
        what="flag bit 3 cleared, data $data: kq5 $command"
        [ "$code" = 1 ] || fail "$what: exit status $code"
        [ "$(cat "$work/stderr")" = "kq5: bad.kq5: the check record is missing or damaged" ] ||
            fail "$what: $(cat "$work/stderr")"
        [ "${command%% *}" = d ] || [ -z "$(ls -A out)" ] || fail "$what: files were written"
    done
done

# The record stripped: read as before, and said once, first, that nothing
# verifies the contents.
for data in intact "$spot:4"; do
    cp norecord.kq5 bad.kq5
    [ "$data" = intact ] || flip bad.kq5 "${data%:*}" "${data#*:}"
    for command in x t d; do
        rm -rf out
        mkdir out
        case $command in
        x) run "$kq5" x -y bad.kq5 out/ ;;
        t) run "$kq5" t bad.kq5 ;;
        d) run "$kq5" d bad.kq5 ;;
        esac
        what="no record, data $data: kq5 $command"
        # Only d sees that the flipped contents differ from the tree.
        [ "$code" = 0 ] || [ "$data:$command" = "$spot:4:d" ] || fail "$what: exit status $code"
        [ "$(grep -c "cannot be verified" "$work/stderr")" = 1 ] ||
            fail "$what: not one notice: $(cat "$work/stderr")"
        [ "$(head -n 1 "$work/stderr")" = \
            "kq5: bad.kq5: no check record; its contents cannot be verified" ] ||
            fail "$what: the notice does not come first: $(cat "$work/stderr")"
        [ "$command$data" != xintact ] || same_files tree out/tree
    done
done
# -i, which leaves out notices, still says it; neither an archive with its
# record nor a listing does.
rm -rf out
mkdir out
run "$kq5" x -y -i norecord.kq5 out/
[ "$code" = 0 ] && [ "$(cat "$work/stderr")" = \
    "kq5: norecord.kq5: no check record; its contents cannot be verified" ] ||
    fail "kq5 x -y -i: $(cat "$work/stderr")"
run "$kq5" l norecord.kq5
[ "$code" = 0 ] && [ ! -s "$work/stderr" ] || fail "kq5 l: $(cat "$work/stderr")"
run "$kq5" t tree.kq5
[ ! -s "$work/stderr" ] || fail "kq5 t of an archive with its record: $(cat "$work/stderr")"

# A wrong password whose check byte is the right one's passes the header
# but reads the record as garbage: the refusal says the password may be
# wrong. One such password is found among two-letter ones.
run "$kq5" c -y -i -ppw protected.kq5 tree
[ "$code" = 0 ] || fail "protected.kq5 not made: $(cat "$work/stderr")"
colliding=
for first in a b c d e f g h i j k l m n o p q r s t u v w x y z; do
    for second in a b c d e f g h i j k l m n o p q r s t u v w x y z; do
        [ "$first$second" != pw ] || continue
        run "$kq5" t -p"$first$second" protected.kq5
        grep -q "the password is wrong" "$work/stderr" || {
            colliding=$first$second
            break 2
        }
    done
done
[ -n "$colliding" ] || fail "no two-letter password shares the check byte of pw"
rm -rf out
mkdir out
run "$kq5" x -y -p"$colliding" protected.kq5 out/
[ "$code" = 1 ] || fail "password $colliding: exit status $code"
[ "$(cat "$work/stderr")" = \
    "kq5: protected.kq5: the check record is missing or damaged; the password may be wrong" ] ||
    fail "password $colliding: $(cat "$work/stderr")"
[ -z "$(ls -A out)" ] || fail "password $colliding: files were written"
# Without a password the same damage says nothing of one.
head -c $((size - 1)) tree.kq5 >bad.kq5
run "$kq5" t bad.kq5
[ "$(cat "$work/stderr")" = "kq5: bad.kq5: the check record is missing or damaged" ] ||
    fail "a cut archive: $(cat "$work/stderr")"

# Cuts: the record's tail is gone, so nothing is read at all.
for length in $((size - 1)) $((size / 2)) 12; do
    head -c "$length" tree.kq5 >bad.kq5
    extract_and_test "cut at $length"
    [ "$extracted" = 1 ] || fail "cut at $length: extracted"
    [ -z "$(ls -A out)" ] || fail "cut at $length: files were written"
    run "$kq5" l bad.kq5
    [ "$code" = 1 ] || fail "cut at $length: kq5 l exited with $code"
done
