#!/bin/sh
# create_refusals_test.sh KQ5: kq5 c on trees that cannot be archived whole.
# Each is refused with exit status 1 and a message that names the file as
# the user sees it; no archive is written and an older one stays. Inputs
# that can be archived are, several of them read in place.
set -eu
. "$(dirname "$0")/test_helpers.sh"
kq5=$1
enter_work_directory
export LC_ALL=C.UTF-8 TZ=UTC

# refused CASE TEXT ARCHIVE COMMAND...: in directory CASE (made by the
# caller), COMMAND exits 1, its messages hold TEXT, and ARCHIVE (made here
# when it is not there; "-" for none) keeps its bytes; nothing else appears.
refused() {
    case_dir=$1 text=$2 archive=$3
    shift 3
    cd "$work/$case_dir"
    before=
    if [ "$archive" != - ]; then
        [ -e "$archive" ] || printf 'the older archive' >"$archive"
        before=$(cksum <"$archive")
    fi
    ls -A >"$work/before.list"
    set +e
    "$@" </dev/null >/dev/null 2>"$work/stderr"
    code=$?
    set -e
    [ "$code" = 1 ] || fail "$case_dir: '$*' exited with $code: $(cat "$work/stderr")"
    grep -qF -- "$text" "$work/stderr" || fail "$case_dir: no '$text' in: $(cat "$work/stderr")"
    ! grep -q 'kqt' "$work/stderr" || fail "$case_dir: the work directory shown: $(cat "$work/stderr")"
    [ "$archive" = - ] || [ "$(cksum <"$archive")" = "$before" ] ||
        fail "$case_dir: $archive was changed"
    ls -A >"$work/after.list"
    cmp -s "$work/before.list" "$work/after.list" ||
        fail "$case_dir: files appeared or went: $(diff "$work/before.list" "$work/after.list")"
    cd "$work"
}
# A fresh case directory holding tree/plain.txt.
tree_case() {
    mkdir -p "$1/tree"
    printf 'an ordinary file\n' >"$1/tree/plain.txt"
}

