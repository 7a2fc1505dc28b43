/*
 * Turns a TreeExtras into tagged, length-prefixed bytes and back. Encoding works from the inside
 * out: items are gathered into a record, records into a field body, and a body that stays empty
 * yields no field. Decoding goes the other way with nested Cursors over the fields, a field's
 * records and a record's items, so no inner length can reach beyond the block around it. A failure
 * at any level comes back as false through all the callers, and the result is handed over only
 * once everything has been read.
 */
#include "archive/format/entry_extras.h"

#include <cstring>
#include <set>
#include <string_view>
#include <utility>

#include "archive/format/archive_format.h"

bool TreeExtras::Empty() const {
    for (const EntryExtras& entry : entries) {
        // After decoding, entries has a slot for each file as soon as one record was present, so
        // its size alone does not tell whether anything is set.
        if (!entry.Empty()) return false;
    }
    return directories.empty();
}

namespace {

constexpr uint8_t kNameItem = 'n';
constexpr uint8_t kModeItem = 'm';
constexpr uint8_t kLinkItem = 'l';
constexpr uint8_t kTimeItem = 't';
// Checked on decoding only: the encoder writes the mode it is given, so a caller that sets higher
// bits gets a field that DecodeItems refuses.
constexpr uint16_t kModeBits = 07777;

void Append32(std::vector<uint8_t>& bytes, uint32_t value) {
    uint8_t field[4];
    WriteBigEndian32(value, field);
    bytes.insert(bytes.end(), field, field + 4);
}

void AppendItem(std::vector<uint8_t>& bytes, uint8_t tag, const void* data, size_t size) {
    bytes.push_back(tag);
    Append32(bytes, static_cast<uint32_t>(size));
    const uint8_t* from = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), from, from + size);
}

void AppendMode(std::vector<uint8_t>& bytes, const std::optional<uint16_t>& mode) {
    if (!mode) return;
    const uint8_t field[2] = {static_cast<uint8_t>(*mode >> 8), static_cast<uint8_t>(*mode)};
    AppendItem(bytes, kModeItem, field, 2);
}

void AppendTime(std::vector<uint8_t>& bytes, const std::optional<int64_t>& modified) {
    if (!modified) return;
    // The unsigned form keeps the bit pattern of times before 1970: -1 goes out as eight 0xFF
    // bytes, and the cast in DecodeItems makes it -1 again.
    const uint64_t time = static_cast<uint64_t>(*modified);
    uint8_t field[8];
    WriteBigEndian32(static_cast<uint32_t>(time >> 32), field);
    WriteBigEndian32(static_cast<uint32_t>(time), field + 4);
    AppendItem(bytes, kTimeItem, field, 8);
}

// A field of the extension: tag, the length of its body, the body.
void AppendField(std::vector<uint8_t>& fields, const char* tag, const std::vector<uint8_t>& body) {
    fields.insert(fields.end(), tag, tag + 4);
    Append32(fields, static_cast<uint32_t>(body.size()));
    fields.insert(fields.end(), body.begin(), body.end());
}

// Bounded reading of a field's bytes: every take fails, and moves nothing,
// when fewer bytes are left.
struct Cursor {
    const uint8_t* at;
    const uint8_t* end;

    bool AtEnd() const { return at == end; }
    bool Take(size_t size, const uint8_t*& bytes) {
        // Compares with the bytes left instead of computing at + size, which for a length near 4
        // GB could point far outside the buffer.
        if (static_cast<size_t>(end - at) < size) return false;
        bytes = at;
        at += size;
        return true;
    }
    bool Take32(uint32_t& value) {
        const uint8_t* bytes = nullptr;
        if (!Take(4, bytes)) return false;
        value = ReadBigEndian32(bytes);
        return true;
    }
};

