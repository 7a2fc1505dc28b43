// What the texts of each language share: a row per id with the text and the
// fields of the Message that fill its conversions, in order, and the forms
// of the fields that read the same in every language.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "archive/report/message_parts.h"

enum class Field : uint8_t {
    none,  // no more fields
    path0,
    path1,
    path2,
    archive,         // the archive's path; the dialogs show it as given
    escapedArchive,  // the same, escaped in the dialogs too
    text,
    grouped0,  // numbers[i] with thousands separators (FormatThousands)
    grouped1,
    grouped2,
    number0,  // numbers[i] in decimal
    number1,
    elapsed,         // numbers[0], milliseconds, as seconds with two decimals
    time0,           // numbers[i], seconds since 1970, as ctime shows them
    time1,           //
    differingBytes,  // numbers[1] and numbers[2] as "[0x41] [0x42]"
    ratio,           // numbers[0] against numbers[1], in percent
};

struct MessageText {
    MessageId id;
    const char* text;
    Field fields[4];
};

// Whether the row's text has one conversion ("%s" or "%d") for each of its
// fields, and its fields come first.
constexpr bool FieldsFitText(const MessageText& row) {
    if (!row.text || !row.text[0]) return false;
    size_t conversions = 0;
    for (const char* at = row.text; *at; ++at) {
        if (at[0] == '%' && (at[1] == 's' || at[1] == 'd')) ++conversions;
    }
    size_t fields = 0;
    while (fields < std::size(row.fields) && row.fields[fields] != Field::none) ++fields;
    for (size_t i = fields; i < std::size(row.fields); ++i) {
        if (row.fields[i] != Field::none) return false;
    }
    return conversions == fields;
}

// Whether the table has one row for each id, in the order of the ids, each
// with a text that fits its fields: each table asserts it, so that an id
// without its text does not build.
template <size_t N>
constexpr bool CoversEveryId(const MessageText (&table)[N]) {
    if (N != kMessageCount) return false;
    for (size_t i = 0; i < N; ++i) {
        if (table[i].id != static_cast<MessageId>(i) || !FieldsFitText(table[i])) return false;
    }
    return true;
}

// A field that is neither a path nor text, in ASCII: the same for every
// language.
std::string NumberText(Field field, const Message& message);
