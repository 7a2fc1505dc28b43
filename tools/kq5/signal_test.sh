#!/bin/sh
# signal_test.sh KQ5: Ctrl-C, SIGTERM and SIGHUP while the tool writes,
# asks or waits for a password. It ends with the cancel status, and
# no temporary file, no partial file under a final name and no work
# directory stays; an archive of the same name stays as it was.
set -eu
. "$(dirname "$0")/test_helpers.sh"
kq5=$1
enter_work_directory
export LC_ALL=C.UTF-8 TZ=UTC SHELL=/bin/sh
# The tool's own temporary directory, to see that it is left empty.
mkdir tmp
export TMPDIR="$work/tmp"

# Waits until a file matching the pattern exists, as long as process $2
# runs. No pause between the looks: such a file may exist only briefly.
wait_for_file() {
    while kill -0 "$2" 2>/dev/null; do
        for found in $1; do
            [ -e "$found" ] && return 0
        done
    done
    fail "the tool ended before $1 appeared"
}

# Waits until file $2 holds the text $1, as long as process $3 runs.
wait_for_text() {
    while kill -0 "$3" 2>/dev/null; do
        grep -q "$1" "$2" 2>/dev/null && return 0
        sleep 0.05
    done
    fail "the tool ended before it wrote '$1': $(cat "$2")"
}

# Sends signal $1 to process $2, then waits for process $3 (the same or
# the one that runs it) and checks the cancel status.
end_with() {
    kill -"$1" "$2"
    set +e
    wait "$3"
    code=$?
    set -e
    [ "$code" = 130 ] || fail "SIG$1: status $code, not 130"
}

# What a cancelled run must not leave: a temporary file anywhere below the
# working directory, or anything in TMPDIR.
no_leftovers() {
    left=$(find . -name 'kq5*.tmp')
    [ -z "$left" ] || fail "$1: temporary files stayed: $left"
    [ -z "$(ls -A tmp)" ] || fail "$1: the work directory stayed: $(ls -A tmp)"
}

# Every file in tree $1 has the bytes of its namesake in tree $2.
only_complete_files() {
    for file in $(cd "$1" && find . -type f); do
        cmp -s "$1/$file" "$2/$file" || fail "$1/$file is partial"
    done
}

# Large files that compress to almost nothing: the tool spends its time
# writing them. The empty file b follows a in a's segment.
mkdir big
head -c 67108864 /dev/zero >big/a
: >big/b
head -c 67108864 /dev/zero >big/c
"$kq5" c -i big.kq5 big
cp big.kq5 older.kq5

# Extraction, while the first file is written in one piece: neither it nor
# any later file takes its name.
mkdir out
"$kq5" x -i big.kq5 out/ </dev/null >/dev/null 2>&1 &
tool=$!
wait_for_file 'out/big/kq5*.tmp' "$tool"
end_with TERM "$tool" "$tool"
no_leftovers "extraction"
[ ! -e out/big/c ] || fail "extraction: c was written after the cancel"
only_complete_files out/big big

# Creation over an older archive, while the new one is written beside it.
"$kq5" c -i -y big.kq5 big </dev/null >/dev/null 2>&1 &
tool=$!
wait_for_file 'kq5*.tmp' "$tool"
end_with HUP "$tool" "$tool"
no_leftovers "creation"
cmp -s big.kq5 older.kq5 || fail "creation: the older archive changed"

# Creation under another name, written beside that name.
"$kq5" c -i other.kq5 big </dev/null >/dev/null 2>&1 &
tool=$!
wait_for_file 'kq5*.tmp' "$tool"
end_with INT "$tool" "$tool"
no_leftovers "creation aside"
[ ! -e other.kq5 ] || fail "creation aside: other.kq5 exists"

# Several inputs, read where they are.
"$kq5" c -i both.kq5 big/a big/c </dev/null >/dev/null 2>&1 &
tool=$!
wait_for_file 'kq5*.tmp' "$tool"
end_with TERM "$tool" "$tool"
no_leftovers "several inputs"
[ ! -e both.kq5 ] || fail "several inputs: both.kq5 exists"

# At a question and at the password prompt, on a terminal (script gives the
# tool one; the shell there tells the tool's process id, exec keeps it).
mkdir small small-out
printf 'new\n' >small/note.txt
"$kq5" c -i -y -psecret small.kq5 small
mkdir small-out/small
printf 'old\n' >small-out/small/note.txt
mkfifo typing
exec 3<>typing
for run in "question:x -psecret small.kq5 small-out/:(y/n):TERM" \
    "password:t small.kq5:Password:HUP"; do
    IFS=: read -r what arguments prompt signal <<EOF
$run
EOF
    rm -f pid typed.txt
    # shellcheck disable=SC2086
    script -qfec "echo \$\$ >'$work/pid'; exec '$kq5' $arguments" /dev/null <typing >typed.txt 2>&1 &
    runner=$!
    wait_for_text "$prompt" typed.txt "$runner"
    end_with "$signal" "$(cat pid)" "$runner"
    no_leftovers "$what"
done
exec 3>&-
[ "$(cat small-out/small/note.txt)" = old ] || fail "question: the file was overwritten"

# While the archive comes from a pipe whose writer gives nothing: the copy
# of standard input goes, with its private directory.
mkfifo stalled
exec 5<>stalled
"$kq5" t - <stalled >/dev/null 2>&1 &
reader=$!
wait_for_file "tmp/kq5-*/archive" "$reader"
end_with INT "$reader" "$reader"
no_leftovers "standard input"
exec 5>&-
echo "kq5 signals: all checks passed"
