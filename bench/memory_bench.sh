#!/bin/sh
# memory_bench.sh [KQ5 [OLD_KQ5]]: the peak resident set (/usr/bin/time %M)
# of kq5 x, t and d on archives of one file of 25 MB, 100 MB, 400 MB and
# 1.6 GB made of /usr/share/doc's files, concatenated and repeated; then the
# seconds of x and t beside OLD_KQ5 (an older build, when given) on those
# files and on a copy of /usr/share/doc as a tree. Defaults: build/release/bin/kq5,
# no older build. Prints Markdown tables; needs some 8 GB in $TMPDIR.
set -eu
kq5=$(realpath "${1:-build/release/bin/kq5}")
old=${2:+$(realpath "$2")}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# All regular files of /usr/share/doc, in name order, once.
find /usr/share/doc -type f -readable -print0 | sort -z | xargs -0 cat >docs.bin

# peak TOOL ARGS...: "KiB seconds" of one run, its output dropped.
peak() {
    /usr/bin/time -f '%M %e' -o time.out "$@" >/dev/null 2>&1 </dev/null || {
        echo "failed: $*" >&2
        exit 1
    }
    cat time.out
}
# best3 TOOL ARGS...: the fewest seconds of three runs.
best3() {
    for i in 1 2 3; do peak "$@" | cut -d' ' -f2; done | sort -n | head -n 1
}
# extracts TOOL ARCHIVE: a fresh out/ each time, so that x never asks.
x_run() {
    rm -rf out && mkdir out && peak "$1" x -y "$2" out/
}
x_best() {
    for i in 1 2 3; do x_run "$@" | cut -d' ' -f2; done | sort -n | head -n 1
}

echo "| file | x MiB | t MiB | d MiB | x s | t s | x s old | t s old |"
echo "|---|---|---|---|---|---|---|---|"
for size in 25000000 100000000 400000000 1600000000; do
    rm -rf in && mkdir in
    while [ "$(stat -c %s in/big.bin 2>/dev/null || echo 0)" -lt "$size" ]; do
        cat docs.bin >>in/big.bin
    done
    truncate -s "$size" in/big.bin
    "$kq5" c -0 -y big.kq5 in/big.bin >/dev/null
    xs=$(x_run "$kq5" big.kq5)
    ts=$(peak "$kq5" t big.kq5)
    ds=$(peak "$kq5" d big.kq5 out/)
    xbest=$(x_best "$kq5" big.kq5)
    tbest=$(best3 "$kq5" t big.kq5)
    xold=-
    told=-
    if [ -n "$old" ]; then
        xold=$(x_best "$old" big.kq5)
        told=$(best3 "$old" t big.kq5)
    fi
    echo "| $((size / 1000000)) MB | $((${xs% *} / 1024)) | $((${ts% *} / 1024)) | $((${ds% *} / 1024)) | $xbest | $tbest | $xold | $told |"
    rm -rf in out big.kq5
done

# The documentation as a tree: many small files, every segment in memory.
# (its links left out: some lead nowhere, which creation refuses).
cp -r /usr/share/doc tree
find tree -type l -delete
"$kq5" c -0 -y tree.kq5 tree >/dev/null
echo
echo "| /usr/share/doc as a tree | x s | t s | x s old | t s old |"
echo "|---|---|---|---|---|"
xold=-
told=-
if [ -n "$old" ]; then
    xold=$(x_best "$old" tree.kq5)
    told=$(best3 "$old" t tree.kq5)
fi
echo "| $(du -sb tree | cut -f1) bytes | $(x_best "$kq5" tree.kq5) | $(best3 "$kq5" t tree.kq5) | $xold | $told |"
