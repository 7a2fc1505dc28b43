#!/bin/sh
# kq5stream's round trip and exit codes: 0 done, 1 a stream that does not
# decode (its result's name printed), 2 a usage error.
# Usage: exit_codes_test.sh KQ5STREAM CORPUS_DIR
tool=$1
input=$2/canterbury/xargs.1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0

expect() {
    want=$1
    shift
    "$@" >"$dir/out" 2>"$dir/err"
    got=$?
    if [ "$got" -ne "$want" ]; then
        echo "FAIL: exit $got, expected $want: $*"
        cat "$dir/out" "$dir/err"
        failures=$((failures + 1))
    fi
}

size=$(wc -c <"$input" | tr -d ' ')
cuts="1000,0,$((size - 1000))"

expect 0 "$tool" encode --full-update --segments "$cuts" "$input" "$dir/stream"
expect 0 "$tool" decode --full-update --segments "$cuts" "$dir/stream" "$dir/back"
cmp -s "$input" "$dir/back" || { echo "FAIL: round trip differs"; failures=$((failures + 1)); }

expect 0 "$tool" encode --large "$input" "$dir/whole"
expect 0 "$tool" decode --large --segments "$size" "$dir/whole" "$dir/back"
cmp -s "$input" "$dir/back" || { echo "FAIL: large round trip differs"; failures=$((failures + 1)); }

# The cost parse: a stream of its own, decoded as any other.
expect 0 "$tool" encode --large --passes 2 "$input" "$dir/cost"
expect 0 "$tool" decode --large --segments "$size" "$dir/cost" "$dir/back"
cmp -s "$input" "$dir/back" || { echo "FAIL: cost parse round trip differs"; failures=$((failures + 1)); }
cmp -s "$dir/whole" "$dir/cost" && { echo "FAIL: the cost parse made the greedy stream"; failures=$((failures + 1)); }

# Asking for more bytes than the stream holds runs into its end.
expect 1 "$tool" decode --large --segments "$((size + 5000))" "$dir/whole" "$dir/back"
grep -qx BadReference "$dir/out" || { echo "FAIL: no result name"; failures=$((failures + 1)); }
# The wrong modes: not the same stream.
expect 1 "$tool" decode --segments "$size" "$dir/whole" "$dir/back"
expect 1 "$tool" encode "$dir/missing" "$dir/stream"

expect 2 "$tool"
expect 2 "$tool" frobnicate "$input" "$dir/stream"
expect 2 "$tool" encode "$input"
expect 2 "$tool" encode --segments 1,2 "$input" "$dir/stream"
expect 2 "$tool" encode --segments 1,,2 "$input" "$dir/stream"
expect 2 "$tool" encode --fast "$input" "$dir/stream"
expect 2 "$tool" encode --passes "$input" "$dir/stream"
expect 2 "$tool" encode --passes 12 "$input" "$dir/stream"
expect 2 "$tool" decode --passes 2 --segments "$size" "$dir/cost" "$dir/back"
expect 2 "$tool" decode "$dir/stream" "$dir/back"
expect 2 "$tool" bench

[ "$failures" -eq 0 ] && echo "all kq5stream exit codes as expected"
[ "$failures" -eq 0 ]
