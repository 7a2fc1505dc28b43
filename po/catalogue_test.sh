#!/bin/sh
# catalogue_test.sh XGETTEXT SOURCE_DIR: the texts the tool's sources mark
# for the catalogue (N_, Translated, TranslatedPlural) and those of po/ja.po
# are the same set: none without its Japanese form, none left over.
set -eu
xgettext=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cd "$source"
"$xgettext" --language=C++ --from-code=UTF-8 --keyword=N_ --keyword=Translated \
    --keyword=TranslatedPlural:1,2 -o "$work/kq5.pot" \
    src/ui/messages.h src/ui/terminal_wording.cpp src/ui/terminal_interaction.cpp \
    src/ui/terminal_guard.cpp tools/kq5/*.cpp
grep -q 'Give it with -p' "$work/kq5.pot" || { echo "FAIL: the terminal's own texts not found"; exit 1; }

msgcmp po/ja.po "$work/kq5.pot" || { echo "FAIL: po/ja.po lacks texts of the sources"; exit 1; }
msgcomm --unique -o "$work/only" po/ja.po "$work/kq5.pot"
if [ -s "$work/only" ] && grep -q '^msgid "[^"]' "$work/only"; then
    echo "FAIL: texts in only one of po/ja.po and the sources:"
    grep '^msgid' "$work/only"
    exit 1
fi
echo "catalogue complete"
