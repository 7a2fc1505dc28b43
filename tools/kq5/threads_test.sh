#!/bin/sh
# threads_test.sh KQ5 CORPUS_DIR: x, t and d decode the segments on 1, 2 and
# 8 threads (KQ5_THREADS) alike: the same files, the same output and, for an
# archive damaged in the middle, the same refusal with the same files
# written before it; with a password too.
set -eu
. "$(dirname "$0")/test_helpers.sh"
kq5=$1
corpus=$2
enter_work_directory
export LC_ALL=C.UTF-8 TZ=UTC

# The Canterbury set: eleven files, each segment of one or a few.
mkdir tree
cp "$corpus"/canterbury/* tree/
"$kq5" c -i plain.kq5 tree </dev/null || fail "kq5 c"
"$kq5" c -i -ppw protected.kq5 tree </dev/null || fail "kq5 c -p"

# A bit flipped halfway through the stream, in some middle segment's codes.
size=$(stat -c %s plain.kq5)
at=$((size / 2))
byte=$(od -An -tu1 -j "$at" -N 1 plain.kq5 | tr -d ' ')
cp plain.kq5 damaged.kq5
printf "$(printf '\\%03o' $((byte ^ 16)))" | dd of=damaged.kq5 bs=1 seek="$at" conv=notrunc status=none

for archive in plain protected damaged; do
    password=
    [ $archive = protected ] && password=-ppw
    for threads in 1 2 8 none; do
        if [ $threads = none ]; then unset KQ5_THREADS; else export KQ5_THREADS=$threads; fi
        mkdir "x-$archive-$threads"
        run "$kq5" x -v -y $password "$archive.kq5" "x-$archive-$threads/"
        { echo "x $code"; cat "$work/stdout" "$work/stderr"; } >"x-$archive-$threads.out"
        (cd "x-$archive-$threads" && find . -type f -exec cksum {} + | sort) >>"x-$archive-$threads.out"
        run "$kq5" t -v $password "$archive.kq5"
        { echo "t $code"; cat "$work/stdout" "$work/stderr"; } >"t-$archive-$threads.out"
        run "$kq5" d $password "$archive.kq5"
        { echo "d $code"; cat "$work/stdout" "$work/stderr"; } >"d-$archive-$threads.out"
        for command in x t d; do
            cmp -s "$command-$archive-1.out" "$command-$archive-$threads.out" ||
                fail "$command $archive.kq5 on $threads threads differs from one:
$(diff "$command-$archive-1.out" "$command-$archive-$threads.out")"
        done
    done
done
unset KQ5_THREADS
same_files tree x-plain-1/tree
same_files tree x-protected-8/tree
grep -qx "d 0" d-plain-8.out || fail "d plain.kq5: $(cat d-plain-8.out)"
for command in x t; do
    grep -qx "$command 1" "$command-damaged-1.out" || fail "$command damaged.kq5 succeeded"
    grep -q "^It stopped at tree/" "$command-damaged-1.out" ||
        fail "$command damaged.kq5: $(cat "$command-damaged-1.out")"
done
# What was written before the damage are the original files, nothing else.
(cd x-damaged-8/tree && for f in *; do cmp -s "$f" "../../tree/$f" || fail "x damaged: $f"; done)
[ "$(ls x-damaged-8/tree | wc -l)" -lt 11 ] || fail "x damaged.kq5 wrote every file"

# A count that is no count leaves the cores at work.
for threads in 0 -3 many 300; do
    rm -rf out && mkdir out
    KQ5_THREADS=$threads "$kq5" x -i plain.kq5 out/ </dev/null || fail "KQ5_THREADS=$threads"
    same_files tree out/tree
done
echo "threads: all checks passed"
