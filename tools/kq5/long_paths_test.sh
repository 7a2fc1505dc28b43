#!/bin/sh
# long_paths_test.sh KQ5: paths beyond Windows' MAX_PATH, which Linux takes:
# a name of 250 bytes, 129 levels, an output directory deeper than 260
# bytes. kq5 c and kq5 x handle them whole; a path beyond what Linux takes
# is refused before anything is written, naming it.
set -eu
. "$(dirname "$0")/test_helpers.sh"
kq5=$1
enter_work_directory
export LC_ALL=C.UTF-8 TZ=UTC

expect() {
    want=$1
    shift
    run "$@"
    [ "$code" = "$want" ] || fail "'$*' exited with $code, not $want: $(cat "$work/stderr")"
}

long=$(printf '%0250d' 0 | tr 0 n)
levels=$(printf 'l/%.0s' $(seq 1 129))
deep=$(printf 'dddddddddd/%.0s' $(seq 1 30))
mkdir -p "tree/d" "tree/$levels" "${deep}out"
printf 'a name of 250 bytes\n' >"tree/d/$long"
printf '129 levels\n' >"tree/${levels}f.txt"
printf 'beside it\n' >"tree/${levels}g.txt"

# The archive written into the deep directory, extracted into another.
expect 0 "$kq5" c -y -i "${deep}t.kq5" tree
expect 0 "$kq5" x -y -i "${deep}t.kq5" "${deep}out/"
same_files tree "${deep}out/tree"

# Beyond Linux: an output directory so deep that the entries' paths pass
# PATH_MAX.
far=$deep
while [ ${#far} -lt 4000 ]; do far=${far}eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee/; done
mkdir -p "$far"
expect 1 "$kq5" x -y "${deep}t.kq5" "$far"
grep -qF "is too long" "$work/stderr" || fail "no refusal: $(cat "$work/stderr")"
grep -qF "/tree/d/$long" "$work/stderr" || fail "the entry is not named: $(cat "$work/stderr")"
[ -z "$(ls -A "$far")" ] || fail "something was written before the refusal"
