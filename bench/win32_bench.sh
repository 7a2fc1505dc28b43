#!/usr/bin/env bash
# win32_bench.sh [ROUNDS] [CORPUS_DIR]: the codec of the 32-bit Windows build
# (kq5stream.exe bench under Wine) beside the native release build, in the
# same run: per set the MB/s of both, each the best of ROUNDS rounds (default
# 5) that alternate between the two, so that a slow spell of the machine
# hits both alike. Run by hand (README.md).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-5}
corpus=${2:-$root/../shared/corpus}
[ -d "$corpus/canterbury" ] || corpus=/work/shared/corpus
corpus=$(cd "$corpus" && pwd)
native=$root/build/release/bin/kq5stream
windows=$root/build/win32/bin/kq5stream.exe
for program in "$native" "$windows"; do
    [ -x "$program" ] || { echo "win32_bench: $program is not built" >&2; exit 1; }
done
export WINEPREFIX=$root/build/win32/wineprefix WINEDEBUG=-all WINEARCH=win32

# Wine sees the Linux root as drive Z:.
windows_name() { echo "Z:${1//\//\\}"; }

# "ENCODE DECODE" of the last line (the set's total) of one bench run.
totals() { "$@" | tail -n 1 | awk '{print $5, $6}'; }

printf '| set | native enc | win32 enc | win32/native | native dec | win32 dec | win32/native |\n'
printf '|---|---:|---:|---:|---:|---:|---:|\n'
for set in "large/bible.txt large/world192.txt" canterbury artificial misc/pi.txt; do
    files=()
    for name in $set; do
        if [ -d "$corpus/$name" ]; then
            for f in "$corpus/$name"/*; do [ "$(basename "$f")" = SHA1SUM ] || files+=("$f"); done
        else
            files+=("$corpus/$name")
        fi
    done
    wfiles=()
    for f in "${files[@]}"; do wfiles+=("$(windows_name "$f")"); done
    best="0 0 0 0"
    for _ in $(seq "$rounds"); do
        read -r ne nd < <(totals "$native" bench "${files[@]}")
        read -r we wd < <(totals wine "$windows" bench "${wfiles[@]}")
        best=$(echo "$best $ne $nd $we $wd" | awk '{ printf "%s %s %s %s",
            ($5 > $1 ? $5 : $1), ($6 > $2 ? $6 : $2), ($7 > $3 ? $7 : $3), ($8 > $4 ? $8 : $4) }')
    done
    echo "$set $best" | awk -v label="${set// /, }" '{ n = NF;
        ne = $(n-3); nd = $(n-2); we = $(n-1); wd = $n;
        printf "| %s | %.1f | %.1f | %.0f%% | %.1f | %.1f | %.0f%% |\n",
            label, ne, we, 100 * we / ne, nd, wd, 100 * wd / nd }'
done
