#!/bin/sh
# cases_test.sh KQ5: the tool's commands as a user types them, one table
# row each, in the language of $KQ5_TEST_LANG (see case_table.sh).
set -eu
. "$(dirname "$0")/test_helpers.sh"
. "$(dirname "$0")/case_table.sh"
kq5=$1
enter_work_directory
export TZ=UTC

# The fixture: a small tree and an archive of it.
case_small_tree
(cd fixture && LC_ALL=C.UTF-8 "$kq5" c -i -y a.kq5 t1 </dev/null >/dev/null)

run_case_table "$kq5" fixture <<'EOF_TABLE'
# name | stdin | command | status | stdout | stderr | files
version | - | kq5 --version | 0 | ^kq5 [0-9] | - | -
list | - | kq5 l a.kq5 | 0 | t1/sub/b\.txt | - | -
test | - | kq5 t a.kq5 | 0 | ^OK: 2 files | - | -
extract into a directory | - | mkdir out && kq5 x -i a.kq5 out/ | 0 | - | * | out/t1/a.txt=t1/a.txt out/t1/sub/b.txt=t1/sub/b.txt
no command | - | kq5 | 2 | - | ^usage: | -
list on a terminal | - | pty:kq5 l a.kq5 | 0 | t1/a\.txt | - | -
EOF_TABLE
