# Sourced by the tool's test scripts; $work is the script's own directory.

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
