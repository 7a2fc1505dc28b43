#!/bin/sh
# args_cases_test.sh KQ5: the tool's arguments as tar and 7z users type
# them, and the tool in scripts (no terminal, standard input and output,
# passwords from files, d), one table row each; see case_table.sh.
set -eu
. "$(dirname "$0")/test_helpers.sh"
. "$(dirname "$0")/case_table.sh"
kq5=$1
enter_work_directory
export TZ=UTC

# The fixture: a small tree and its archive, one with a Japanese name too, a
# 1-byte file, an empty directory, a password file and an archive protected
# with it.
case_small_tree
mkdir fixture/empty
mkdir fixture/日本
printf 'こんにちは\n' >fixture/日本/挨拶.txt
printf 'x' >fixture/one
printf 's3cret\n' >fixture/pass.txt
printf 'wrong\n' >fixture/wrong.txt
(
    cd fixture
    LC_ALL=C.UTF-8 "$kq5" c -i -y a.kq5 t1 </dev/null >/dev/null
    LC_ALL=C.UTF-8 "$kq5" c -i --password-file pass.txt p.kq5 t1 </dev/null >/dev/null
    LC_ALL=C.UTF-8 "$kq5" c -i j.kq5 t1 日本 </dev/null >/dev/null
)

run_case_table "$kq5" fixture <<'EOF_TABLE'
# name | stdin | command | status | stdout | stderr | files
# Where x writes: DIR with or without "/", -C DIR; a missing one is an error.
x into DIR without a slash | - | mkdir out && kq5 x -i a.kq5 out | 0 | - | - | out/t1/a.txt=t1/a.txt out/t1/sub/b.txt=t1/sub/b.txt
x into DIR/ | - | mkdir out && kq5 x -i a.kq5 out/ | 0 | - | - | out/t1/a.txt=t1/a.txt out/t1/sub/b.txt=t1/sub/b.txt
x -C DIR | - | mkdir out && kq5 x -i -C out a.kq5 | 0 | - | - | out/t1/a.txt=t1/a.txt out/t1/sub/b.txt=t1/sub/b.txt
x into a missing DIR | - | kq5 x -i a.kq5 nodir | 1 | - | nodir | !nodir
x -C a missing DIR | - | kq5 x -i -C nodir a.kq5 | 1 | - | nodir | !nodir
x into the current directory | - | rm -r t1 && kq5 x -i a.kq5 | 0 | - | - | t1/a.txt=t1/a.txt t1/sub/b.txt=t1/sub/b.txt
# Names select: exactly, by pattern, a directory what is below it; a name
# that selects nothing fails the run before anything is written.
x one name into . | - | rm -r t1 && kq5 x -i a.kq5 t1/a.txt | 0 | - | - | t1/a.txt=t1/a.txt !t1/sub
x one name into DIR | - | mkdir out && kq5 x -i a.kq5 out t1/sub/b.txt | 0 | - | - | out/t1/sub/b.txt=t1/sub/b.txt !out/t1/a.txt
x a pattern | - | mkdir out && kq5 x -i -C out a.kq5 '*b.txt' | 0 | - | - | out/t1/sub/b.txt=t1/sub/b.txt !out/t1/a.txt
x a directory | - | mkdir out && kq5 x -i -C out a.kq5 t1/sub/ | 0 | - | - | out/t1/sub/b.txt=t1/sub/b.txt !out/t1/a.txt
x a name that selects nothing | - | mkdir out && kq5 x -i -C out a.kq5 t1/a.txt t1/nope.txt | 1 | - | t1/nope\.txt | !out/t1
x a Japanese pattern | - | mkdir out && kq5 x -i -C out j.kq5 'j/日*' | 0 | - | - | out/j/日本/挨拶.txt=日本/挨拶.txt !out/j/t1
l a pattern | - | kq5 l a.kq5 't1/s*' >list && ! grep -q a.txt list && cat list | 0 | t1/sub/b\.txt | - | -
l a name that selects nothing | - | kq5 l a.kq5 t1/zz | 1 | - | t1/zz | -
t one name | - | kq5 t a.kq5 t1/a.txt | 0 | ^OK: 1 file, 6 bytes | - | -
# Inputs of c: "DIR/", an absolute path (stored without its leading "/"),
# -C DIR; the archive under the name typed, case kept, nothing added.
c a DIR/ input | - | kq5 c -i d.kq5 t1/ && kq5 l d.kq5 | 0 |   t1/sub/b\.txt$ | - | -
c an absolute input | - | kq5 c -i abs.kq5 "$PWD/t1" && mkdir out && kq5 x -i -C out abs.kq5 && cmp t1/a.txt "out/${PWD#/}/t1/a.txt" | 0 | - | - | -
c -C DIR | - | kq5 c -i -C t1 s.kq5 sub && kq5 l s.kq5 | 0 |   sub/b\.txt$ | - | -
c keeps the name typed | - | kq5 c -i -y T.kq5 t1 && kq5 c -i plain t1 | 0 | - | - | +T.kq5 !t1.kq5 +plain !plain.kq5
# The depth of the current directory never counts against the name limit.
c and x deep down | - | d=$(printf '%0200d' 0) && mkdir -p $d/$d && cp -r t1 $d/$d/ && cd $d/$d && kq5 c -i b.kq5 t1 && mkdir o && kq5 x -i b.kq5 o && cmp o/t1/sub/b.txt t1/sub/b.txt | 0 | - | - | -
c . deep down | - | d=$(printf '%0200d' 0) && mkdir -p $d/$d/here && cd $d/$d/here && printf 'x' >f && kq5 c -i ../b.kq5 . && kq5 l ../b.kq5 | 0 |   here/f$ | - | -
# A link inside a tree is kept as a link, whose entry holds its target
# ("a.txt", 5 bytes) for readers of the directory alone; -h and -n follow it
# to the file ("alpha" and a line break); an input that is a link is followed.
c keeps a link inside a tree | - | ln -s a.txt t1/link && kq5 c -i k.kq5 t1 && kq5 l --tsv k.kq5 >o && tr '\t' @ <o | 0 | ^5@[0-9]+@t1/link@@link@a\.txt$ | - | -
c keeps a link to nothing | - | ln -s nowhere t1/link && kq5 c -i k.kq5 t1 && kq5 t k.kq5 | 0 | ^OK: 3 files | - | -
c -h follows a link | - | ln -s a.txt t1/link && kq5 c -i -h k.kq5 t1 && kq5 l --tsv k.kq5 >o && tr '\t' @ <o | 0 | ^6@[0-9]+@t1/link@@file@$ | - | -
c -n follows a link | - | ln -s a.txt t1/link && kq5 c -i -n k.kq5 t1 && kq5 l --tsv k.kq5 >o && tr '\t' @ <o | 0 | ^6@[0-9]+@t1/link@@file@$ | - | -
c follows an input that is a link | - | ln -s t1 lk && kq5 c -i k.kq5 lk && kq5 l --tsv k.kq5 >o && tr '\t' @ <o | 0 | ^5@[0-9]+@lk/sub/b\.txt@@file@$ | - | -
-h alone is the help | - | kq5 -h | 0 | ^ +\[-n\] \[-h\] | - | -
-h is no option of x | - | kq5 x -h a.kq5 | 2 | - | -h | -
# The words of the command line.
unknown option | - | kq5 x -q a.kq5 | 2 | - | -q | -
unknown option of c | - | kq5 c -yq a2.kq5 t1 | 2 | - | -yq | !a2.kq5
an option of another command | - | kq5 l -n a.kq5 | 2 | - | -n | -
l and t take -y and -i | - | kq5 t -y -i a.kq5 | 0 | ^OK: 2 files | - | -
the help tells what c names | - | kq5 --help | 0 | nothing is added | - | -
# Without a terminal an archive larger than its input is written, with a
# notice (none with -i).
c a 1-byte file | - | kq5 c one.kq5 one | 0 | - | one\.kq5 | +one.kq5
c a 1-byte file quietly | - | kq5 c -i one.kq5 one | 0 | - | - | +one.kq5
c an empty directory | - | kq5 c -i e.kq5 empty | 0 | - | - | +e.kq5
c random data | - | head -c 3000 /dev/urandom >r && kq5 c -i r.kq5 r && kq5 t r.kq5 | 0 | ^OK: 1 file, 3000 bytes | - | -
# "-" for the archive: standard input for reading, standard output for c.
x from standard input, nothing left behind | a.kq5 | mkdir out tmp && TMPDIR=$PWD/tmp kq5 x -i -C out - && rmdir tmp | 0 | - | - | out/t1/a.txt=t1/a.txt out/t1/sub/b.txt=t1/sub/b.txt
x from a pipe | - | mkdir out && cat a.kq5|kq5 x -i - out | 0 | - | - | out/t1/a.txt=t1/a.txt out/t1/sub/b.txt=t1/sub/b.txt
c to a pipe into t, nothing left behind | - | mkdir tmp && export TMPDIR=$PWD/tmp && kq5 c - t1 2>err|kq5 t - && ! grep -q kq5- err && rmdir tmp | 0 | ^OK: 2 files, 11 bytes | - | -
c to standard output is the archive | - | kq5 c -i - t1 >s.kq5 && cmp s.kq5 a.kq5 | 0 | - | - | -
c not to a terminal | - | pty:kq5 c -i - t1 | 1 | * | * | -
t not from a terminal | - | pty:kq5 t - | 1 | * | * | -
l from standard input | a.kq5 | kq5 l - | 0 | t1/a\.txt | - | -
# The password from a file, "-" or a descriptor, never shown.
password from files | - | kq5 c --password-file pass.txt q.kq5 t1 >o1 2>&1 && mkdir out && kq5 x --password-file - -C out q.kq5 <pass.txt >o2 2>&1 && kq5 l --password-file /dev/fd/3 q.kq5 3<pass.txt >o3 2>&1 && ! grep -q s3cret o1 o2 o3 && cat o3 | 0 | t1/sub/b\.txt | - | out/t1/a.txt=t1/a.txt
the archive is protected | - | kq5 t p.kq5 | 1 | - | * | -
a wrong password file | - | kq5 t --password-file wrong.txt p.kq5 | 1 | - | * | -
a missing password file | - | kq5 t --password-file nofile p.kq5 | 1 | - | nofile | -
password and archive both from stdin | - | kq5 t --password-file - - | 2 | - | * | -
# A password's line is read no further than the longest password can take:
# 255 half-width katakana (3 bytes each here) and a CRLF still make one.
the longest password, its line ended by CRLF | - | head -c 255 /dev/zero|tr '\0' x|sed 's/x/ｱ/g' >k && printf '\r\n' >>k && kq5 c -i --password-file k k.kq5 t1 && kq5 t --password-file k k.kq5 | 0 | ^OK: 2 files | - | +k.kq5
a password one character too long | - | head -c 256 /dev/zero|tr '\0' x|sed 's/x/ｱ/g' >k && kq5 c -i --password-file k k.kq5 t1 | 1 | - | at most 255 bytes // 255 バイト以内 | !k.kq5
a password file of 1 MB without a newline | - | head -c 1048576 /dev/zero|tr '\0' a >k && kq5 c -i --password-file k k.kq5 t1 | 1 | - | at most 255 bytes // 255 バイト以内 | !k.kq5
# d: the names that differ or are missing on stdout, exit 1; no question.
d all equal | - | kq5 d a.kq5 | 0 | - | - | -
d into DIR | - | mkdir out && kq5 x -i a.kq5 out && kq5 d a.kq5 out | 0 | - | - | -
d a changed file | - | touch -r t1/a.txt ref && printf 'ALPHA\n' >t1/a.txt && touch -r ref t1/a.txt && kq5 d a.kq5 | 1 | ^t1/a\.txt$ | - | -
d a missing file | - | rm t1/sub/b.txt && kq5 d a.kq5 | 1 | ^t1/sub/b\.txt$ | - | -
d one name | - | rm t1/sub/b.txt && kq5 d a.kq5 t1/a.txt | 0 | - | - | -
EOF_TABLE
