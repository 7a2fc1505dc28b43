#!/usr/bin/env bash
# archive_bench.sh [KQ5] [CORPUS_DIR]: whole trees archived and extracted by
# kq5 beside tar with gzip -9, xz -6 and zstd -19, in the same run: wall time
# (best of three), archive size and peak memory. Run by hand (README.md).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kq5=${1:-$root/build/release/bin/kq5}
corpus=${2:-$root/../shared/corpus}
[ -d "$corpus/canterbury" ] || corpus=/work/shared/corpus
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The trees: the Canterbury set, and the whole corpus four times over under
# different names (a larger tree of many directories).
mkdir -p trees/canterbury trees/corpus
cp "$corpus"/canterbury/* trees/canterbury/
for copy in 1 2 3 4; do cp -r "$corpus" "trees/corpus/copy$copy"; done
rm -f trees/canterbury/SHA1SUM

# seconds and peak KiB of one run of a command: "S KIB"
measure() {
    /usr/bin/time -f '%e %M' -o "$work/time.txt" "$@" >/dev/null 2>&1
    cat "$work/time.txt"
}
best_of_three() {
    best=""
    for _ in 1 2 3; do
        rm -rf "$work/out" && mkdir "$work/out"
        read -r s k < <(measure "$@")
        if [ -z "$best" ] || awk "BEGIN{exit !($s < $best)}"; then best=$s; peak=$k; fi
    done
    echo "$best $peak"
}
rate() { awk "BEGIN{ if ($2 > 0) printf \"%.1f\", $1 / $2 / 1e6; else print \"-\" }"; }

for tree in canterbury corpus; do
    bytes=$(find "trees/$tree" -type f -printf '%s\n' | awk '{s+=$1} END{print s}')
    files=$(find "trees/$tree" -type f | wc -l)
    echo
    echo "#### $tree ($files files, $bytes bytes)"
    echo
    echo "| archiver | size | create MB/s | extract MB/s | create peak KiB | extract peak KiB |"
    echo "|---|---:|---:|---:|---:|---:|"
    cd trees
    read -r cs ck < <(best_of_three "$kq5" c -i -y "../$tree.kq5" "$tree")
    read -r xs xk < <(best_of_three "$kq5" x -i -y "../$tree.kq5" "$work/out/")
    size=$(stat -c %s "../$tree.kq5")
    printf '| kq5 | %.2f%% | %s | %s | %s | %s |\n' "$(awk "BEGIN{print $size*100/$bytes}")" \
        "$(rate "$bytes" "$cs")" "$(rate "$bytes" "$xs")" "$ck" "$xk"
    for codec in "gzip -9" "xz -6" "zstd -19"; do
        read -r cs ck < <(best_of_three tar -I "$codec" -cf "../$tree.tar.x" "$tree")
        read -r xs xk < <(best_of_three tar -I "${codec%% *} -d" -xf "../$tree.tar.x" -C "$work/out")
        size=$(stat -c %s "../$tree.tar.x")
        printf '| tar + %s | %.2f%% | %s | %s | %s | %s |\n' "$codec" \
            "$(awk "BEGIN{print $size*100/$bytes}")" "$(rate "$bytes" "$cs")" "$(rate "$bytes" "$xs")" "$ck" "$xk"
    done
    cd ..
done
