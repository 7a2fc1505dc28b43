#!/bin/sh
# listing_cases_test.sh KQ5 NAMES_ARCHIVE COMPLETION: what the tool tells of
# an archive (-v on c, x and t; l for people and l --tsv for programs; the
# archive's kind), times the archive cannot hold, and the bash completion,
# one table row each, in the language of $KQ5_TEST_LANG (see case_table.sh).
set -eu
. "$(dirname "$0")/test_helpers.sh"
. "$(dirname "$0")/case_table.sh"
kq5=$1
names_archive=$2
completion=$3
enter_work_directory
export TZ=UTC

# The completion of the words given, the last one being completed, one
# candidate a line.
complete_words() {
    bash -c '. "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _kq5
             printf "%s\n" "${COMPREPLY[@]}"' sh "$completion" "$@"
}

# The fixture: trees of two files and of one, and archives of them in every
# kind the list tells apart.
case_small_tree
mkdir fixture/one fixture/dated fixture/text
printf 'only\n' >fixture/one/only.txt
printf 'MZ stub' >fixture/stub.bin
# The format holds times from 1901-12-13 to 2038-01-19 (UTC).
printf 'late\n' >fixture/dated/future.txt
printf 'early\n' >fixture/dated/old.txt
touch -d '2100-03-01 00:00:00' fixture/dated/future.txt
touch -d '1960-01-01 00:00:00' fixture/dated/old.txt
# Words of a few letters drawn from a fixed sequence: level 2 codes them in
# largeMode.
awk 'BEGIN { x = 1; for (i = 0; i < 20000; i++) { w = "";
    for (j = 0; j < 3; j++) { x = (x * 69069 + 1) % 4294967296; w = w sprintf("%c", 97 + int(x / 65536) % 6) }
    printf "%s ", w } }' >fixture/text/words
newline='
'
tab=$(printf '\t')
"$names_archive" fixture/names.kq5 "tab${tab}name" "line${newline}break"
# Names whose bytes do not all convert, beside a real "?", and the code page
# 932 extensions (髙橋.txt is 0xFB 0xFC 0x8B 0xB4, 﨑.txt 0xFA 0xB1): each
# listed as in odd.want, so no two alike.
"$names_archive" fixture/odd.kq5 'x?y' "$(printf 'x\200y')" "$(printf 'x\240y')" \
    "$(printf 'x\375y')" "$(printf 'x\205\100y')" "$(printf '\201/../../X')" \
    "$(printf '\373\374\213\264.txt')" "$(printf '\372\261.txt')"
printf '%s\n' 'x?y' 'x\200y' 'x\240y' 'x\375y' 'x\205\100y' '\201/../../X' 髙橋.txt 﨑.txt \
    >fixture/odd.want
"$names_archive" fixture/refused.kq5 "$(printf 'x\240y')"
# What the record keeps of a tree: an executable, a 0600 file, a file of the
# usual mode (none stored), a link and an empty directory; and the modes as
# l shows them, with -n (no record) and with a selection.
mkdir -p fixture/kinds/empty
printf '#!/bin/sh\n' >fixture/kinds/run.sh
printf 's\n' >fixture/kinds/secret
printf 'plain\n' >fixture/kinds/plain
chmod 755 fixture/kinds/run.sh
chmod 600 fixture/kinds/secret
ln -s run.sh fixture/kinds/to_run
touch -d '2001-02-03 04:05:06' fixture/kinds/empty
printf '%s\n' '-rw-r--r-- kinds/plain' '-rwxr-xr-x kinds/run.sh' '-rw------- kinds/secret' \
    'lrwxrwxrwx kinds/to_run -> run.sh' 'drwxr-xr-x kinds/' 'drwxr-xr-x kinds/empty/' \
    >fixture/kinds.want
printf '%s\t%s\t%s\t%s\t%s\n' 6 kinds/plain '' file '' 10 kinds/run.sh 0755 file '' \
    2 kinds/secret 0600 file '' 6 kinds/to_run '' link run.sh 0 kinds 0755 dir '' \
    0 kinds/empty 0755 dir '' >fixture/kinds.tsv.want
printf '%s\n' '-rw-r--r-- kinds/plain' '-rw-r--r-- kinds/run.sh' '-rw-r--r-- kinds/secret' \
    '-rw-r--r-- kinds/to_run' >fixture/kinds-n.want
sed 's/-rw-r--r--/-rw-------/' fixture/kinds-n.want >fixture/kinds-n.u077.want
printf '%s\t%s\t%s\t%s\t%s\n' 6 kinds/plain '' file '' 10 kinds/run.sh '' file '' \
    2 kinds/secret '' file '' 10 kinds/to_run '' file '' >fixture/kinds-n.tsv.want
