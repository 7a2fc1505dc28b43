#!/bin/sh
# levels_test.sh KQ5 CORPUS_DIR: every level through the tool on a corpus
# tree: each extracts exactly, -0 is the archive without an option, -9 is
# -2's order and modes with the cost parse (no larger), and the list shows the
# archive's order.
set -eu
. "$(dirname "$0")/test_helpers.sh"
kq5=$1
corpus=$2
enter_work_directory
export LC_ALL=C.UTF-8 TZ=UTC

# The Canterbury set twice, a compressed file and a copy of it, in nested
# directories.
mkdir -p tree/a tree/b/deeper
cp "$corpus"/canterbury/* tree/a/
cp "$corpus"/canterbury/alice29.txt "$corpus"/canterbury/fields.c tree/b/deeper/
gzip -9 -c "$corpus"/canterbury/lcet10.txt >tree/b/lcet10.txt.gz
cp tree/b/lcet10.txt.gz tree/a/lcet10.txt.gz
touch -d '2020-01-02 03:04:05' tree/a/alice29.txt

for level in "" -0 -1 -2 -9; do
    name=level$level.kq5
    "$kq5" c -i $level "$name" tree </dev/null || fail "kq5 c $level"
    "$kq5" t "$name" >/dev/null || fail "kq5 t $name"
    mkdir "out$level"
    "$kq5" x -i "$name" "out$level/" </dev/null || fail "kq5 x $name"
    same_files tree "out$level/tree"
    "$kq5" l "$name" | sed '$d' | awk '$1 !~ /^d/ {print $5}' >"list$level.txt"
done
cmp -s level.kq5 level-0.kq5 || fail "-0 differs from no level"
cmp -s level-2.kq5 level-9.kq5 && fail "-9 wrote the archive of -2"
cmp -n 8 level-2.kq5 level-9.kq5 || fail "-9 chose other modes than -2"
[ "$(stat -c %s level-9.kq5)" -le "$(stat -c %s level-2.kq5)" ] || fail "-9 larger than -2"
cmp -s level-0.kq5 level-1.kq5 && fail "-1 wrote the archive of -0"

# Level 0 lists in the order of the scan, level 1 alike files together:
# the two copies of alice29.txt, of fields.c and of the .gz side by side.
find tree -type f | LC_ALL=C sort >scan.txt
cmp -s list-0.txt scan.txt || fail "-0 lists out of the scan's order: $(cat list-0.txt)"
for file in alice29.txt fields.c lcet10.txt.gz; do
    set -- $(grep -n "/$file\$" list-1.txt | cut -d: -f1)
    [ $# = 2 ] && [ "$2" = $(($1 + 1)) ] || fail "-1: the copies of $file apart: $(cat list-1.txt)"
done
[ "$(sort list-1.txt)" = "$(sort list-0.txt)" ] || fail "-1 lists other files"
# Level 2 in the same order, in modes of its own choosing.
cmp -s list-1.txt list-2.txt || fail "-2 lists in another order than -1"
cmp -s list-2.txt list-9.txt || fail "-9 lists in another order than -2"
echo "levels: all checks passed"
