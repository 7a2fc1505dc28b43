// What the directory cannot say about an entry or the tree, carried in two
// fields of the check record's extension (check_record.h), which
// CheckRecord carries as bytes among its otherFields: the full name in
// UTF-8, the mode bits, a symbolic link's target, a time beyond the
// directory's 32 bits, and the directories themselves, empty ones included.
// An archive that needs none of it has neither field.
//
// Field "ents", for each entry that has anything, in entry order (the
// indexes rise strictly, each below the file count; entries with nothing
// take no bytes):
//   4  the entry's index
//   4  the length M of its items
//   M  items, each: 1 byte tag, 4 bytes its length K, K bytes
// Field "dirs", for each directory of the tree:
//   4  the length M of its items
//   M  items as above; "n" (its path) is required
// Items, numbers big-endian:
//   "n"  the full name or path, UTF-8, components parted by "/"
//   "m"  2 bytes: the mode bits, 07777 at most (permissions, setuid,
//        setgid, sticky)
//   "l"  the entry is a symbolic link to these bytes (not empty, no NUL);
//        the entry's data stays what readers that know no item extract
//   "t"  8 bytes: the modification time, signed seconds since 1970-01-01
//        (UTC)
// Items of other tags are skipped, so that later ones can be added; "l" in
// a directory is one of them. A later kind of entry comes as an item of its
// own: a reader that does not know it extracts the entry as a file.
//
// The decoder refuses, as damage (the caller refuses the archive as it
// refuses a damaged record), either field twice, a field, record or item
// that runs past its end, an index out of order or past the file count, a
// known item twice or of the wrong length, a mode above 07777, an empty or
// NUL-holding link target, two directories of one path, and a name or path
// that is empty, not UTF-8, holds NUL or "\", starts with "/" or has an
// empty, "." or ".." component. The host's own rules for names, and a
// name that another entry or a directory also has, stay the caller's, as
// for the directory's names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

inline constexpr char kEntryExtrasTag[] = "ents";
inline constexpr char kTreeDirectoriesTag[] = "dirs";

struct EntryExtras {
    std::optional<std::string> name = std::nullopt;        // UTF-8, "/" between components
    std::optional<uint16_t> mode = std::nullopt;           // 07777 at most
    std::optional<std::string> linkTarget = std::nullopt;  // set: a symbolic link to it
    std::optional<int64_t> modified = std::nullopt;        // seconds since 1970-01-01 (UTC)

    bool Empty() const { return !name && !mode && !linkTarget && !modified; }
    bool operator==(const EntryExtras&) const = default;
};

struct TreeDirectory {
    std::string path;  // UTF-8, "/" between components
    std::optional<uint16_t> mode = std::nullopt;
    std::optional<int64_t> modified = std::nullopt;

    bool operator==(const TreeDirectory&) const = default;
};

struct TreeExtras {
    std::vector<EntryExtras> entries;  // none, or one per entry in entry order
    std::vector<TreeDirectory> directories;

    bool Empty() const;
};

// The two fields for extras, as CheckRecord::otherFields holds them: none
// for an extras that is empty, and an entry with nothing takes no bytes.
std::vector<uint8_t> EncodeTreeExtras(const TreeExtras& extras);
// Reads the two fields from the extension's other fields (as
// DecodeCheckExtension keeps them), skipping those of other tags, for an
// archive of fileCount entries: false, extras unchanged, when either field
// is damaged or hostile or comes twice.
bool DecodeTreeExtras(const std::vector<uint8_t>& fields, int64_t fileCount, TreeExtras& extras);
