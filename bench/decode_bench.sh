#!/usr/bin/env bash
# decode_bench.sh OLD_KQ5 NEW_KQ5 [ROUNDS] [TREE]: decoding on the cores. A
# copy of the documentation tree (or TREE) is archived by NEW_KQ5 at level 0
# and tarred for zstd -3; then kq5 t and kq5 x into /dev/shm by OLD_KQ5 (one
# segment at a time) and NEW_KQ5 (on every core, and with KQ5_THREADS=1),
# beside zstd -t and tar with zstd extracting, in alternating rounds. Each
# figure is the best wall time of its rounds, with the median in
# parentheses. Run by hand (README.md).
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 OLD_KQ5 NEW_KQ5 [ROUNDS] [TREE]" >&2; exit 2; }
old=$(realpath "$1")
new=$(realpath "$2")
rounds=${3:-5}
source_tree=${4:-/usr/share/doc}
work=$(mktemp -d -p /dev/shm)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Without links (tar stores a link, kq5 the file it names) and without what
# cannot be read, so that both hold the same bytes.
cp -r --no-preserve=all "$source_tree" doc 2>/dev/null || true
find doc -type l -delete
find doc -type f ! -readable -delete
"$new" c -i -y doc.kq5 doc
tar -cf - doc | zstd -3 -q -o doc.tar.zst
echo "tree: $(find doc -type f | wc -l) files, $(du -sb doc | cut -f1) bytes;" \
    "archive $(stat -c %s doc.kq5) bytes, tar.zst $(stat -c %s doc.tar.zst) bytes"

TIMEFORMAT=%R
seconds() { { time "$@" >/dev/null 2>&1; } 2>&1; }
extract() {
    rm -rf out && mkdir out
    case $1 in
        zstd) tar -I zstd -xf doc.tar.zst -C out ;;
        *) env ${2:+KQ5_THREADS=$2} "$1" x -i -y doc.kq5 out/ ;;
    esac
}
test_run() {
    case $1 in
        zstd) zstd -t -q doc.tar.zst ;;
        *) env ${2:+KQ5_THREADS=$2} "$1" t doc.kq5 ;;
    esac
}

variants=("old" "new" "new 1 thread" "zstd")
declare -A times
for ((round = 0; round < rounds; ++round)); do
    for variant in "${variants[@]}"; do
        case $variant in
            old) program=$old threads= ;;
            new) program=$new threads= ;;
            "new 1 thread") program=$new threads=1 ;;
            zstd) program=zstd threads= ;;
        esac
        times["t $variant"]+="$(seconds test_run "$program" "$threads") "
        times["x $variant"]+="$(seconds extract "$program" "$threads") "
    done
done
rm -rf out

# Best and median of a list of seconds.
summary() {
    tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort -n |
        awk '{ v[NR] = $1 } END { printf "%.3f (%.3f)", v[1], v[int((NR + 1) / 2)] }'
}
echo
echo "| run | old kq5 | new kq5 | new, 1 thread | zstd -3 |"
echo "|---|---:|---:|---:|---:|"
for operation in t x; do
    label="kq5 $operation / zstd -t"
    [ $operation = x ] && label="kq5 x / tar -I zstd -x"
    printf '| %s | %s | %s | %s | %s |\n' "$label" \
        "$(summary "${times["$operation old"]}")" "$(summary "${times["$operation new"]}")" \
        "$(summary "${times["$operation new 1 thread"]}")" "$(summary "${times["$operation zstd"]}")"
done
