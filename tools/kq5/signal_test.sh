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

# Whether process $1 still runs (a child that ended but was not waited for
# is no longer running).
running() {
    state=$(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null) || return 1
    [ -n "$state" ] && [ "$state" != Z ]
}

# Waits at most $2 seconds until process $1 catches SIGHUP, SIGINT and
# SIGTERM: a signal sent earlier would find it without its handlers.
wait_until_catching() {
    rounds=$(($2 * 20))
    while [ "$rounds" -gt 0 ] && running "$1"; do
        caught=$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$1/status" 2>/dev/null)
        [ -n "$caught" ] && [ $((0x$caught & 0x4003)) = $((0x4003)) ] && return 0
        sleep 0.05
        rounds=$((rounds - 1))
    done
    fail "the tool did not catch the signals within $2 s"
}

# Waits at most $2 seconds for process $1 to end; one that goes on is
# killed and fails the test ($3 says which).
ends_within() {
    rounds=$(($2 * 20))
    while [ "$rounds" -gt 0 ] && running "$1"; do
        sleep 0.05
        rounds=$((rounds - 1))
    done
    if running "$1"; then
        kill -KILL "$1"
        wait "$1" || true
        fail "$3: still running $2 s later"
    fi
}

# Sends signal $1 to process $2, which must end within $3 seconds with the
# cancel status ($4 says which run).
end_within() {
    kill -"$1" "$2"
    ends_within "$2" "$3" "$4, SIG$1"
    set +e
    wait "$2"
    code=$?
    set -e
    [ "$code" = 130 ] || fail "$4, SIG$1: status $code, not 130"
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
# writing them. The empty file b follows a in a's segment. Each segment is
# larger than the reader's window, so that a file is written piece by piece
# while it is decoded and its temporary stays long enough to be seen.
mkdir big
head -c 100663296 /dev/zero >big/a
: >big/b
head -c 100663296 /dev/zero >big/c
"$kq5" c -i big.kq5 big
cp big.kq5 older.kq5

# Extraction, while the first file is written: neither it nor any later
# file takes its name.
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
# While the password comes from a FIFO that nobody writes, and from standard
# input that is a pipe whose writer gives nothing: each signal ends the wait.
mkfifo nobody-writes pipe-of-nothing
exec 6<>pipe-of-nothing
for run in "FIFO:TERM" "FIFO:INT" "FIFO:HUP" "stdin:INT" "stdin:HUP"; do
    IFS=: read -r what signal <<EOF
$run
EOF
    if [ "$what" = FIFO ]; then
        "$kq5" c -i --password-file nobody-writes fifo.kq5 small </dev/null >/dev/null 2>&1 &
    else
        "$kq5" c -i --password-file - fifo.kq5 small <pipe-of-nothing >/dev/null 2>&1 &
    fi
    tool=$!
    wait_until_catching "$tool" 10
    end_within "$signal" "$tool" 10 "password from a $what"
    no_leftovers "password from a $what"
    [ ! -e fifo.kq5 ] || fail "password from a $what: fifo.kq5 exists"
done
exec 6>&-

# A password file far longer than any password, and without a newline, is
# refused after its first bytes: from a FIFO whose writer stays, a tool that
# read on would wait for more. The rest stays unread in the FIFO.
mkfifo long-line
exec 7<>long-line
head -c 60000 /dev/zero | tr '\0' a >&7
"$kq5" t --password-file long-line small.kq5 </dev/null >/dev/null 2>long.err &
tool=$!
ends_within "$tool" 10 "a long password line"
set +e
wait "$tool"
code=$?
set -e
[ "$code" = 1 ] || fail "a long password line: status $code, not 1"
grep -q "Shift-JIS form of at most 255 bytes" long.err || fail "a long password line: $(cat long.err)"
# At least 59000 bytes are there to read at once; with fewer, head waits.
left=$(timeout 5 head -c 59000 <&7 | wc -c)
[ "$left" = 59000 ] || fail "a long password line: the tool read more than 1000 bytes of it"
exec 7>&-

# During the cost parse of level 9, over text that takes it many seconds:
# the parse stops on the signal, and the run ends long before it could
# have finished (a bound for correctness; bench/README.md has the latency).
mkdir nine
for i in 1 2 3 4 5 6 7 8; do
    head -c 3000000 /dev/urandom | base64 >nine/f$i
done
"$kq5" c -9 -i nine.kq5 nine </dev/null >/dev/null 2>&1 &
tool=$!
wait_for_file 'kq5*.tmp' "$tool"
sleep 1
end_within INT "$tool" 3 "level 9"
no_leftovers "level 9"
[ ! -e nine.kq5 ] || fail "level 9: nine.kq5 exists"
echo "kq5 signals: all checks passed"
