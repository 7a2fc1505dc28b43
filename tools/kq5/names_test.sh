#!/bin/sh
# names_test.sh KQ5 NAMES_ARCHIVE: names with control characters in an
# archive reach the terminal escaped, in the list and in a warning: they can
# neither set the title, clear the screen, hide behind a CR nor forge a line.
set -eu
. "$(dirname "$0")/test_helpers.sh"
kq5=$1
names_archive=$2
enter_work_directory
export LC_ALL=C.UTF-8 TZ=UTC

esc=$(printf '\033')
bel=$(printf '\007')
cr=$(printf '\r')
del=$(printf '\177')
lone80=$(printf '\200')
newline='
'
"$names_archive" names.kq5 \
    "title${esc}]0;owned${bel}" \
    "clear${esc}[2J" \
    "fake${newline}          1  2020-01-01 00:00:00  forged" \
    "hidden${cr}shown" \
    "del${del}x" \
    "c1${lone80}x"

# Any control byte but the line break, or a UTF-8 C1 control.
has_control() {
    LC_ALL=C grep -qP '[\x00-\x09\x0b-\x1f\x7f]|\xc2[\x80-\x9f]' "$1"
}

"$kq5" l names.kq5 >list.txt
! has_control list.txt || fail "list: control characters: $(od -c list.txt)"
[ "$(wc -l <list.txt)" = 7 ] || fail "list: not one line per entry: $(cat list.txt)"
for shown in 'title\033]0;owned\007' 'clear\033[2J' 'fake\012          1  2020-01-01 00:00:00  forged' \
    'hidden\015shown' 'del\177x' 'c1\200x'; do
    grep -qF "  $shown" list.txt || fail "list: no '$shown' in $(cat list.txt)"
done
! grep -q '^ *1  2020-01-01 00:00:00  forged' list.txt || fail "list: a forged line"

# A name the extraction refuses is named in its warning, escaped as well.
"$names_archive" refused.kq5 "c:${esc}]0;owned${bel}"
mkdir out
set +e
"$kq5" x refused.kq5 out/ </dev/null >/dev/null 2>warning.txt
code=$?
set -e
[ "$code" = 1 ] || fail "refused name: status $code: $(cat warning.txt)"
! has_control warning.txt || fail "warning: control characters: $(od -c warning.txt)"
grep -qF 'c:\033]0;owned\007' warning.txt || fail "warning: $(cat warning.txt)"
[ -z "$(ls -A out)" ] || fail "a refused archive wrote something"
echo "kq5 names: all checks passed"
