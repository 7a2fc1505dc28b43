// The kind of a file by its name, and whether its bytes are compressed
// already by its kind or by its first bytes.
#include "archive/create/file_kind.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FileKindTest, TheKindAndStemComeFromTheLastComponent) {
    struct Case {
        const char* name;
        const char* kind;
        const char* stem;
    } cases[] = {
        {"docs\\README", "", "readme"},
        {"docs\\Notes.TXT", "txt", "notes"},
        {"docs\\changelog.Debian.gz", "gz", "changelog.debian"},
        {"docs\\.profile", "", ".profile"},  // a leading dot starts no extension
        {"docs\\.config.Yml", "yml", ".config"},
        {"docs.d\\file", "", "file"},  // a dot of a directory is not the file's
        {"a.txt", "txt", "a"},
        {"docs\\trailing.", "", "trailing"},
        // 0x83 0x41 is one character: its trail byte is no letter to lower.
        {"docs\\\x83\x41.TXT", "txt", "\x83\x41"},
        // 0x81 0x2E is one character: its trail byte is no dot.
        {"docs\\a\x81\x2E"
         "b",
         "",
         "a\x81\x2E"
         "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.kind, NameKind(c.name));
        EXPECT_EQ(c.stem, NameStem(c.name));
    }
}

TEST(FileKindTest, CompressedKindsAndSignatures) {
    for (const char* kind : {"gz", "bz2", "xz", "zst", "zip", "png", "jpg", "jpeg", "gif", "7z",
                             "lz", "lzma", "jar", "deb", "rpm"}) {
        EXPECT_TRUE(IsCompressedKind(kind)) << kind;
    }
    for (const char* kind : {"", "txt", "html", "c", "tar", "gzip-notes", "g"}) {
        EXPECT_FALSE(IsCompressedKind(kind)) << kind;
    }

    struct Case {
        std::string head;
        bool compressed;
    } cases[] = {
        {std::string("\x1f\x8b\x08\0\0\0\0\0", 8), true},  // gzip
        {"BZh91AY&", true},
        {std::string("\xfd"
                     "7zXZ\0\0\x04",
                     8),
         true},
        {"\x28\xb5\x2f\xfd\x24\x00", true},  // zstd
        {"PK\x03\x04\x14\x00", true},
        {"\x89PNG\r\n\x1a\n", true},
        {"\xff\xd8\xff\xe0", true},
        {"GIF89a", true},
        {"kq010508", true},
        {"plain te", false},
        {"\x1f", false},  // a file shorter than the signature
        {"", false},
        {"PK\x05\x06", false},  // an empty zip's end record, no data
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        EXPECT_EQ(
            c.compressed,
            HasCompressedSignature(reinterpret_cast<const uint8_t*>(c.head.data()), c.head.size()));
    }
}

}  // namespace
