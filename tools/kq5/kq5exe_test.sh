#!/bin/sh
# kq5exe_test.sh WINE_RUN KQ5_EXE: kq5.exe, the tool built for the Windows
# console, run under Wine as a user runs it: a round trip of a small tree, the
# list and the test command, names, d, standard input and output, and the
# exit statuses.
set -eu
. "$(dirname "$0")/test_helpers.sh"
wine_run=$1
kq5exe=$2
enter_work_directory
export TZ=UTC

kq5() {
    "$wine_run" "$kq5exe" "$@"
}
# The program writes code page 932 with CR LF into a pipe or file.
as_text() {
    tr -d '\r' | iconv -f CP932 -t UTF-8
}
# The exit status; stdout and stderr are kept as UTF-8 text.
status() {
    set +e
    kq5 "$@" </dev/null >"$work/stdout.raw" 2>"$work/stderr.raw"
    code=$?
    set -e
    as_text <"$work/stdout.raw" >"$work/stdout"
    as_text <"$work/stderr.raw" >"$work/stderr"
    echo "$code"
}
expect_status() {
    want=$1
    shift
    got=$(status "$@")
    [ "$got" = "$want" ] || fail "'kq5.exe $*' exited with $got, not $want: $(cat "$work/stderr")"
}
# The list line of tree file $1 with the time $2, as kq5 l prints it.
list_line() {
    printf -- '-rw-r--r-- %12d  %s  %s\n' "$(stat -c %s "$1")" "$2" "$1"
}

