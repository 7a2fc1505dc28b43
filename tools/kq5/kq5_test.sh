#!/bin/sh
# kq5_test.sh KQ5 CORPUS_DIR: the tool on real files, as a user runs it.
set -eu
. "$(dirname "$0")/test_helpers.sh"
kq5=$1
corpus=$2
enter_work_directory
export LC_ALL=C.UTF-8 TZ=UTC

# The exit status of a command whose input is not a terminal.
status() {
    set +e
    "$@" </dev/null >/dev/null 2>"$work/stderr"
    code=$?
    set -e
    echo "$code"
}
expect_status() {
    want=$1
    shift
    got=$(status "$@")
    [ "$got" = "$want" ] || fail "'$*' exited with $got, not $want: $(cat "$work/stderr")"
}

# A tree with Japanese names, nested and empty directories and hidden files.
mkdir -p tree/日本語/深い階層 tree/empty tree/.config
printf 'こんにちは\n' >tree/日本語/挨拶.txt
printf 'deep\n' >tree/日本語/深い階層/表.txt
printf 'hidden\n' >tree/.config/settings
: >tree/empty.txt
head -c 70000 "$corpus/canterbury/alice29.txt" >tree/alice.txt
touch -d '2020-01-02 03:04:05' tree/日本語/挨拶.txt
touch -d '2019-12-31 23:59:58' tree/alice.txt

expect_status 0 "$kq5" c -i tree.kq5 tree
[ -f tree.kq5 ] || fail "no tree.kq5"
# The output directory is used, never made.
expect_status 1 "$kq5" x -i tree.kq5 out/
mkdir out both corpus-out
expect_status 0 "$kq5" x -i tree.kq5 out/
same_files tree out/tree
[ -d out/tree/empty ] || fail "the empty directory did not come back"

# The list: mode, size, local time and name of every entry, then the
# directories the record keeps (the empty one included), then the totals.
"$kq5" l tree.kq5 >list.txt
grep -qx -- '-rw-r--r--        70000  2019-12-31 23:59:58  tree/alice.txt' list.txt ||
    fail "list: $(cat list.txt)"
grep -qx -- '-rw-r--r--           16  2020-01-02 03:04:05  tree/日本語/挨拶.txt' list.txt ||
    fail "list: $(cat list.txt)"
grep -qx 'drwxr-xr-x            0  .*  tree/empty/' list.txt || fail "list: $(cat list.txt)"
# The totals: count, bytes, the archive's size and its share of the bytes,
# and the kind of archive.
totals() {
    packed=$(stat -c %s "$1")
    awk -v p="$packed" -v kind="$2" 'BEGIN {
        printf "5 files, 70028 bytes, packed %d bytes (%.1f%%); plain archive, %s\n",
            p, 100 * p / 70028, kind }'
}
[ "$(tail -n 1 list.txt)" = "$(totals tree.kq5 'with check record (CRC-32)')" ] ||
  fail "list totals: $(tail -n 1 list.txt)"
[ "$(wc -l <list.txt)" = 11 ] || fail "list lines"

# -n writes the archive without the check record: the same stream, flag bits
# 3 and 6 clear, shorter by the fixed record (16 + 4 x 5 bytes) and the
# extension before it (its length before its own CRC and "kq5x"); it lists
# and extracts as well.
"$kq5" c -n -i plain.kq5 tree || fail "create -n"
extension=$(( $(stat -c %s tree.kq5) - $(stat -c %s plain.kq5) - 36 ))
[ "$(tail -c 40 tree.kq5 | head -c 4)" = kq5x ] || fail "no extension before the record"
[ "$(tail -c 48 tree.kq5 | head -c 4 | od -An -tu1 | awk '{ print $3 * 256 + $4 }')" = \
  "$extension" ] || fail "-n size: $extension bytes of extension"
[ "$(od -An -c -j6 -N1 plain.kq5 | tr -d ' ')" = 0 ] || fail "-n flags"
[ "$(od -An -c -j6 -N1 tree.kq5 | tr -d ' ')" = x ] || fail "record flags"
head -c "$(stat -c %s plain.kq5)" tree.kq5 >prefix.kq5
cmp -n 6 plain.kq5 prefix.kq5 || fail "-n header"
cmp -i 7 plain.kq5 prefix.kq5 || fail "-n stream"
[ "$("$kq5" l plain.kq5 | tail -n 1)" = "$(totals plain.kq5 'no check record')" ] || fail "list -n"

