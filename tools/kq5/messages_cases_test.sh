#!/bin/sh
# messages_cases_test.sh KQ5: what the tool says when something fails, and
# its progress line on a terminal, one table row each, in the language of
# $KQ5_TEST_LANG (see case_table.sh): the path as typed, the operation in
# words, the system's reason, where a run stopped and what it wrote by then.
set -eu
. "$(dirname "$0")/test_helpers.sh"
. "$(dirname "$0")/case_table.sh"
kq5=$1
enter_work_directory
export TZ=UTC

# A small tree and its archive; one file archived alone; four files of one
# size (a segment each) whose archive has a flipped bit in the last one's
# data: bit 4 breaks the code there, bit 16 only the file's bytes.
case_small_tree
mkdir fixture/d
for i in 1 2 3 4; do seq "${i}0001" "${i}3000" >"fixture/d/f$i.txt"; done
# Fixed times: the same archive bytes, so the same damage, on every run.
touch -d '2020-01-02 03:04:05' fixture/t1/a.txt fixture/t1/sub/b.txt fixture/d/*
(
    cd fixture
    export LC_ALL=C.UTF-8
    "$kq5" c -i -y a.kq5 t1 </dev/null
    "$kq5" c -i -y one.kq5 t1/a.txt </dev/null
    "$kq5" c -i -y d.kq5 d </dev/null
    # The byte 28 before the check record lies in the last file's compressed
    # data; the record is its extension (its length 44 bytes before the end)
    # and the fixed part (4 + 4 * 4 bytes and its tail).
    extension=$(tail -c 44 d.kq5 | head -c 4 | od -An -tu1 | awk '{ print $3 * 256 + $4 }')
    at=$(($(stat -c %s d.kq5) - 32 - extension - 28))
    byte=$(od -An -tu1 -j "$at" -N 1 d.kq5 | tr -d ' ')
    for bit in 4 16; do
        cp d.kq5 bad$bit.kq5
        printf "$(printf '\\%03o' $((byte ^ bit)))" |
            dd of=bad$bit.kq5 bs=1 seek="$at" conv=notrunc status=none
    done
) >/dev/null

run_case_table "$kq5" fixture <<'EOF_TABLE'
# name | stdin | command | status | stdout | stderr | files
missing input | - | kq5 c -y x.kq5 t1 gone | 1 | - | ^kq5: cannot look up gone: No such file or directory$ // ^kq5: ファイル\(gone\)を調べられません: そのようなファイルやディレクトリはありません$ | !x.kq5
missing archive | - | kq5 t nothere.kq5 | 1 | - | ^kq5: cannot open nothere.kq5 for reading: No such file or directory$ // ^kq5: ファイル\(nothere\.kq5\)を読み込み用に開けません: そのようなファイル | -
# LANGUAGE chooses before the locale, as gettext has it, in both runs.
language English | - | export LANGUAGE=en && kq5 t nothere.kq5 | 1 | - | ^kq5: cannot open nothere\.kq5 for reading: No such file or directory$ | -
language Japanese | - | export LANGUAGE=ja && kq5 t nothere.kq5 | 1 | - | ^kq5: ファイル\(nothere\.kq5\)を読み込み用に開けません: そのようなファイル | -
archive that is a directory | - | kq5 t t1/sub | 1 | - | ^kq5: cannot read t1/sub: Is a directory$ // ^kq5: ファイル\(t1/sub\)を読み込めません: ディレクトリです | -
archive in a missing directory | - | kq5 x -y no/such/a.kq5 | 1 | - | ^kq5: cannot open no/such/a\.kq5 for reading: No such file or directory$ // を読み込み用に開けません: そのようなファイル | -
# An output directory that is not there, or is a file.
output directory missing | - | kq5 x -y a.kq5 nodir/ | 1 | - | ^kq5: nodir/: no such directory$ // ^kq5: ディレクトリ\(nodir/\)がありません$ | !nodir
a file where a directory goes | - | mkdir out && : >out/t1 && kq5 x -y a.kq5 out/ | 1 | - | ^kq5: cannot open out/t1/a\.txt for writing: Not a directory$ // ^kq5: ファイル\(out/t1/a\.txt\)を書き込み用に開けません: ディレクトリではありません$ | -
a file where a directory goes, first entry | - | mkdir out && : >out/t1 && kq5 x -y a.kq5 out/ | 1 | - | ^It stopped at t1/a\.txt \(file 1 of 2\)\. 0 files were written before it\.$ // ^t1/a\.txt \(1/2 番目のファイル\) で中止しました。 それまでに 0 個のファイルを出力しました。$ | -
one file into a missing directory | - | kq5 x -y one.kq5 nodir | 1 | - | ^kq5: nodir: no such directory, and no entry of that name$ // ^kq5: ディレクトリ\(nodir\)がなく、その名前の項目もありません$ | !nodir
output directory is a file | - | kq5 x -y a.kq5 t1/a.txt/ | 1 | - | ^kq5: t1/a\.txt/: not a directory$ // ^kq5: t1/a\.txt/ はディレクトリではありません$ | t1/a.txt=t1/a.txt
# Damage in the last of four files: three were written, the fourth is named;
# t names the archive and the entry.
damaged code, extract | - | mkdir out && kq5 x -y bad4.kq5 out/ | 1 | - | ^It stopped at d/f4\.txt \(file 4 of 4\)\. 3 files were written before it\.$ // ^d/f4\.txt \(4/4 番目のファイル\) で中止しました。 それまでに 3 個のファイルを出力しました。$ | out/d/f1.txt=d/f1.txt out/d/f3.txt=d/f3.txt !out/d/f4.txt
damaged code, extract names the archive | - | mkdir out && kq5 x -y bad4.kq5 out/ | 1 | - | ^kq5: bad4\.kq5 is damaged: a code refers beyond the data$ // ^kq5: 圧縮ファイル\(bad4\.kq5\)が壊れています。エリアを超えて | -
damaged code, test | - | kq5 t bad4.kq5 | 1 | - | ^It stopped at d/f4\.txt \(file 4 of 4\)\.$ // ^d/f4\.txt \(4/4 番目のファイル\) で中止しました。$ | -
damaged code, test names the archive | - | kq5 t bad4.kq5 | 1 | - | ^kq5: bad4\.kq5 is damaged: a code refers beyond the data$ // ^kq5: 圧縮ファイル\(bad4\.kq5\)が壊れています。 | -
damaged bytes, extract | - | mkdir out && kq5 x -y bad16.kq5 out/ | 1 | - | ^It stopped at d/f4\.txt \(file 4 of 4\)\. 3 files were written before it\.$ // それまでに 3 個のファイルを出力しました。$ | out/d/f3.txt=d/f3.txt !out/d/f4.txt
damaged bytes, test names entry and archive | - | kq5 t bad16.kq5 | 1 | - | ^kq5: the contents of d/f4\.txt in bad16\.kq5 are damaged: they do not match their CRC-32$ // ^kq5: ファイル\(d/f4\.txt\)の内容が壊れています。\(圧縮ファイル bad16\.kq5、CRC 不一致\)$ | -
damaged archive, test prints no OK | - | kq5 t bad16.kq5 | 1 | - | * | -
# The current directory without a Shift-JIS form (a silent failure before):
# "." is named after it, so that fails with a message; names relative to it
# work.
extract in a current directory without Shift-JIS form | - | mkdir d😀 && cd d😀 && kq5 x -y -i ../a.kq5 | 0 | - | - | d😀/t1/a.txt=t1/a.txt
current directory without Shift-JIS form | - | mkdir d😀 && cd d😀 && kq5 c -y ../x.kq5 . | 1 | - | ^kq5: cannot use the current directory /.*/d😀: its name has no Shift-JIS form // ^kq5: カレントディレクトリ\(/.*/d😀\)の名前には Shift-JIS の形がないため使えません | -
# A question that nobody can answer says so.
question without a terminal | - | mkdir out && kq5 x -y a.kq5 out/ && kq5 x a.kq5 out/ | 1 | - | ^The input is no terminal: the answer is No\. \(-y answers Yes\)$ // 「いいえ」と答えました | -
# Progress and summary on a terminal only, never under -i.
progress on a terminal | - | pty:mkdir out && kq5 x -y a.kq5 out/ | 0 | extracting +[0-9]+% \[[#.]+\] .*extracted 2 files, 11 bytes \(archive [0-9,]+ bytes, [0-9.]+%\) in [0-9.]+ s // 伸長中 +[0-9]+% \[[#.]+\] .*伸長しました：2 個のファイル、11 byte | - | out/t1/a.txt=t1/a.txt
creation progress on a terminal | - | pty:kq5 c -y b.kq5 d | 0 | creating +[0-9]+% \[[#.]+\] .*created b\.kq5: 4 files, 72,000 bytes into [0-9,]+ bytes \([0-9.]+%\) in [0-9.]+ s // 圧縮中 +[0-9]+% \[[#.]+\] .*圧縮しました：b\.kq5 に 4 個のファイル、72,000 byte | - | b.kq5=d.kq5
no progress under -i | - | pty:mkdir out && kq5 x -y -i a.kq5 out/ | 0 | - | - | out/t1/a.txt=t1/a.txt
no progress without a terminal | - | mkdir out && kq5 x -y a.kq5 out/ | 0 | - | - | out/t1/a.txt=t1/a.txt
EOF_TABLE

# A file that cannot be read: only without root, who reads everything.
if [ "$(id -u)" != 0 ]; then
    run_case_table "$kq5" fixture <<'EOF_TABLE'
unreadable input | - | chmod 000 t1/a.txt && kq5 c -y x.kq5 t1 | 1 | - | ^kq5: cannot open t1/a\.txt for reading: Permission denied$ // ^kq5: ファイル\(t1/a\.txt\)を読み込み用に開けません: 許可がありません$ | !x.kq5
EOF_TABLE
fi
