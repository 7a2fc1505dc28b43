# Sourced by the tool's test scripts; $work is the script's own directory.

# Makes $work, removed when the script ends, and runs the script in it.
# Relative names reach a program under Wine too: Wine gives it the Unix
# working directory as its current directory.
enter_work_directory() {
    # The tool keeps a file's mode other than 0644 in the archive: the trees
    # of the tests get the usual modes whatever the caller's umask, so that
    # their archives are the same everywhere.
    umask 022
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cd "$work"
}

# Runs a command without a terminal; $code is its exit status, $work/stdout
# and $work/stderr what it printed.
run() {
    set +e
    "$@" </dev/null >"$work/stdout" 2>"$work/stderr"
    code=$?
    set -e
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Every file of tree $1 is in tree $2 with the same bytes and time, and
# nothing else is there.
same_files() {
    (cd "$1" && find . -type f | sort) >"$work/a.list"
    (cd "$2" && find . -type f | sort) >"$work/b.list"
    cmp -s "$work/a.list" "$work/b.list" || fail "$2 holds other files than $1"
    while IFS= read -r f; do
        cmp -s "$1/$f" "$2/$f" || fail "$2: $f differs"
        [ "$(stat -c %Y "$1/$f")" = "$(stat -c %Y "$2/$f")" ] || fail "$2: $f has another time"
    done <"$work/a.list"
}