# Nested directories, an empty file, an empty directory and a Japanese name
# (the arguments reach the program in code page 932).
mkdir -p tree/sub/deeper tree/empty tree/日本語
seq 1 3000 >tree/numbers.txt
seq 1 2 4000 >tree/sub/odd.txt
printf 'deep\n' >tree/sub/deeper/leaf.txt
: >tree/sub/empty.txt
seq 5000 -1 3000 >tree/日本語/挨拶.txt
touch -d '2020-01-02 03:04:05' tree/numbers.txt
touch -d '2019-12-31 23:59:58' tree/日本語/挨拶.txt
files=$(find tree -type f | wc -l)
bytes=$(find tree -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')

expect_status 0 c -i tree.kq5 tree
[ -f tree.kq5 ] || fail "no tree.kq5"
mkdir out
expect_status 0 x -i tree.kq5 out/
same_files tree out/tree
[ ! -e out/tree/empty ] || fail "an empty directory was stored"

expect_status 0 l tree.kq5
grep -qxF -- "$(list_line tree/numbers.txt '2020-01-02 03:04:05')" "$work/stdout" ||
    fail "list: $(cat "$work/stdout")"
grep -qxF -- "$(list_line tree/日本語/挨拶.txt '2019-12-31 23:59:58')" "$work/stdout" ||
    fail "list: $(cat "$work/stdout")"
grep -qxF -- "$(list_line tree/sub/empty.txt "$(date -d "@$(stat -c %Y tree/sub/empty.txt)" '+%Y-%m-%d %H:%M:%S')")" \
    "$work/stdout" || fail "list: $(cat "$work/stdout")"
[ "$(wc -l <"$work/stdout")" = $((files + 1)) ] || fail "list lines: $(cat "$work/stdout")"
totals=$(awk -v f="$files" -v b="$bytes" -v p="$(stat -c %s tree.kq5)" 'BEGIN {
    printf "%d files, %d bytes, packed %d bytes (%.1f%%); plain archive, with check record (CRC-32)\n",
        f, b, p, 100 * p / b }')
[ "$(tail -n 1 "$work/stdout")" = "$totals" ] ||
    fail "list totals: $(tail -n 1 "$work/stdout")"

expect_status 0 t tree.kq5
[ "$(cat "$work/stdout")" = "OK: $files files, $bytes bytes" ] || fail "t: $(cat "$work/stdout")"

# Usage.
expect_status 2
expect_status 2 q tree.kq5
expect_status 2 c tree.kq5
expect_status 2 l
expect_status 2 l -q tree.kq5
grep -q '^usage: kq5 c ' "$work/stderr" || fail "no usage text: $(cat "$work/stderr")"
grep -q -- '-q' "$work/stderr" || fail "the unknown option is not named: $(cat "$work/stderr")"
# A word after the archive names entries: one that names none fails.
expect_status 1 l tree.kq5 extra
grep -q 'extra' "$work/stderr" || fail "the name is not named: $(cat "$work/stderr")"

# A missing archive.
expect_status 1 x -i missing.kq5
expect_status 1 t missing.kq5
expect_status 1 l missing.kq5

# Damaged archives: not an archive at all, and cut short at the header, in
# the middle and by the last byte.
printf 'not an archive at all, not even close' >text.kq5
expect_status 1 t text.kq5
expect_status 1 l text.kq5
size=$(stat -c %s tree.kq5)
for cut in 10 20 $((size / 2)) $((size - 1)); do
    head -c "$cut" tree.kq5 >cut.kq5
    expect_status 1 t cut.kq5
done
head -c $((size / 2)) tree.kq5 >cut.kq5
mkdir cut-out
expect_status 1 x -i cut.kq5 cut-out/

# Passwords: the right one opens, a wrong one does not, and without one a
# pipe cannot answer the question.
expect_status 0 c -i -psecret secret.kq5 tree/numbers.txt
expect_status 0 t -psecret secret.kq5
expect_status 1 t -pwrong secret.kq5
expect_status 1 x -i -pwrong secret.kq5 out/
set +e
: | kq5 t secret.kq5 >/dev/null 2>"$work/stderr.raw"
code=$?
set -e
[ "$code" = 1 ] || fail "no password from a pipe: exit status $code"

# Declined: the files exist and a pipe does not say yes; the tool says why.
set +e
: | kq5 x tree.kq5 out/ >/dev/null 2>"$work/stderr.raw"
code=$?
set -e
[ "$code" = 1 ] || fail "declined question: exit status $code"
as_text <"$work/stderr.raw" | grep -q -- '-y' || fail "a declined question says why"
expect_status 0 x -y -i tree.kq5 out/
same_files tree out/tree

# The tool's own command line on the console: DIR without a separator,
# names and patterns (the platform's wildcards), d, and "-" both ways, whose
# bytes must pass untranslated.
mkdir picked patterned
expect_status 0 x -i tree.kq5 picked tree/sub
[ -f picked/tree/sub/deeper/leaf.txt ] && [ ! -e picked/tree/numbers.txt ] ||
    fail "x NAME: $(find picked)"
expect_status 0 x -i -C patterned tree.kq5 'tree/*/leaf.txt'
[ "$(find patterned -type f)" = patterned/tree/sub/deeper/leaf.txt ] ||
    fail "x PATTERN: $(find patterned)"
mkdir japanese
expect_status 0 x -i -C japanese tree.kq5 tree/日本語
[ "$(find japanese -type f)" = japanese/tree/日本語/挨拶.txt ] || fail "x 日本語: $(find japanese)"
expect_status 1 x -i -C patterned tree.kq5 tree/nothing.txt
grep -q 'tree/nothing.txt' "$work/stderr" || fail "no name in: $(cat "$work/stderr")"
expect_status 0 d tree.kq5 out
printf 'more\n' >>out/tree/numbers.txt
expect_status 1 d tree.kq5 out
[ "$(cat "$work/stdout")" = tree/numbers.txt ] || fail "d: $(cat "$work/stdout")"
# Level 9 parses on worker threads here too.
expect_status 0 c -i -9 tree9.kq5 tree
mkdir out9
expect_status 0 x -i tree9.kq5 out9/
same_files tree out9/tree
kq5 c -i - tree </dev/null >piped.kq5 || fail "c to standard output"
cmp -s piped.kq5 tree.kq5 || fail "the archive on standard output differs"
# Standard output that is a file of the tree (made by the shell first) is
# refused before anything is written. Wine's cmd makes the redirection: a
# handle that Wine makes of a host file it did not open itself tells no
# file index.
set +e
"$wine_run" cmd /c "Z:$(printf '%s' "$kq5exe" | tr / '\\') c - tree >tree\\new.kq5" \
    </dev/null 2>"$work/stderr.raw"
code=$?
set -e
as_text <"$work/stderr.raw" >"$work/stderr"
[ "$code" = 1 ] && grep -q 'over its input tree/new.kq5' "$work/stderr" ||
    fail "c - into its own tree exited with $code: $(cat "$work/stderr")"
[ ! -s tree/new.kq5 ] || fail "an archive was written into its own input"
rm tree/new.kq5
kq5 t - <tree.kq5 >"$work/stdout.raw" || fail "t from standard input"
grep -q "OK: $files files" "$work/stdout.raw" || fail "t -: $(cat "$work/stdout.raw")"
# Without a catalogue kq5.exe speaks English: the path as typed, the
# operation, the system's reason, and where a run stopped.
expect_status 1 t missing.kq5
grep -qx 'kq5: cannot open missing.kq5 for reading: No such file or directory' "$work/stderr" ||
    fail "missing archive: $(cat "$work/stderr")"
expect_status 1 x -y tree.kq5 no/such/
grep -q '^kq5: no/such/: no such directory' "$work/stderr" ||
    fail "missing output directory: $(cat "$work/stderr")"

expect_status 0 --version
grep -qx 'kq5 [0-9.]*' "$work/stdout" || fail "--version: $(cat "$work/stdout")"
echo "kq5.exe under Wine: all checks passed"
