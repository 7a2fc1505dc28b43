#!/usr/bin/env bash
# levels_bench.sh [KQ5] [CORPUS_DIR] [RUNS]: whole trees archived by kq5 at
# levels 0, 1, 2, 3 and 9 beside tar with gzip -9, zstd -3, zstd -19 and
# xz -6, in the same run: archive size, creation and extraction wall time
# (best of RUNS, default 3, the archivers taking turns within each round),
# and kq5's peak memory while creating (GNU time). Run by hand (README.md).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kq5=${1:-$root/build/release/bin/kq5}
corpus=${2:-$root/../shared/corpus}
runs=${3:-3}
[ -d "$corpus/canterbury" ] || corpus=/work/shared/corpus
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The trees: a copy of the documentation tree without its symbolic links
# (tar stores a link, kq5 the file it names: without them both see the same
# bytes) and without what cannot be read; the Canterbury set; the whole
# corpus four times over.
mkdir -p trees/canterbury trees/corpus
cp -r --no-preserve=all /usr/share/doc trees/doc 2>/dev/null || true
find trees/doc -type l -delete
find trees/doc -type f ! -readable -delete
cp "$corpus"/canterbury/* trees/canterbury/
rm -f trees/canterbury/SHA1SUM
for copy in 1 2 3 4; do cp -r "$corpus" "trees/corpus/copy$copy"; done

# Wall seconds of one run of a command (a function too).
TIMEFORMAT=%R
seconds() {
    { time "$@" >/dev/null 2>&1; } 2>&1
}
smaller() { awk "BEGIN{exit !($1 < $2)}"; }

archivers=("kq5 -0" "kq5 -1" "kq5 -2" "kq5 -3" "kq5 -9" "tar + gzip -9" "tar + zstd -3" "tar + zstd -19" "tar + xz -6")
create() {
    case $1 in
        kq5*) "$kq5" c -i -y "${1#kq5 }" "../$tree.kq5" "$tree" ;;
        *) local codec=${1#tar + }; tar -I "$codec" -cf "../$tree.tar.x" "$tree" ;;
    esac
}
extract() {
    rm -rf "$work/out" && mkdir "$work/out"
    case $1 in
        kq5*) "$kq5" x -i -y "../$tree.kq5" "$work/out/" ;;
        *) local codec=${1#tar + }; tar -I "${codec%% *} -d" -xf "../$tree.tar.x" -C "$work/out" ;;
    esac
}
output() { case $1 in kq5*) echo "../$tree.kq5" ;; *) echo "../$tree.tar.x" ;; esac; }

for tree in doc canterbury corpus; do
    bytes=$(find "trees/$tree" -type f -printf '%s\n' | awk '{s+=$1} END{print s}')
    files=$(find "trees/$tree" -type f | wc -l)
    declare -A size=() ctime=() xtime=() peak=()
    cd trees
    for a in "${archivers[@]}"; do
        case $a in
            kq5*)
                /usr/bin/time -f %M -o "$work/peak" "$kq5" c -i -y "${a#kq5 }" "../$tree.kq5" "$tree" \
                    >/dev/null 2>&1
                peak[$a]=$(awk '{printf "%.0f", $1/1024}' "$work/peak")
                rm -f "../$tree.kq5" ;;
            *) peak[$a]="" ;;
        esac
    done
    for ((round = 0; round < runs; round++)); do
        for a in "${archivers[@]}"; do
            c=$(seconds create "$a")
            size[$a]=$(stat -c %s "$(output "$a")")
            x=$(seconds extract "$a")
            if [ -z "${ctime[$a]:-}" ] || smaller "$c" "${ctime[$a]}"; then ctime[$a]=$c; fi
            if [ -z "${xtime[$a]:-}" ] || smaller "$x" "${xtime[$a]}"; then xtime[$a]=$x; fi
            rm -f "$(output "$a")"
        done
    done
    cd ..
    echo
    echo "#### $tree ($files files, $bytes bytes)"
    echo
    echo "| archiver | size (MB) | of the tree | create s | extract s | peak MiB |"
    echo "|---|---:|---:|---:|---:|---:|"
    for a in "${archivers[@]}"; do
        printf '| %s | %.2f | %.2f%% | %s | %s | %s |\n' "$a" "$(awk "BEGIN{print ${size[$a]}/1e6}")" \
            "$(awk "BEGIN{print ${size[$a]}*100/$bytes}")" "${ctime[$a]}" "${xtime[$a]}" "${peak[$a]}"
    done
    unset size ctime xtime peak
done
