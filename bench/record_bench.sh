#!/usr/bin/env bash
# record_bench.sh OLD_KQ5 NEW_KQ5 [ROUNDS] [CORPUS_DIR]: the cost of the check
# record. The trees of archive_bench.sh are created, extracted and tested
# (kq5 t) by an older kq5, by a newer one with its default record and by the
# newer one with -n, side by side in alternating rounds (the variant that
# goes first moves on each round), so that a slow spell of the machine hits
# all three alike. Each figure is the best wall time of its rounds, with the
# median in parentheses. Run by hand (README.md).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 2 ] || { echo "usage: $0 OLD_KQ5 NEW_KQ5 [ROUNDS] [CORPUS_DIR]" >&2; exit 2; }
old=$(realpath "$1")
new=$(realpath "$2")
rounds=${3:-11}
corpus=${4:-$root/../shared/corpus}
[ -d "$corpus/canterbury" ] || corpus=/work/shared/corpus
# In memory when there is room, so that the disk's writeback stays out of it.
base=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && base=/dev/shm
work=$(mktemp -d -p "$base")
trap 'rm -rf "$work"' EXIT
cd "$work"

# The same trees as archive_bench.sh.
mkdir -p trees/canterbury trees/corpus
cp "$corpus"/canterbury/* trees/canterbury/
for copy in 1 2 3 4; do cp -r "$corpus" "trees/corpus/copy$copy"; done
rm -f trees/canterbury/SHA1SUM

variants=(old new new-n)
program() { case $1 in old) echo "$old" ;; *) echo "$new" ;; esac; }
create_options() { case $1 in new-n) printf %s -n ;; *) ;; esac; }

# Seconds of one run of a command, to the microsecond; fails with it.
seconds() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    awk "BEGIN{printf \"%.6f\", ($end - $start) / 1e9}"
}

# One run of one operation of one variant on one tree, its time appended to
# times/TREE.OPERATION.VARIANT.
run() {
    local tree=$1 operation=$2 variant=$3 kq5 s
    kq5=$(program "$variant")
    case $operation in
    create)
        rm -f "$tree.$variant.kq5"
        # shellcheck disable=SC2046  # the options are one word or none
        s=$(cd trees && seconds "$kq5" c -i -y $(create_options "$variant") \
            "../$tree.$variant.kq5" "$tree")
        ;;
    extract)
        rm -rf out && mkdir out
        s=$(seconds "$kq5" x -i -y "$tree.$variant.kq5" out/)
        ;;
    test) s=$(seconds "$kq5" t "$tree.$variant.kq5") ;;
    esac
    echo "$s" >>"times/$tree.$operation.$variant"
}

# "BEST (MEDIAN)" of a file of times, in seconds.
summary() {
    sort -g "$1" | awk '{t[NR]=$1} END{printf "%.3f (%.3f)", t[1], t[int((NR+1)/2)]}'
}

mkdir times
for tree in canterbury corpus; do
    for ((r = 0; r < rounds; r++)); do
        for operation in create extract test; do
            for ((k = 0; k < 3; k++)); do
                run "$tree" "$operation" "${variants[(r + k) % 3]}"
            done
        done
    done
    # The check: the extracted tree is the input, and -n writes what the
    # older kq5 writes.
    diff -r "trees/$tree" "out/$tree" >/dev/null || { echo "$tree: extracted tree differs" >&2; exit 1; }
    cmp -s "$tree.old.kq5" "$tree.new-n.kq5" || echo "note: $tree: -n archive differs from the older one's" >&2
done

echo "seconds, best of $rounds rounds (median); MB = 10^6 bytes of the tree"
for tree in canterbury corpus; do
    bytes=$(find "trees/$tree" -type f -printf '%s\n' | awk '{s+=$1} END{print s}')
    files=$(find "trees/$tree" -type f | wc -l)
    echo
    echo "#### $tree ($files files, $bytes bytes)"
    echo
    echo "| build | archive bytes | create s | extract s | test s | create MB/s | extract MB/s |"
    echo "|---|---:|---:|---:|---:|---:|---:|"
    for variant in "${variants[@]}"; do
        c=$(sort -g "times/$tree.create.$variant" | head -1)
        x=$(sort -g "times/$tree.extract.$variant" | head -1)
        printf '| %s | %s | %s | %s | %s | %.1f | %.1f |\n' "$variant" \
            "$(stat -c %s "$tree.$variant.kq5")" "$(summary "times/$tree.create.$variant")" \
            "$(summary "times/$tree.extract.$variant")" "$(summary "times/$tree.test.$variant")" \
            "$(awk "BEGIN{print $bytes / $c / 1e6}")" "$(awk "BEGIN{print $bytes / $x / 1e6}")"
    done
    echo
    for variant in new new-n; do
        line="$variant against old, best:"
        for operation in create extract test; do
            line+=" $operation $(awk -v a="$(sort -g "times/$tree.$operation.$variant" | head -1)" \
                -v b="$(sort -g "times/$tree.$operation.old" | head -1)" \
                'BEGIN{printf "%+.1f%%", (a / b - 1) * 100}')"
        done
        echo "$line"
    done
done

# zlib's crc32 alone on 4 MiB (Python's zlib module calls the same libz.so.1),
# beside the rates above: its share of an extraction is about extract MB/s
# divided by this.
if command -v python3 >/dev/null; then
    python3 -c '
import os, time, zlib
data = os.urandom(4 << 20)
best = 1e9
for _ in range(20):
    start = time.perf_counter()
    zlib.crc32(data)
    best = min(best, time.perf_counter() - start)
print()
print("zlib crc32: %.0f MB/s" % (len(data) / best / 1e6))
'
fi
