#!/usr/bin/env bash
# create_memory_bench.sh [KQ5] [SIZES_MB] [LEVELS]: peak memory (GNU time's
# maximum resident set) and wall time of `kq5 c` on one file of each size,
# made of the documentation tree's files (unpacked) over and over (so the
# large ones repeat what lies far back). Run by hand (README.md); it needs
# about twice the largest size on disk, in a temporary directory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kq5=${1:-$root/build/release/bin/kq5}
sizes=${2:-"25 100 400 1662"}
levels=${3:-"0 1 2 9"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

largest=0
for s in $sizes; do [ "$s" -gt "$largest" ] && largest=$s; done
# One pass over the tree, repeated until the largest file is complete.
find /usr/share/doc -type f -readable -print0 | sort -z | xargs -0 zcat -f > "$work/pass" 2>/dev/null || true
while [ "$(stat -c %s "$work/source" 2>/dev/null || echo 0)" -lt $((largest << 20)) ]; do
    cat "$work/pass" >> "$work/source"
done

echo "| size (MB) | level | peak RSS (MiB) | wall (s) | archive (bytes) |"
echo "|---:|---:|---:|---:|---:|"
for s in $sizes; do
    mkdir -p "$work/in$s"
    head -c $((s << 20)) "$work/source" > "$work/in$s/data"
    for level in $levels; do
        /usr/bin/time -f "%M %e" -o "$work/time" "$kq5" c -i -y "-$level" "$work/out.kq5" "$work/in$s/data" >/dev/null
        read -r peak wall < "$work/time"
        echo "| $s | $level | $((peak / 1024)) | $wall | $(stat -c %s "$work/out.kq5") |"
        rm -f "$work/out.kq5"
    done
    rm -rf "$work/in$s"
done