# Names without a faithful Shift-JIS form: what has none is shown as <U+...>.
n=0
for name in 'naïve-ü.txt' '😀.txt' 'dir-ü/inner.txt' '〜.txt' 'x¥y.txt' 'x\y.txt' "$(printf 'bad\377')"; do
    n=$((n + 1))
    tree_case names$n
    case $name in */*) mkdir "names$n/tree/${name%%/*}" ;; esac
    printf 'x\n' >"names$n/tree/$name"
done
printf 'y\n' >names4/tree/～.txt # the character that 〜 would become
refused names1 'archive tree/na<U+00EF>ve-<U+00FC>.txt: its name has characters without a Shift-JIS form' arc.kq5 "$kq5" c -y arc.kq5 tree
refused names2 'archive tree/<U+1F600>.txt:' arc.kq5 "$kq5" c -y arc.kq5 tree
refused names3 'archive tree/dir-<U+00FC>:' tree.kq5 "$kq5" c -y tree.kq5 tree
refused names4 'archive tree/<U+301C>.txt:' arc.kq5 "$kq5" c -y arc.kq5 tree
refused names5 'archive tree/x<U+00A5>y.txt:' arc.kq5 "$kq5" c -y arc.kq5 tree
refused names6 'archive tree/x<U+005C>y.txt:' arc.kq5 "$kq5" c -y arc.kq5 tree
refused names7 'archive tree/bad<U+DCFF>:' arc.kq5 "$kq5" c -y arc.kq5 tree
# Named on the command line, such a name is refused as typed, never taken
# for the file of its best fit.
refused names4 'kq5: tree/〜.txt: no faithful Shift-JIS form' arc.kq5 "$kq5" c -y arc.kq5 tree/〜.txt
# The format would take the trail byte 0x5C of "纊" for a separator: the
# input's own name is refused too.
mkdir format
printf 'x\n' >format/纊.txt
refused format 'archive <U+7E8A>.txt:' arc.kq5 "$kq5" c -y arc.kq5 纊.txt

# Several inputs: the message names the input's own path, as typed (relative
# to the current directory, whose depth never counts).
mkdir -p several/A several/B
printf 'a\n' >several/A/a.txt
printf 'b\n' >several/B/😀.txt
# Paths as the user typed them, relative to the current directory.
refused several "archive B/<U+1F600>.txt:" AB.kq5 "$kq5" c -y AB.kq5 A B
# Two inputs that would share a name, and an input that is not there.
mkdir -p twice/one twice/two
printf '1\n' >twice/one/f.txt
printf '2\n' >twice/two/f.txt
refused twice 'one/f.txt and two/f.txt would have the same name AB/f.txt in the archive' AB.kq5 "$kq5" c -y AB.kq5 one/f.txt two/f.txt
mkdir -p missing/A
printf 'a\n' >missing/A/a.txt
refused missing 'cannot look up gone: No such file or directory' AB.kq5 "$kq5" c -y AB.kq5 A gone

# What is not a file is never opened. The FIFO has a writer of the test's
# own, so that an open by mistake could not block.
tree_case fifo
mkfifo fifo/tree/pipe
exec 3<>fifo/tree/pipe
refused fifo 'cannot archive tree/pipe: it is not a regular file' arc.kq5 "$kq5" c -y arc.kq5 tree
mkdir lone-fifo
mkfifo lone-fifo/pipe
exec 4<>lone-fifo/pipe
refused lone-fifo 'cannot archive pipe: it is not a regular file' arc.kq5 "$kq5" c -y arc.kq5 pipe
# Links inside a tree are followed with -h (and -n) only: then what they
# name must be archivable. Without, each is kept as a link.
tree_case device
ln -s /dev/null device/tree/null
refused device 'cannot archive tree/null: it is not a regular file' arc.kq5 "$kq5" c -y -h arc.kq5 tree
refused device 'cannot archive tree/null: it is not a regular file' arc.kq5 "$kq5" c -y -n arc.kq5 tree
tree_case dangling
ln -s nowhere dangling/tree/link
mkdir dangling/B
refused dangling 'cannot look up tree/link: No such file or directory' arc.kq5 "$kq5" c -y -h arc.kq5 tree
refused dangling 'cannot look up tree/link: No such file or directory' AB.kq5 "$kq5" c -y -h AB.kq5 B tree
for case_dir in device dangling; do
    (cd "$case_dir" && "$kq5" c -i kept.kq5 tree && "$kq5" t kept.kq5 >/dev/null) </dev/null ||
        fail "$case_dir: the link is kept as a link"
done
# An input that is itself a link is followed, also to nothing.
refused dangling 'cannot look up link: No such file or directory' arc.kq5 sh -c 'cd tree && "$0" c -y ../arc.kq5 link' "$kq5"
exec 3>&- 4>&-

# An output that would replace its input, or that is not a file. The
# device is a node of the test's own (a link to one without root), which a
# failed run must not delete.
mkdir self
printf 'the input itself\n' >self/a.txt
refused self 'cannot write the archive over its input a.txt' a.txt "$kq5" c -y a.txt a.txt
# Standard output that is an input: a file the shell made in the tree
# before kq5 started, and an input appended to. Sent elsewhere, the same
# archive is written.
mkdir -p to-stdout/d
printf 'an ordinary file\n' >to-stdout/d/f.txt
refused to-stdout 'cannot write the archive over its input d/new.kq5' - sh -c '"$0" c - d >d/new.kq5' "$kq5"
[ ! -s to-stdout/d/new.kq5 ] || fail "an archive was written into its own input"
rm to-stdout/d/new.kq5
refused to-stdout 'cannot write the archive over its input d/f.txt' d/f.txt sh -c '"$0" c - d >>d/f.txt' "$kq5"
(cd to-stdout && "$kq5" c - d >d.kq5 && "$kq5" t d.kq5 >/dev/null) </dev/null ||
    fail "standard output beside the input"
tree_case to-device
if ! mknod to-device/F c 1 7 2>/dev/null; then ln -s /dev/full to-device/F; fi
refused to-device 'cannot write the archive F: it is not a regular file' - "$kq5" c -y F tree
[ -c to-device/F ] || fail "the output device was removed"
tree_case to-directory
mkdir to-directory/out
refused to-directory 'cannot write the archive out: it is not a regular file' - "$kq5" c -y out tree

# A file that cannot be read fails the run (only without root, who reads
# everything).
mkdir -p unreadable/A unreadable/B
printf 'a\n' >unreadable/A/a.txt
printf 'b\n' >unreadable/B/closed.txt
chmod 000 unreadable/B/closed.txt
if ! cat unreadable/B/closed.txt >/dev/null 2>&1; then
    refused unreadable 'cannot open B/closed.txt for reading: Permission denied' AB.kq5 "$kq5" c -y AB.kq5 A B
fi
chmod 600 unreadable/B/closed.txt

# Several inputs are archived where they are, dot names included, a link
# back up a tree skipped, and need no work directory: the archive holds the
# bytes that archiving one directory AB with the inputs inside gives.
mkdir -p in/A/.git in/B/L
printf 'config\n' >in/A/.git/config
printf 'hidden\n' >in/A/.hidden
seq 1 500 >in/A/numbers.txt
seq 1 300 >in/B/L/more.txt
ln -s . in/B/L/s1
touch -d '2020-01-02 03:04:05' in/A/.hidden in/B/L/more.txt
cd in
TMPDIR=$work/no/such/directory "$kq5" c -i -h AB.kq5 A B </dev/null || fail "several inputs"
mkdir -p staged/AB
cp -a A B staged/AB/
(cd staged && "$kq5" c -i -h AB.kq5 AB </dev/null) || fail "the staged tree"
cmp -s AB.kq5 staged/AB.kq5 || fail "several inputs differ from the staged tree"
"$kq5" l AB.kq5 | sed '$d; s/.*  //' >names.txt
printf '%s\n' AB/A/.git/config AB/A/.hidden AB/A/numbers.txt AB/B/L/more.txt |
    cmp -s - names.txt || fail "several inputs hold: $(cat names.txt)"
echo "kq5 create refusals: all checks passed"
