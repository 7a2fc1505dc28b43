#!/bin/sh
# racing_tree_test.sh KQ5 SWAPPER: while "kq5 x" writes many files below
# out/a, another process swaps out/a with a link to trap/ again and again.
# Nothing may ever land in trap/, neither a file nor a directory; the run
# either succeeds or stops at an entry it names. Half the rounds find
# trap/sub/ made already, so that a file could land there at once.
# Bounded: a fixed number of rounds, each of a second or two at most.
set -eu
. "$(dirname "$0")/test_helpers.sh"
kq5=$1
swapper=$2
enter_work_directory
export LC_ALL=C.UTF-8

mkdir -p tree/a/sub
seq -f 'f%04g.txt' 0 1999 | (cd tree/a/sub && xargs sh -c 'for f; do echo "$f" >"$f"; done' _)
(cd tree && "$kq5" c -y -i ../r.kq5 a) || fail "the archive was not made"

rounds=40
stopped=0
swapped=0
round=0
while [ "$round" -lt "$rounds" ]; do
    round=$((round + 1))
    rm -rf out trap link stop
    mkdir out trap
    [ $((round % 2)) = 0 ] && mkdir trap/sub
    ln -s "$work/trap" link
    "$swapper" out/a link stop 20 >swaps &
    swapper_pid=$!
    run "$kq5" x -y r.kq5 out/
    : >stop
    wait "$swapper_pid" || fail "round $round: the swapper failed"
    # A busy machine may let a round end before the first swap.
    [ "$(cat swaps)" -gt 0 ] && swapped=$((swapped + 1))
    landed=$(find trap -mindepth 1 ! -path trap/sub | head -3)
    [ -z "$landed" ] || fail "round $round: written outside out/: $landed"
    case $code in
        0) ;;
        1)
            # Stopped at an entry, named with the level it found a link or moved.
            grep -Eq '^kq5: .*a/sub/f[0-9]*\.txt.*out/a.* (is a link|was moved)' "$work/stderr" ||
                fail "round $round: stopped without naming the entry and the link: $(cat "$work/stderr")"
            stopped=$((stopped + 1))
            ;;
        *) fail "round $round: exit status $code: $(cat "$work/stderr")" ;;
    esac
done
[ "$swapped" -gt 0 ] || fail "no round saw a swap"
echo "$rounds rounds, $swapped with swaps, $stopped stopped at the link"