printf '%s\n' '-rwxr-xr-x kinds/run.sh' 'drwxr-xr-x kinds/' >fixture/kinds-run.want
# Modes the tool does not store but an archive may hold, and link targets
# with a control byte and with bytes that are no UTF-8.
"$names_archive" fixture/odd_modes.kq5 --mode 4755 su --mode 2644 sg --mode 1777 st \
    --link "$(printf 'a\tb\033')" odd_link --link "$(printf '\377x')" raw_link --link 'c\d' bs_link
(
    cd fixture
    export LC_ALL=C.UTF-8
    for args in "a.kq5 t1" "one.kq5 one" "-psecret p.kq5 t1" "-sstub.bin s.exe t1" "-n n.kq5 t1" \
        "-2 large.kq5 text" "dated.kq5 dated" "-n dated-n.kq5 dated" "kinds.kq5 kinds" \
        "-n kinds-n.kq5 kinds"; do
        # shellcheck disable=SC2086
        "$kq5" c -y -i $args </dev/null >/dev/null
    done
)

run_case_table "$kq5" fixture <<'EOF_TABLE'
# name | stdin | command | status | stdout | stderr | files
-v on c: each file, in / form, nothing else | - | kq5 c -v -y -i v.kq5 t1 >o && printf 't1/a.txt\nt1/sub/b.txt\n' > want && cmp o want | 0 | - | - | +v.kq5
-v on x: each file as written | - | mkdir out && kq5 x -v -i a.kq5 out/ >o && printf 't1/a.txt\nt1/sub/b.txt\n' > want && cmp o want | 0 | - | - | out/t1/a.txt=t1/a.txt out/t1/sub/b.txt=t1/sub/b.txt
-v on t: the files, then the result | - | kq5 t -v a.kq5 >o && printf 't1/a.txt\nt1/sub/b.txt\nOK: 2 files, 11 bytes\n' > want && cmp o want | 0 | - | - | -
-v on x of a protected archive | - | mkdir out && kq5 x -v -i -psecret p.kq5 out/ | 0 | ^t1/sub/b\.txt$ | - | out/t1/a.txt=t1/a.txt
-v names a name with a line break on one line | - | kq5 t -v names.kq5 >o && grep -c . o | 0 | ^3$ | - | -
-v shows a line break escaped | - | kq5 t -v names.kq5 | 0 | ^line.012break$ | - | -
-v after the archive is an input, no option | - | kq5 c -y v.kq5 t1 -v | 1 | - | -v | !v.kq5
list: the first columns, then the totals and the kind | - | kq5 l a.kq5 | 0 | ^2 files, 11 bytes, packed [0-9]+ bytes \([0-9]+\.[0-9]%\); plain archive, with check record \(CRC-32\)$ | - | -
list: one file is "1 file" | - | kq5 l one.kq5 | 0 | ^1 file, 5 bytes, packed | - | -
test: one file is "1 file" | - | kq5 t one.kq5 | 0 | ^OK: 1 file, 5 bytes$ | - | -
list: the packed size is the archive's | - | kq5 l a.kq5 >o && grep "packed $(wc -c <a.kq5) bytes" o | 0 | * | - | -
list: the packed size leaves out the stub | - | kq5 l s.exe >o && grep "packed $(($(wc -c <a.kq5) + 4)) bytes" o | 0 | * | - | -
list: self-extracting | - | kq5 l s.exe | 0 | ; self-extracting \(stub 7 bytes\), with check record | - | -
list: password | - | kq5 l -psecret p.kq5 | 0 | ; plain archive, password, with check record | - | -
list: no check record | - | kq5 l n.kq5 | 0 | ; plain archive, no check record$ | - | -
list: largeMode | - | kq5 l large.kq5 | 0 | ; plain archive, largeMode, with check record | - | -
list: the mode and time columns | - | kq5 l a.kq5 | 0 | ^-rw-r--r-- +6  [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}  t1/a\.txt$ | - | -
list: a name with a tab and one with a line break, one line each | - | kq5 l names.kq5 >o && grep -c . o | 0 | ^3$ | - | -
tsv: size, seconds, name, no mode stored, file, no target | - | kq5 l --tsv a.kq5 >o && tr '\t' @ <o | 0 | ^6@[0-9]+@t1/a\.txt@@file@$ | - | -
tsv: one line per file, no totals | - | kq5 l --tsv a.kq5 >o && grep -c . o | 0 | ^2$ | - | -
tsv: a tab in a name is \t | - | kq5 l --tsv names.kq5 >o && tr '\t' @ <o | 0 | ^[0-9]+@[0-9]+@tab.tname@@file@$ | - | -
tsv: a line break in a name is \n | - | kq5 l --tsv names.kq5 >o && tr '\t' @ <o | 0 | ^[0-9]+@[0-9]+@line.nbreak@@file@$ | - | -
l: names that do not convert, each byte escaped | - | kq5 l odd.kq5 >o && sed '$d' o >l && cut -c47- l >names && cmp names odd.want | 0 | * | - | -
tsv: the same names as l | - | kq5 l --tsv odd.kq5 >o && cut -f3 o >names && cmp names odd.want | 0 | * | - | -
tsv: the same names in the C locale | - | LC_ALL=C kq5 l --tsv odd.kq5 >o && cut -f3 o >names && cmp names odd.want | 0 | * | - | -
-v: the same names | - | kq5 t -v odd.kq5 >o && sed '$d' o >names && cmp names odd.want | 0 | * | - | -
a refused name shows its escapes | - | mkdir out && kq5 x refused.kq5 out/ | 1 | - | x\\240y | -
tsv: a protected archive | - | kq5 l --tsv -psecret p.kq5 >o && tr '\t' @ <o | 0 | @t1/sub/b\.txt@@file@$ | - | -
time after 2038 without the check record: a notice names the file | - | kq5 c -n -y d.kq5 dated | 0 | - | future\.txt | +d.kq5
time after 2038 without the check record: the notice gives the time stored | - | kq5 c -n -y d.kq5 dated | 0 | - | 2038-01-19 03:14:07 | +d.kq5
time after 2038: the check record keeps it whole, no notice | - | kq5 c -y d.kq5 dated 2>err && ! grep 'future\.txt' err | 0 | - | - | +d.kq5
time before 1970 is stored as it is, without a notice | - | kq5 c -y d.kq5 dated 2>err && ! grep 'old\.txt' err | 0 | - | - | +d.kq5
-i leaves the notice out | - | kq5 c -y -i d.kq5 dated | 0 | - | - | +d.kq5
time after 2038: l shows the whole time the record keeps | - | kq5 l dated.kq5 | 0 | ^-rw-r--r-- +5  2100-03-01 00:00:00  dated/future\.txt$ | - | -
time after 2038 without the record: l shows the last time the archive holds | - | kq5 l dated-n.kq5 | 0 | ^-rw-r--r-- +5  2038-01-19 03:14:07  dated/future\.txt$ | - | -
time before 1970: l shows it | - | kq5 l dated.kq5 | 0 | ^-rw-r--r-- +6  1960-01-01 00:00:00  dated/old\.txt$ | - | -
times in tsv: the whole time the record keeps | - | kq5 l --tsv dated.kq5 >o && tr '\t' @ <o | 0 | ^5@4107542400@dated/future\.txt@@file@$ | - | -
times in tsv without the record: the field's last second | - | kq5 l --tsv dated-n.kq5 >o && tr '\t' @ <o | 0 | ^5@2147483647@dated/future\.txt@@file@$ | - | -
times in tsv: before 1970 negative | - | kq5 l --tsv dated.kq5 >o && tr '\t' @ <o | 0 | ^6@-315619200@dated/old\.txt@@file@$ | - | -
kinds: modes, the link with its target, then the directories, the empty one included | - | kq5 l kinds.kq5 >o && sed '$d' o >p && cut -c1-11,47- p >l && cmp l kinds.want | 0 | * | - | -
kinds: a directory's time | - | kq5 l kinds.kq5 | 0 | ^drwxr-xr-x +0  2001-02-03 04:05:06  kinds/empty/$ | - | -
kinds: the totals count the files and links only | - | kq5 l kinds.kq5 | 0 | ^4 files, 24 bytes, | - | -
kinds in tsv: mode, kind and target after the name, directories as rows | - | kq5 l --tsv kinds.kq5 >o && cut -f1,3- o >t && cmp t kinds.tsv.want | 0 | * | - | -
kinds with a name: only the directories on its way | - | kq5 l kinds.kq5 kinds/run.sh >o && sed '$d' o >p && cut -c1-11,47- p >l && cmp l kinds-run.want | 0 | * | - | -
kinds without the record: the modes x gives under the umask | - | kq5 l kinds-n.kq5 >o && sed '$d' o >p && cut -c1-11,47- p >l && cmp l kinds-n.want | 0 | * | - | -
kinds without the record under umask 077 | - | umask 077 && kq5 l kinds-n.kq5 >o && sed '$d' o >p && cut -c1-11,47- p >l && cmp l kinds-n.u077.want | 0 | * | - | -
kinds without the record in tsv: no mode, every entry a file | - | kq5 l --tsv kinds-n.kq5 >o && cut -f1,3- o >t && cmp t kinds-n.tsv.want | 0 | * | - | -
setuid as s | - | kq5 l odd_modes.kq5 | 0 | ^-rwsr-xr-x +[0-9]+  .*  su$ | - | -
setgid without x as S | - | kq5 l odd_modes.kq5 | 0 | ^-rw-r-Sr-- +[0-9]+  .*  sg$ | - | -
sticky as t | - | kq5 l odd_modes.kq5 | 0 | ^-rwxrwxrwt +[0-9]+  .*  st$ | - | -
setuid in tsv: four octal digits | - | kq5 l --tsv odd_modes.kq5 >o && tr '\t' @ <o | 0 | ^[0-9]+@[0-9]+@su@4755@file@$ | - | -
a link target's control bytes escaped | - | kq5 l odd_modes.kq5 | 0 | ^lrwxrwxrwx .*  odd_link -> a.011b.033$ | - | -
a link target's tab in tsv is \t | - | kq5 l --tsv odd_modes.kq5 >o && tr '\t' @ <o | 0 | ^[0-9]+@[0-9]+@odd_link@@link@a.tb.033$ | - | -
a link target that is no UTF-8, each byte escaped | - | kq5 l odd_modes.kq5 | 0 | raw_link -> .377x$ | - | -
a backslash in a link target escaped, never shown as / | - | kq5 l odd_modes.kq5 | 0 | bs_link -> c.134d$ | - | -
time after 2038: x restores the whole time the record keeps | - | mkdir out && kq5 x -i dated.kq5 out/ && stat -c '%Y %n' out/dated/future.txt | 0 | ^4107542400 out/dated/future\.txt$ | - | out/dated/future.txt=dated/future.txt
time before 1970: x restores it | - | mkdir out && kq5 x -i dated.kq5 out/ && stat -c '%Y %n' out/dated/old.txt | 0 | ^-315619200 out/dated/old\.txt$ | - | out/dated/old.txt=dated/old.txt
completion: the commands | - | complete_words kq5 '' | 0 | ^l$ | - | -
completion: options of c | - | complete_words kq5 c - | 0 | ^-9$ | - | -
completion: options of x, no -n | - | complete_words kq5 x - >o && grep -x -- -v o && ! grep -x -- -n o | 0 | * | - | -
completion: --tsv for l | - | complete_words kq5 l -- | 0 | ^--tsv$ | - | -
completion: the stub file glued to -s | - | complete_words kq5 c -sst | 0 | ^-sstub\.bin$ | - | -
completion: archives for x, not other files | - | complete_words kq5 x '' >o && grep -x a.kq5 o && grep -x s.exe o && ! grep -x stub.bin o | 0 | * | - | -
completion: directories on the way to an archive | - | complete_words kq5 l '' | 0 | ^t1$ | - | -
completion: an archive after options | - | complete_words kq5 t -v -psecret p | 0 | ^p\.kq5$ | - | -
completion: inputs of c | - | complete_words kq5 c new.kq5 t | 0 | ^t1$ | - | -
completion: only directories for x's DIR/ | - | complete_words kq5 x a.kq5 '' >o && grep -x t1 o && ! grep -x a.kq5 o | 0 | * | - | -
completion: d among the commands | - | complete_words kq5 '' | 0 | ^d$ | - | -
completion: a directory after -C, no archive | - | complete_words kq5 x -C '' >o && grep -x t1 o && ! grep -x a.kq5 o | 0 | * | - | -
completion: the archive after -C DIR | - | complete_words kq5 x -C t1 '' >o && grep -x a.kq5 o | 0 | * | - | -
completion: a file after --password-file | - | complete_words kq5 t --password-file st | 0 | ^stub\.bin$ | - | -
completion: nothing after l's archive | - | complete_words kq5 l a.kq5 '' | 0 | ^$ | - | -
EOF_TABLE

# -v and the progress line on one terminal: each name stands on a line of
# its own once the terminal has carried out the carriage returns.
cp -a fixture pty && cd pty
"$kq5" c -y -i text.kq5 t1 text </dev/null
mkdir out
KQ5_CASE_TOOL=$kq5 SHELL=/bin/sh script -qec '"$KQ5_CASE_TOOL" x -v -y text.kq5 out/' /dev/null \
    </dev/null >screen.txt 2>&1 || fail "x -v on a terminal: $(cat screen.txt)"
sed 's/\r$//; s/.*\r//' screen.txt >lines.txt
grep -q '%' screen.txt || fail "x -v on a terminal drew no progress line: $(od -c screen.txt)"
for name in text/t1/a.txt text/t1/sub/b.txt text/text/words; do
    grep -qx "$name" lines.txt || fail "x -v on a terminal: $name garbled: $(od -c screen.txt)"
done
echo "listing: -v beside the progress line holds"