// Well-formed UTF-8: no overlong form, no surrogate, nothing past U+10FFFF.
bool IsUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const uint8_t lead = static_cast<uint8_t>(text[i]);
        size_t length = 0;
        // least is the smallest code point that needs a sequence of this length. The bytes C0 80
        // give code 0, below 0x80, and are refused as overlong.
        uint32_t code = 0, least = 0;
        if (lead < 0x80) {
            length = 1, code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07, least = 0x10000;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text stops here, before the loop below would read
        // past it.
        if (text.size() - i < length) return false;
        for (size_t k = 1; k < length; ++k) {
            const uint8_t next = static_cast<uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            // Each following byte adds six bits: E3 81 82 gives 0x3, then 0xC1, then 0x3042.
            code = code << 6 | (next & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

// A relative path of named components: one spelling for one place, and
// none that climbs out of the output directory.
bool IsSafePath(std::string_view path) {
    if (path.empty() || path.find('\0') != path.npos || path.find('\\') != path.npos) {
        return false;
    }
    if (!IsUtf8(path)) return false;
    for (size_t start = 0;;) {
        const size_t slash = path.find('/', start);
        // For the last component slash is npos, and substr cuts the oversized count down to the
        // rest of the path.
        const std::string_view part = path.substr(start, slash - start);
        // The empty part covers a leading, a doubled and a trailing slash: in "a/" the second part
        // starts at the end of the path and is empty.
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == path.npos) return true;
        start = slash + 1;
    }
}

// One record's items; unknown tags skipped.
bool DecodeItems(const uint8_t* bytes, size_t size, EntryExtras& item) {
    Cursor items{bytes, bytes + size};
    while (!items.AtEnd()) {
        const uint8_t* tag = nullptr;
        uint32_t length = 0;
        const uint8_t* data = nullptr;
        // The order matters: length has to be read before it can bound the data. A length of 0
        // passes here and is left to the cases below to judge.
        if (!items.Take(1, tag) || !items.Take32(length) || !items.Take(length, data)) {
            return false;
        }
        const std::string_view text(reinterpret_cast<const char*>(data), length);
        switch (*tag) {
            case kNameItem:
                if (item.name || !IsSafePath(text)) return false;
                item.name.emplace(text);
                break;
            case kModeItem: {
                if (item.mode || length != 2) return false;
                const uint16_t mode = static_cast<uint16_t>(data[0] << 8 | data[1]);
                // The bytes 0F FF give 07777 and pass; 10 00 is one more and is refused.
                if (mode > kModeBits) return false;
                item.mode = mode;
                break;
            }
            case kLinkItem:
                if (item.linkTarget || text.empty() || text.find('\0') != text.npos) {
                    return false;
                }
                item.linkTarget.emplace(text);
                break;
            case kTimeItem:
                if (item.modified || length != 8) return false;
                // The high half is widened to 64 bits before the shift, which a 32-bit value could
                // not take.
                item.modified = static_cast<int64_t>(uint64_t{ReadBigEndian32(data)} << 32 |
                                                     ReadBigEndian32(data + 4));
                break;
            default:
                break;
        }
    }
    return true;
}

bool DecodeEntries(Cursor records, int64_t fileCount, std::vector<EntryExtras>& entries) {
    int64_t next = 0;  // the least index the next record may have
    while (!records.AtEnd()) {
        uint32_t index = 0, length = 0;
        const uint8_t* items = nullptr;
        if (!records.Take32(index) || !records.Take32(length) || !records.Take(length, items)) {
            return false;
        }
        // Both comparisons run in 64 bits. After a record for index 5 next is 6, so another 5 or a
        // 3 is refused as a repeat or out of order.
        if (index < next || index >= fileCount) return false;
        // Sized only once a valid index is known, which also proves fileCount positive. Files
        // without a record keep an empty slot, and without any record the vector stays empty.
        if (entries.empty()) entries.resize(static_cast<size_t>(fileCount));
        if (!DecodeItems(items, length, entries[index])) return false;
        next = int64_t{index} + 1;
    }
    return true;
}

bool DecodeDirectories(Cursor records, std::vector<TreeDirectory>& directories) {
    std::set<std::string> paths;
    while (!records.AtEnd()) {
        uint32_t length = 0;
        const uint8_t* items = nullptr;
        if (!records.Take32(length) || !records.Take(length, items)) return false;
        EntryExtras item;
        if (!DecodeItems(items, length, item) || !item.name) return false;
        // Paths are compared byte by byte, so two that differ only in case count as two
        // directories.
        if (!paths.insert(*item.name).second) return false;
        // The set holds its own copy, so the path can be moved out of item here.
        directories.push_back({std::move(*item.name), item.mode, item.modified});
    }
    return true;
}

}  // namespace

std::vector<uint8_t> EncodeTreeExtras(const TreeExtras& extras) {
    std::vector<uint8_t> fields, body;
    for (size_t i = 0; i < extras.entries.size(); ++i) {
        const EntryExtras& entry = extras.entries[i];
        if (entry.Empty()) continue;
        std::vector<uint8_t> items;
        if (entry.name) AppendItem(items, kNameItem, entry.name->data(), entry.name->size());
        AppendMode(items, entry.mode);
        if (entry.linkTarget) {
            AppendItem(items, kLinkItem, entry.linkTarget->data(), entry.linkTarget->size());
        }
        AppendTime(items, entry.modified);
        // i counts the skipped entries too, so the index still names the right file and rises
        // strictly, as DecodeEntries demands.
        Append32(body, static_cast<uint32_t>(i));
        Append32(body, static_cast<uint32_t>(items.size()));
        body.insert(body.end(), items.begin(), items.end());
    }
    if (!body.empty()) AppendField(fields, kEntryExtrasTag, body);

    // The buffer is reused; entry records left in it would end up in the directories field.
    body.clear();
    for (const TreeDirectory& directory : extras.directories) {
        std::vector<uint8_t> items;
        AppendItem(items, kNameItem, directory.path.data(), directory.path.size());
        AppendMode(items, directory.mode);
        AppendTime(items, directory.modified);
        Append32(body, static_cast<uint32_t>(items.size()));
        body.insert(body.end(), items.begin(), items.end());
    }
    if (!body.empty()) AppendField(fields, kTreeDirectoriesTag, body);
    return fields;
}

bool DecodeTreeExtras(const std::vector<uint8_t>& fields, int64_t fileCount, TreeExtras& extras) {
    TreeExtras read;
    bool entriesSeen = false, directoriesSeen = false;
    Cursor all{fields.data(), fields.data() + fields.size()};
    while (!all.AtEnd()) {
        const uint8_t* tag = nullptr;
        uint32_t length = 0;
        const uint8_t* body = nullptr;
        if (!all.Take(4, tag) || !all.Take32(length) || !all.Take(length, body)) return false;
        const Cursor field{body, body + length};
        if (std::memcmp(tag, kEntryExtrasTag, 4) == 0) {
            // The flag is needed because a first field with an empty body leaves read.entries
            // empty, so the vector cannot show that the field has come.
            if (entriesSeen || !DecodeEntries(field, fileCount, read.entries)) return false;
            entriesSeen = true;
        } else if (std::memcmp(tag, kTreeDirectoriesTag, 4) == 0) {
            if (directoriesSeen || !DecodeDirectories(field, read.directories)) return false;
            directoriesSeen = true;
        }
    }
    // Replaces whatever extras held before; input without any field gives an empty result and
    // true.
    extras = std::move(read);
    return true;
}