# Another name: the archive is made aside and copied; several inputs are
# archived under the archive's name.
expect_status 0 "$kq5" c -i other.kq5 tree
cmp -s other.kq5 tree.kq5 || fail "other.kq5 differs from tree.kq5"
# The archive takes the name typed, nothing added; "日本語/" is that directory,
# stored under its name.
expect_status 0 "$kq5" c -i both.zip tree/alice.txt tree/日本語/
[ -f both.zip ] && [ ! -e both.kq5 ] || fail "several inputs: not both.zip"
expect_status 0 "$kq5" x -i both.zip both/
mkdir -p expected/日本語
cp -p tree/alice.txt expected/
cp -rp tree/日本語/. expected/日本語/
same_files expected both/both

# A corpus set, and the test command.
mkdir corpus
cp "$corpus"/canterbury/* corpus/
expect_status 0 "$kq5" c -i corpus.kq5 corpus
expect_status 0 "$kq5" x -i corpus.kq5 corpus-out/
same_files corpus corpus-out/corpus
out=$("$kq5" t corpus.kq5)
case $out in "OK: "*" files, "*" bytes") ;; *) fail "t: $out" ;; esac

# Every cut of an archive fails the test, every 100 bytes.
size=$(stat -c %s tree.kq5)
cut=20
while [ "$cut" -lt "$size" ]; do
    head -c "$cut" tree.kq5 >cut.kq5
    expect_status 1 "$kq5" t cut.kq5
    cut=$((cut + 100))
done
head -c $((size - 1)) tree.kq5 >cut.kq5
expect_status 1 "$kq5" t cut.kq5

# Passwords: the right one opens, a wrong one or none (no terminal) does not.
expect_status 0 "$kq5" c -i -p秘密 secret.kq5 tree/alice.txt
expect_status 0 "$kq5" t -p秘密 secret.kq5
expect_status 1 "$kq5" t -pwrong secret.kq5
expect_status 1 "$kq5" l secret.kq5
# Typed on a terminal (script gives the tool one), with echo off: the
# password goes in once the prompt is there.
mkfifo typing
script -qfec "'$kq5' t secret.kq5" /dev/null <typing >typed.txt 2>&1 &
typist=$!
exec 3>typing
waited=0
until grep -q 'Password:' typed.txt; do
    sleep 0.1
    waited=$((waited + 1))
    [ "$waited" -lt 300 ] || fail "no password prompt: $(cat typed.txt)"
done
printf '秘密\n' >&3
exec 3>&-
wait "$typist" || fail "typed password: $(cat typed.txt)"
grep -q "OK: 1 file, 70000 bytes" typed.txt || fail "typed password: $(cat typed.txt)"
! grep -q 秘密 typed.txt || fail "the typed password was echoed"

# Ctrl-C while the archive is written: status 130, and neither the archive
# nor its temporary file stays. The signal goes once writing has begun.
mkdir big
for copy in 1 2 3 4 5 6; do cp "$corpus/large/bible.txt" "big/bible$copy.txt"; done
"$kq5" c -i big.kq5 big </dev/null >/dev/null 2>&1 &
writer=$!
waited=0
until ls kq5*.tmp >/dev/null 2>&1; do
    sleep 0.05
    waited=$((waited + 1))
    [ "$waited" -lt 600 ] || fail "the archive was never begun"
done
kill -INT "$writer"
set +e
wait "$writer"
code=$?
set -e
[ "$code" = 130 ] || fail "Ctrl-C gave status $code, not 130"
! ls kq5*.tmp big.kq5 >/dev/null 2>&1 || fail "a partial archive stayed after Ctrl-C"

# Exit statuses.
expect_status 2 "$kq5"
expect_status 2 "$kq5" q tree.kq5
expect_status 2 "$kq5" c tree.kq5
expect_status 2 "$kq5" l
expect_status 1 "$kq5" x missing.kq5
printf 'not an archive at all, not even close' >text.kq5
expect_status 1 "$kq5" t text.kq5
# Declined: the files exist and nobody at a terminal says yes.
expect_status 1 "$kq5" x tree.kq5 out/
grep -q . "$work/stderr" || fail "a declined question says why"
expect_status 0 "$kq5" x -y -i tree.kq5 out/
expect_status 0 "$kq5" --help
expect_status 0 "$kq5" --version
"$kq5" --help | grep -q "not encryption" || fail "--help says what the password is"
echo "kq5 tool: all checks passed"
