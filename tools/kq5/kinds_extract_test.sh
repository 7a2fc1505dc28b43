#!/bin/sh
# kinds_extract_test.sh KQ5 NAMES_ARCHIVE: x restores the modes of the
# record under the tool's umask, setuid only with --keep-setid, and makes
# links as links; d tells a changed link apart.
set -eu
. "$(dirname "$0")/test_helpers.sh"
kq5=$1
names_archive=$2
enter_work_directory
export LC_ALL=C.UTF-8 TZ=UTC

"$names_archive" kinds.kq5 --mode 755 run.sh --mode 600 secret --mode 4755 suid \
    --mode 666 shared --link run.sh to_run plain

mode() { stat -c %a "$1"; }
expect_modes() {
    dir=$1
    shift
    for pair in "$@"; do
        name=${pair%=*}
        want=${pair#*=}
        [ "$(mode "$dir/$name")" = "$want" ] || fail "$dir/$name: mode $(mode "$dir/$name"), not $want"
    done
}

mkdir u022 u027 kept
(umask 022 && "$kq5" x -i kinds.kq5 u022) || fail "x under umask 022"
expect_modes u022 run.sh=755 secret=600 suid=755 shared=644 plain=644
(umask 027 && "$kq5" x -i kinds.kq5 u027) || fail "x under umask 027"
expect_modes u027 run.sh=750 secret=600 suid=750 shared=640 plain=640
(umask 022 && "$kq5" x -i --keep-setid kinds.kq5 kept) || fail "x --keep-setid"
expect_modes kept suid=4755 run.sh=755

[ -L u022/to_run ] || fail "to_run is no link"
[ "$(readlink u022/to_run)" = run.sh ] || fail "to_run leads to $(readlink u022/to_run)"

run "$kq5" d -i kinds.kq5 u022
[ "$code" = 0 ] || fail "d of the same tree: status $code: $(cat "$work/stdout")"
ln -sfn secret u022/to_run
run "$kq5" d -i kinds.kq5 u022
[ "$code" = 1 ] || fail "d with another link target: status $code"
grep -qx to_run "$work/stdout" || fail "d does not name the link: $(cat "$work/stdout")"

run "$kq5" t --keep-setid kinds.kq5
[ "$code" = 2 ] || fail "--keep-setid is for x only: status $code"
echo ok
