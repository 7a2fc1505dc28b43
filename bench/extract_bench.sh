#!/usr/bin/env bash
# extract_bench.sh OLD_KQ5 NEW_KQ5 [ROUNDS]: the per-file cost of extraction
# on disk. Two trees of many small files, the system headers (/usr/include)
# and the shared objects with the manual pages (/usr/lib/x86_64-linux-gnu/
# *.so* and /usr/share/man), regular files only, are extracted by an older
# kq5, a newer one and tar + gzip -d (tar -xzf), each into a fresh empty
# directory on the same file system, in alternating rounds (the one that
# goes first moves on each round), so that a slow spell of the machine hits
# all three alike. Each time is the best wall time of its rounds, with the
# median in parentheses. Then one run of each under strace: the system calls
# per file that resolve a path (strace's %file class, less those that name
# no path: AT_EMPTY_PATH, utimensat of a descriptor), and newfstatat and
# openat in all. Run by hand (README.md); BENCH_DIR names where it works
# (default: a new directory in /var/tmp, on disk).
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 OLD_KQ5 NEW_KQ5 [ROUNDS]" >&2; exit 2; }
old=$(realpath "$1")
new=$(realpath "$2")
rounds=${3:-7}
command -v strace >/dev/null || { echo "$0: needs strace" >&2; exit 2; }
work=$(mktemp -d -p "${BENCH_DIR:-/var/tmp}")
trap 'rm -rf "$work"' EXIT
cd "$work"

# The trees, copied with their times; links left out (kq5 refuses one that
# leads nowhere, and tar would store links, not files), and with them the
# directories they leave empty (an archive of ours holds files only).
mkdir -p trees/solib
cp -a /usr/include trees/include
find /usr/lib/x86_64-linux-gnu/ -maxdepth 1 -name '*.so*' -type f -exec cp -a -t trees/solib/ {} +
cp -a /usr/share/man trees/solib/man
find trees -type l -delete
find trees -type d -empty -delete
for tree in include solib; do
    (cd trees && "$new" c -i -y "../$tree.kq5" "$tree" && tar -czf "../$tree.tgz" "$tree")
done

variants=(old new tar)
# One extraction of the tree by the variant into out/, made empty first.
extract() {
    local tree=$1 variant=$2
    case $variant in
    old) "$old" x -i -y "$tree.kq5" out/ ;;
    new) "$new" x -i -y "$tree.kq5" out/ ;;
    tar) tar -xzf "$tree.tgz" -C out ;;
    esac
}
fresh() { rm -rf out && mkdir out && sync; }

# Seconds of one run of a command, to the microsecond.
seconds() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    awk "BEGIN{printf \"%.6f\\n\", ($end - $start) / 1e9}"
}

# "BEST (MEDIAN)" of a file of times, in seconds.
summary() {
    sort -g "$1" | awk '{t[NR]=$1} END{printf "%.2f (%.2f)", t[1], t[int((NR+1)/2)]}'
}

mkdir times
for tree in include solib; do
    files=$(find "trees/$tree" -type f | wc -l)
    for ((r = 0; r < rounds; r++)); do
        for ((k = 0; k < 3; k++)); do
            variant=${variants[(r + k) % 3]}
            fresh
            seconds extract "$tree" "$variant" >>"times/$tree.$variant"
            diff -r "trees/$tree" "out/$tree" >/dev/null ||
                { echo "$tree: $variant extracted another tree" >&2; exit 1; }
        done
    done
    echo "$tree ($files files): wall seconds, best (median) of $rounds"
    for variant in "${variants[@]}"; do
        printf '  %-4s %s\n' "$variant" "$(summary "times/$tree.$variant")"
    done
    echo "  system calls: per file resolving a path; newfstatat, openat in all"
    for variant in "${variants[@]}"; do
        fresh
        rm -f trace.*
        # A file per process: no call split across the lines of two.
        strace -ff -qq -e trace=%file -o trace bash -c "$(declare -f extract);
            old=$old new=$new extract $tree $variant" >/dev/null 2>&1
        cat trace.* >"calls.$variant"
        # The start of the processes (bash, the loader, the locale) is in it
        # too: some hundred calls, whatever the tree.
        paths=$(grep -c -v -e AT_EMPTY_PATH -e 'utimensat([0-9]*, NULL' "calls.$variant" || true)
        fstats=$(grep -c 'newfstatat(' "calls.$variant" || true)
        opens=$(grep -c 'openat(' "calls.$variant" || true)
        awk -v p="$paths" -v f="$files" -v s="$fstats" -v o="$opens" -v v="$variant" \
            'BEGIN{printf "  %-4s %5.2f per file; %d newfstatat, %d openat\n", v, p / f, s, o}'
    done
done
