#!/usr/bin/env bash
# win32_bench.sh [ROUNDS] [CORPUS_DIR]: the codec of the 32-bit and the 64-bit
# Windows builds (kq5stream.exe bench under Wine, each in its build's own
# prefix) beside the native release build, in the same run: per set the MB/s
# of each, the best of ROUNDS rounds (default 5) that alternate between the
# three, so that a slow spell of the machine hits all alike. Run by hand
# (README.md).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-5}
corpus=${2:-$root/../shared/corpus}
[ -d "$corpus/canterbury" ] || corpus=/work/shared/corpus
corpus=$(cd "$corpus" && pwd)
native=$root/build/release/bin/kq5stream
for program in "$native" "$root"/build/win{32,64}/bin/kq5stream.exe; do
    [ -x "$program" ] || { echo "win32_bench: $program is not built" >&2; exit 1; }
done

# Wine sees the Linux root as drive Z:.
windows_name() { echo "Z:${1//\//\\}"; }

# "ENCODE DECODE" of the last line (the set's total) of one bench run.
totals() { "$@" | tail -n 1 | awk '{print $5, $6}'; }
# The same for the Windows build ARCH, in its build tree's Wine prefix.
windows_totals() {
    local arch=$1
    shift
    (. "$root/build/$arch/wine-env.sh" && totals wine "$root/build/$arch/bin/kq5stream.exe" bench "$@")
}

printf '| set | native enc | win32 enc | win64 enc | win32/native | win64/native '
printf '| native dec | win32 dec | win64 dec | win32/native | win64/native |\n'
printf '|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n'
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
    best="0 0 0 0 0 0"
    for _ in $(seq "$rounds"); do
        read -r ne nd < <(totals "$native" bench "${files[@]}")
        read -r e32 d32 < <(windows_totals win32 "${wfiles[@]}")
        read -r e64 d64 < <(windows_totals win64 "${wfiles[@]}")
        best=$(echo "$best $ne $e32 $e64 $nd $d32 $d64" | awk '{
            for (i = 1; i <= 6; ++i) printf "%s ", ($(i + 6) > $i ? $(i + 6) : $i) }')
    done
    echo "$best" | awk -v label="${set// /, }" '{
        printf "| %s | %.1f | %.1f | %.1f | %.0f%% | %.0f%% | %.1f | %.1f | %.1f | %.0f%% | %.0f%% |\n",
            label, $1, $2, $3, 100 * $2 / $1, 100 * $3 / $1,
            $4, $5, $6, 100 * $5 / $4, 100 * $6 / $4 }'
done
