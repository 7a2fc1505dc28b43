# Sourced by the tool's table tests: runs a table of command cases, each in
# a fresh copy of a fixture directory, in the language of $KQ5_TEST_LANG
# (en or ja; en when unset).
#
# A table is read from standard input, one case per line, fields separated
# by " | " (lines that are empty or start with # are skipped):
#
#   name | stdin | command | status | stdout | stderr | files
#
#   stdin    "-" for none (/dev/null), else a file of the fixture, or
#            "text:WORDS" for WORDS and a newline
#   command  a shell command run in the case's directory with eval; "kq5"
#            is the tool; a leading "pty:" runs it on a pseudo-terminal,
#            whose output then is all on stdout
#   status   the exit status it must give
#   stdout,  "-" for nothing at all, "*" for anything, else an extended
#   stderr   regular expression (grep -E) that some line must match;
#            "EN // JA" gives one for each language
#   files    "-" for no check, else space-separated checks: +PATH exists,
#            !PATH does not exist, PATH=FILE has the bytes of fixture FILE
#
# Usage: run_case_table KQ5 FIXTURE_DIR <TABLE; fails on the first case
# that does not hold, naming it and showing what the command printed.

# The tree every table starts from: fixture/t1 with a.txt ("alpha") and
# sub/b.txt ("beta"); a table adds what its rows need.
case_small_tree() {
    mkdir -p fixture/t1/sub
    printf 'alpha\n' >fixture/t1/a.txt
    printf 'beta\n' >fixture/t1/sub/b.txt
}

case_language() {
    case ${KQ5_TEST_LANG:-en} in
        ja) export LC_ALL=ja_JP.UTF-8 LANGUAGE= ;;
        *) export LC_ALL=C.UTF-8 LANGUAGE= ;;
    esac
}

# The expectation of $1 for this run's language.
case_pick() {
    case $1 in
        *' // '*)
            if [ "${KQ5_TEST_LANG:-en}" = ja ]; then printf '%s\n' "${1#* // }"; else printf '%s\n' "${1%% // *}"; fi ;;
        *) printf '%s\n' "$1" ;;
    esac
}

# case_text_holds EXPECTATION FILE
case_text_holds() {
    case $1 in
        -) [ ! -s "$2" ] ;;
        '*') true ;;
        *) grep -Eq -- "$1" "$2" ;;
    esac
}

# case_files_hold CHECKS FIXTURE
case_files_hold() {
    [ "$1" = - ] && return 0
    for check in $1; do
        case $check in
            +*) [ -e "${check#+}" ] || { echo "missing: ${check#+}"; return 1; } ;;
            !*) [ ! -e "${check#!}" ] || { echo "present: ${check#!}"; return 1; } ;;
            *=*) cmp -s "${check%%=*}" "$2/${check#*=}" || { echo "differs: $check"; return 1; } ;;
            *) echo "bad check: $check"; return 1 ;;
        esac
    done
}

run_case_table() {
    case_tool=$1
    case_fixture=$(cd "$2" && pwd)
    case_language
    case_number=0
    while IFS= read -r case_line; do
        case $case_line in '' | '#'*) continue ;; esac
        case_number=$((case_number + 1))
        # Split on " | " into the seven fields.
        case_rest=$case_line
        set --
        while :; do
            case $case_rest in
                *' | '*) set -- "$@" "${case_rest%% | *}"; case_rest=${case_rest#* | } ;;
                *) set -- "$@" "$case_rest"; break ;;
            esac
        done
        [ $# = 7 ] || fail "case $case_number has $# fields: $case_line"
        case_name=$1 case_stdin=$2 case_command=$3 case_status=$4
        case_out=$(case_pick "$5") case_err=$(case_pick "$6") case_files=$7

        case_dir=$work/case$case_number
        cp -a "$case_fixture" "$case_dir"
        case $case_stdin in
            -) case_input=/dev/null ;;
            text:*) printf '%s\n' "${case_stdin#text:}" >"$work/case$case_number.in"
                    case_input=$work/case$case_number.in ;;
            *) case_input=$case_dir/$case_stdin ;;
        esac
        (
            cd "$case_dir"
            kq5() { "$case_tool" "$@"; }
            case $case_command in
                pty:*)
                    # script(1) gives the command a terminal; its status is
                    # the command's.
                    KQ5_CASE_TOOL=$case_tool SHELL=/bin/sh script -qec \
                        "kq5() { \"\$KQ5_CASE_TOOL\" \"\$@\"; }; ${case_command#pty:}" /dev/null \
                        <"$case_input" >"$work/case.out" 2>"$work/case.err"
                    ;;
                *) eval "$case_command" <"$case_input" >"$work/case.out" 2>"$work/case.err" ;;
            esac
        ) && case_code=0 || case_code=$?
        case_problem=
        [ "$case_code" = "$case_status" ] || case_problem="exit status $case_code, not $case_status"
        [ -n "$case_problem" ] || case_text_holds "$case_out" "$work/case.out" ||
            case_problem="stdout does not match: $case_out"
        [ -n "$case_problem" ] || case_text_holds "$case_err" "$work/case.err" ||
            case_problem="stderr does not match: $case_err"
        if [ -z "$case_problem" ]; then
            case_problem=$(cd "$case_dir" && case_files_hold "$case_files" "$case_fixture") || true
        fi
        if [ -n "$case_problem" ]; then
            echo "--- stdout:" >&2; cat "$work/case.out" >&2
            echo "--- stderr:" >&2; cat "$work/case.err" >&2
            fail "[${KQ5_TEST_LANG:-en}] $case_name: $case_problem"
        fi
        rm -rf "$case_dir"
    done
    echo "table: $case_number cases passed (${KQ5_TEST_LANG:-en})"
}
