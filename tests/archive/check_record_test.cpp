// The check record: what the reader does with an archive that announces one
// (flag bit 3), whole or damaged, in every mode of extraction, and that a
// reader which ignores the record still reads such an archive; the
// extension's fields, the entries' and the tree's extras among them.
#include "archive/format/check_record.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "archive/format/archive_format.h"
#include "archive/format/entry_extras.h"
#include "archive/read/archive_reader.h"
#include "archive/read/extraction.h"
#include "archive/read/test_run.h"
#include "archive_builder.h"
#include "scripted_interaction.h"
#include "stream_layout.h"
#include "test_files.h"
#include "ui/japanese_texts.h"
#include "util/file_system.h"
#include "util/number_format.h"

namespace {

using namespace std::string_literals;

const std::vector<Entry> kEntries = {
    {"docs\\a.txt", "alpha alpha alpha alpha", 1000000000},
    {"docs\\sub\\b.txt", "", 1100000000},
    {"docs\\c.bin", std::string("\0\1\2\3 binary", 11), 1200000000},
    {"docs\\d.txt", "the last file of the archive", 1300000000},
};

std::string RecordBytes(const CheckRecord& record) {
    const std::vector<uint8_t> bytes = EncodeCheckRecord(record);
    return std::string(bytes.begin(), bytes.end());
}

// The right record of kEntries, to be spoilt.
CheckRecord RightRecord() {
    CheckRecord record;
    const std::string block = DirectoryBlock(kEntries);
    record.directoryCrc = Crc32(reinterpret_cast<const uint8_t*>(block.data()), block.size());
    for (const Entry& e : kEntries) {
        record.fileCrcs.push_back(
            Crc32(reinterpret_cast<const uint8_t*>(e.data.data()), e.data.size()));
    }
    return record;
}

class CheckRecordTest : public ::testing::Test {
  protected:
    std::string Write(const std::string& bytes) {
        const std::string path = temp / "test.kq5";
        EXPECT_TRUE(WriteWholeFile(path, bytes));
        return path;
    }
    // Extracts into out\ with the password "pw"; the reader's result.
    Result Extract(const std::string& bytes, ScriptedInteraction& user, bool verify = true) {
        user.password = "pw";
        user.yesToAll = true;
        ArchiveReader reader(user);
        reader.VerifyCheckRecord(verify);
        return OpenAndExtract(reader, Write(bytes).c_str(), out.Path().c_str());
    }
    // The files below out\ are exactly those of the entries.
    void ExpectExtracted(const std::vector<Entry>& entries) {
        for (const Entry& e : entries) {
            std::string path = out / e.name;
            EXPECT_EQ(e.data, ReadWholeFile(path)) << e.name;
        }
        EXPECT_EQ(std::vector<std::string>{"docs"}, ListDirectory(out.Path()));
    }
    TempDirectory temp, out;
};

TEST_F(CheckRecordTest, EveryArrangementWithTheRecordExtractsWhole) {
    struct Case {
        const char* what;
        uint8_t flags;
        const char* password;
        bool selfExtracting;
        const char* stub;
    } cases[] = {
        {"plain", 0, "", false, ""},
        {"password", 0, "pw", false, ""},
        {"self-extracting", 0, "", true, "MZ stub"},
        {"self-extracting, password", 0, "pw", true, "MZ stub"},
        // The stub could not be read: the header starts the file, which
        // still ends with a trailer.
        {"self-extracting without its stub", 0, "", true, ""},
        {"self-extracting without its stub, password", 0, "pw", true, ""},
        {"both stream modes", kFlagLargeMode | kFlagFullUpdate, "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuildOptions options;
        options.flags = c.flags;
        options.password = c.password;
        options.selfExtracting = c.selfExtracting;
        options.stub = c.stub;
        options.checkRecord = true;
        ScriptedInteraction user;
        ASSERT_EQ(Result::done, Extract(BuildArchive(kEntries, options), user));
        EXPECT_TRUE(user.Texts("warning").empty());
        ExpectExtracted(kEntries);
        ArchiveReader tester(user);
        EXPECT_EQ(Result::done,
                  TestArchive(tester, Write(BuildArchive(kEntries, options)).c_str()));
    }
}

// Damage the stream cannot see: a record that is missing or spoilt is found
// before the directory is trusted, a directory or a file whose CRC does not
// match before anything is built from it or written.
TEST_F(CheckRecordTest, DamageThatStillDecodesIsRefusedNamingWhatIsDamaged) {
    const std::string path = temp / "test.kq5";
    CheckRecord badDirectory = RightRecord();
    badDirectory.directoryCrc ^= 1;
    CheckRecord badThird = RightRecord();
    badThird.fileCrcs[2] ^= 0x80000000u;
    CheckRecord tooFew = RightRecord();
    tooFew.fileCrcs.pop_back();
    std::string spoiltOwnCrc = RecordBytes(RightRecord());
    spoiltOwnCrc[5] ^= 0x10;
    std::string noSignature = RecordBytes(RightRecord());
    noSignature.back() = 'C';
    const std::string missing;
    const std::string badDirectoryBytes = RecordBytes(badDirectory);
    const std::string badThirdBytes = RecordBytes(badThird);
    const std::string tooFewBytes = RecordBytes(tooFew);
    // Empty: the record's own warning, which with a password also doubts it.
    const std::string ofTheRecord;
    struct Case {
        const char* what;
        const std::string* record;
        std::string warning;
        std::vector<Entry> written;  // what stands under its final name after
    } cases[] = {
        {"record missing (a cut archive)", &missing, ofTheRecord, {}},
        {"record's own CRC", &spoiltOwnCrc, ofTheRecord, {}},
        {"no signature", &noSignature, ofTheRecord, {}},
        {"a record of another file count", &tooFewBytes, ofTheRecord, {}},
        {"directory CRC", &badDirectoryBytes, JapaneseFormat(MessageId::DirectoryDamaged), {}},
        {"third file's CRC",
         &badThirdBytes,
         FormatText(JapaneseFormat(MessageId::EntryDamaged), "docs\\c.bin"),
         {kEntries[0], kEntries[1]}},
    };
    for (bool password : {false, true}) {
        for (Case c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(password ? "password" : "no password");
            if (c.warning.empty()) {
                c.warning =
                    FormatText(password ? JapaneseFormat(MessageId::CheckRecordDamagedPassword)
                                        : JapaneseFormat(MessageId::CheckRecordDamaged),
                               path.c_str());
            }
            BuildOptions options;
            options.checkRecord = true;
            options.record = c.record;
            options.password = password ? "pw" : "";
            const std::string archive = BuildArchive(kEntries, options);

            ScriptedInteraction user;
            EXPECT_EQ(Result::failed, Extract(archive, user));
            EXPECT_EQ(std::vector<std::string>{c.warning}, user.Texts("warning"));
            for (const Entry& e : c.written) EXPECT_EQ(e.data, ReadWholeFile(out / e.name));
            // Nothing else: no damaged file, under its name or a temporary one.
            EXPECT_FALSE(Exists(out / "docs\\c.bin"));
            EXPECT_FALSE(Exists(out / "docs\\d.txt"));
            if (c.written.empty()) {
                EXPECT_TRUE(ListDirectory(out.Path()).empty());
            } else {
                EXPECT_EQ((std::vector<std::string>{"a.txt", "sub"}),
                          ListDirectory(out / "docs\\"));
            }

            // Test and compare say the same.
            ScriptedInteraction tester;
            tester.password = "pw";
            ArchiveReader testing(tester);
            EXPECT_EQ(Result::failed, TestArchive(testing, Write(archive).c_str()));
            EXPECT_EQ(std::vector<std::string>{c.warning}, tester.Texts("warning"));

            ScriptedInteraction writer;
            ASSERT_EQ(Result::done,
                      Extract(BuildArchive(kEntries, {.password = options.password}), writer));
            ScriptedInteraction comparer;
            comparer.password = "pw";
            comparer.answers = {Answer::No, Answer::Yes};  // not overwrite; compare
            ArchiveReader comparing(comparer);
            bool compared = false;
            EXPECT_EQ(Result::failed, OpenAndExtract(comparing, Write(archive).c_str(),
                                                     out.Path().c_str(), &compared));
            EXPECT_EQ(!c.written.empty(), compared);
            EXPECT_EQ(std::vector<std::string>{c.warning}, comparer.Texts("warning"));
            ExpectExtracted(kEntries);  // compare changes nothing
            DeleteTree(PathString(out.Path().c_str()));
            CreateDirectoryA(out.Path().c_str(), nullptr);
        }
    }
}

// The arrangements a record can be found in, each with its header's place.
struct Arrangement {
    const char* what;
    const char* password;
    bool selfExtracting;
    const char* stub;
};
const Arrangement kArrangements[] = {
    {"plain", "", false, ""},
    {"password", "pw", false, ""},
    {"self-extracting, password", "pw", true, "MZ stub"},
    {"self-extracting without its stub", "", true, ""},
};

BuildOptions OptionsFor(const Arrangement& a, bool checkRecord) {
    BuildOptions options;
    options.password = a.password;
    options.selfExtracting = a.selfExtracting;
    options.stub = a.stub;
    options.checkRecord = checkRecord;
    return options;
}

// Bit 3 of header byte 6 cleared: the record no longer announced.
std::string WithoutTheFlag(std::string archive, const Arrangement& a) {
    archive[std::strlen(a.stub) + 6] &= static_cast<char>(~kFlagCheckRecord);
    return archive;
}

// A record whose flag was lost would leave the archive unchecked, damage
// and all: it is refused as damaged before anything is written, in every
// mode, even with the data spoilt where only the record would tell.
TEST_F(CheckRecordTest, ARecordTheHeaderDoesNotAnnounceIsRefused) {
    const std::string path = temp / "test.kq5";
    const std::string damagedRecord =
        FormatText(JapaneseFormat(MessageId::CheckRecordDamaged), path.c_str());
    for (const Arrangement& a : kArrangements) {
        for (bool spoilt : {false, true}) {
            SCOPED_TRACE(a.what);
            SCOPED_TRACE(spoilt ? "a data bit flipped" : "data intact");
            std::string archive = WithoutTheFlag(BuildArchive(kEntries, OptionsFor(a, true)), a);
            if (spoilt) {
                const StreamLayout layout =
                    MeasureLayout(archive, std::strlen(a.stub), a.selfExtracting, a.password);
                archive[layout.recordStart - 1] ^= 0x10;
            }

            ScriptedInteraction user;
            EXPECT_EQ(Result::failed, Extract(archive, user));
            EXPECT_EQ(std::vector<std::string>{damagedRecord}, user.Texts("warning"));
            EXPECT_TRUE(ListDirectory(out.Path()).empty());

            ScriptedInteraction tester;
            tester.password = "pw";
            ArchiveReader testing(tester);
            EXPECT_EQ(Result::failed, TestArchive(testing, Write(archive).c_str()));
            EXPECT_EQ(std::vector<std::string>{damagedRecord}, tester.Texts("warning"));

            // Compare mode: refused before a file is looked at.
            ScriptedInteraction writer;
            ASSERT_EQ(Result::done, Extract(BuildArchive(kEntries, OptionsFor(a, false)), writer));
            ScriptedInteraction comparer;
            comparer.password = "pw";
            comparer.answers = {Answer::No, Answer::Yes};  // not overwrite; compare
            ArchiveReader comparing(comparer);
            EXPECT_EQ(Result::failed,
                      OpenAndExtract(comparing, Write(archive).c_str(), out.Path().c_str()));
            EXPECT_EQ(std::vector<std::string>{damagedRecord}, comparer.Texts("warning"));
            EXPECT_TRUE(comparer.Texts("question").empty()) << "asked before the refusal";
            ExpectExtracted(kEntries);
            DeleteTree(PathString(out.Path().c_str()));
            CreateDirectoryA(out.Path().c_str(), nullptr);

            // The queries read as a reader that does not know the record.
            if (!spoilt) {
                ScriptedInteraction ignoring;
                ASSERT_EQ(Result::done, Extract(archive, ignoring, false));
                ExpectExtracted(kEntries);
                DeleteTree(PathString(out.Path().c_str()));
                CreateDirectoryA(out.Path().c_str(), nullptr);
            }
        }
    }
}

// Without a record (older archives, -n, or the flag and the record both
// gone) the archive reads as before: the reader says what a reader that
// does not know the record says, whole or damaged, and nothing more.
TEST_F(CheckRecordTest, AnArchiveWithoutARecordReadsAsBefore) {
    for (const Arrangement& a : kArrangements) {
        SCOPED_TRACE(a.what);
        const std::string archive = BuildArchive(kEntries, OptionsFor(a, false));
        ScriptedInteraction user;
        ASSERT_EQ(Result::done, Extract(archive, user));
        EXPECT_TRUE(user.Texts("warning").empty());
        ExpectExtracted(kEntries);
        DeleteTree(PathString(out.Path().c_str()));
        CreateDirectoryA(out.Path().c_str(), nullptr);

        // A bit flipped in stream bytes spread over the whole stream.
        const size_t streamStart = std::strlen(a.stub) + kHeaderSize;
        const size_t streamEnd = archive.size() - (a.selfExtracting ? kTrailerSize : 0);
        const size_t stride = (streamEnd - streamStart) / 20 + 1;
        for (size_t at = streamStart; at < streamEnd; at += stride) {
            std::string damaged = archive;
            damaged[at] ^= 0x04;
            ScriptedInteraction reading, ignoring;
            const Result read = Extract(damaged, reading);
            const std::vector<std::string> readFiles = ListDirectory(out.Path());
            DeleteTree(PathString(out.Path().c_str()));
            CreateDirectoryA(out.Path().c_str(), nullptr);
            const Result ignored = Extract(damaged, ignoring, false);
            EXPECT_EQ(ignored, read) << "byte " << at;
            EXPECT_EQ(ignoring.Texts("warning"), reading.Texts("warning")) << "byte " << at;
            EXPECT_EQ(ListDirectory(out.Path()), readFiles) << "byte " << at;
            DeleteTree(PathString(out.Path().c_str()));
            CreateDirectoryA(out.Path().c_str(), nullptr);
        }
    }
}

// A wrong password whose check byte happens to be the right one's passes
// the header; the record then reads as garbage, and the refusal says that
// the password may be the cause.
TEST_F(CheckRecordTest, AWrongPasswordThatPassesTheCheckByteIsNamedAsACause) {
    const uint8_t right = DeriveKey("pw", 2).checkByte;
    std::string colliding;
    for (char first = 'a'; first <= 'z' && colliding.empty(); ++first) {
        for (char second = 'a'; second <= 'z' && colliding.empty(); ++second) {
            const std::string candidate{first, second};
            if (candidate != "pw" && DeriveKey(candidate.c_str(), 2).checkByte == right) {
                colliding = candidate;
            }
        }
    }
    ASSERT_FALSE(colliding.empty());
    const std::string path = temp / "test.kq5";
    for (const Arrangement& a : kArrangements) {
        if (a.password[0] == '\0') continue;
        SCOPED_TRACE(a.what);
        const std::string archive = BuildArchive(kEntries, OptionsFor(a, true));
        ScriptedInteraction user;
        user.password = colliding;
        user.yesToAll = true;
        ArchiveReader reader(user);
        EXPECT_EQ(Result::failed,
                  OpenAndExtract(reader, Write(archive).c_str(), out.Path().c_str()));
        EXPECT_EQ(std::vector<std::string>{FormatText(
                      JapaneseFormat(MessageId::CheckRecordDamagedPassword), path.c_str())},
                  user.Texts("warning"));
        EXPECT_TRUE(user.Texts("info").empty()) << "taken for a mismatch of the check byte";
        EXPECT_TRUE(ListDirectory(out.Path()).empty());
    }
}

// A reader that does not know the record reads an archive that has it as
// any other: bit 3 ignored, the bytes after the stream never looked at.
TEST_F(CheckRecordTest, AReaderThatIgnoresTheRecordReadsTheArchiveAsBefore) {
    CheckRecord wrong = RightRecord();
    wrong.fileCrcs[0] ^= 1;
    const std::string wrongBytes = RecordBytes(wrong);
    const std::string missing;
    for (const std::string* record :
         {static_cast<const std::string*>(nullptr), &wrongBytes, &missing}) {
        BuildOptions options;
        options.checkRecord = true;
        options.record = record;
        ScriptedInteraction user;
        ASSERT_EQ(Result::done, Extract(BuildArchive(kEntries, options), user, false));
        EXPECT_TRUE(user.Texts("warning").empty());
        ExpectExtracted(kEntries);
        DeleteTree(PathString(out.Path().c_str()));
        CreateDirectoryA(out.Path().c_str(), nullptr);
    }
}

void Append32(std::string& bytes, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(value >> shift);
}

// A field as the extension holds it: tag, length, bytes.
std::string Field(const std::string& tag, const std::string& bytes) {
    std::string field = tag;
    Append32(field, static_cast<uint32_t>(bytes.size()));
    return field + bytes;
}

// An extension of the given fields, with its length, its own CRC and its
// signature; crcChange spoils the CRC, lengthChange the length.
std::string ExtensionBytes(const std::string& fields, uint32_t crcChange = 0,
                           int lengthChange = 0) {
    std::string bytes = fields;
    Append32(bytes, static_cast<uint32_t>(static_cast<int>(bytes.size()) + 12 + lengthChange));
    Append32(bytes,
             Crc32(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) ^ crcChange);
    return bytes + "kq5x";
}

// The index's bytes for the given starts, 8 each.
std::string IndexBytes(const std::vector<uint64_t>& starts) {
    std::string bytes;
    for (uint64_t start : starts) {
        for (int shift = 56; shift >= 0; shift -= 8) bytes += static_cast<char>(start >> shift);
    }
    return bytes;
}

// The extension as this reader reads it: fields of tags it does not know
// skipped wherever they stand, its frame and the index's field checked.
TEST(CheckExtensionTest, UnknownFieldsAreSkippedAndDamageIsRefused) {
    const std::vector<uint64_t> starts = {4480, 70000, 0x123456789Au};
    const std::string index = IndexBytes(starts);
    std::string runsPast = Field("sidx", index);
    runsPast[7] = static_cast<char>(runsPast[7] + 1);
    struct Case {
        const char* what;
        std::string bytes;
        bool whole;
        std::vector<uint64_t> starts;
    } cases[] = {
        {"the index alone", ExtensionBytes(Field("sidx", index)), true, starts},
        {"fields of other tags around it",
         ExtensionBytes(Field("name", "abc") + Field("sidx", index) + Field("kind", "")), true,
         starts},
        {"no field", ExtensionBytes(""), true, {}},
        {"an empty index", ExtensionBytes(Field("sidx", "")), true, {}},
        {"its own CRC spoilt", ExtensionBytes(Field("sidx", index), 0x100), false, {}},
        {"its length one more", ExtensionBytes(Field("sidx", index), 0, 1), false, {}},
        {"its length one less", ExtensionBytes(Field("sidx", index), 0, -1), false, {}},
        {"no signature", ExtensionBytes(Field("sidx", index)).replace(36, 4, "kq5c"), false, {}},
        {"a field running past its end", ExtensionBytes(runsPast), false, {}},
        {"a field's head cut short", ExtensionBytes("sid"), false, {}},
        {"an index of 12 bytes", ExtensionBytes(Field("sidx", index.substr(0, 12))), false, {}},
        {"two indexes", ExtensionBytes(Field("sidx", index) + Field("sidx", index)), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CheckRecord record;
        EXPECT_EQ(c.whole, DecodeCheckExtension(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                                c.bytes.size(), record));
        if (c.whole) {
            EXPECT_EQ(c.starts, record.segmentStarts);
        }
    }
}

// The record with an index: the extension, then the fixed record exactly as
// a reader that knows only that one finds it at the end.
TEST(CheckExtensionTest, TheFixedRecordStillEndsTheRecord) {
    CheckRecord record = RightRecord();
    record.segmentStarts = {4480, 90001};
    const std::vector<uint8_t> bytes = EncodeCheckRecord(record);
    const size_t fixed = static_cast<size_t>(CheckRecordSize(4));
    ASSERT_GT(bytes.size(), fixed);
    CheckRecord back;
    ASSERT_TRUE(DecodeCheckRecord(bytes.data() + bytes.size() - fixed, fixed, 4, back));
    EXPECT_EQ(record.directoryCrc, back.directoryCrc);
    EXPECT_EQ(record.fileCrcs, back.fileCrcs);
    const size_t extension = bytes.size() - fixed;
    EXPECT_EQ(static_cast<int64_t>(extension),
              CheckExtensionLength(bytes.data() + extension - kCheckRecordTail));
    ASSERT_TRUE(DecodeCheckExtension(bytes.data(), extension, back));
    EXPECT_EQ(record.segmentStarts, back.segmentStarts);
    EXPECT_EQ(std::string(ExtensionBytes(Field("sidx", IndexBytes(record.segmentStarts)))),
              std::string(bytes.begin(), bytes.begin() + static_cast<long>(extension)));
}

// The extension in an archive: one whole or with fields unknown here reads;
// one spoilt, one the header does not announce, or one announced and missing
// is refused before anything is written, as the record is.
TEST_F(CheckRecordTest, TheExtensionIsReadAndItsDamageRefused) {
    const std::string path = temp / "test.kq5";
    const std::string unknownField = ExtensionBytes(Field("kind", "xyz") + Field("sidx", ""));
    const std::string spoilt = ExtensionBytes(Field("sidx", ""), 1);
    const std::string none;
    struct Case {
        const char* what;
        const std::string* extension;  // null: the builder's index
        uint8_t flagsCleared;
        bool whole;
    } cases[] = {
        {"the index", nullptr, 0, true},
        {"a field of a tag unknown here", &unknownField, 0, true},
        {"its own CRC spoilt", &spoilt, 0, false},
        {"not announced", nullptr, kFlagCheckExtension, false},
        {"announced, not there", &none, 0, false},
    };
    for (const Arrangement& a : kArrangements) {
        for (const Case& c : cases) {
            SCOPED_TRACE(a.what);
            SCOPED_TRACE(c.what);
            BuildOptions options = OptionsFor(a, true);
            options.segmentIndex = true;
            options.extension = c.extension;
            std::string archive = BuildArchive(kEntries, options);
            archive[std::strlen(a.stub) + 6] &= static_cast<char>(~c.flagsCleared);
            ScriptedInteraction user;
            EXPECT_EQ(c.whole ? Result::done : Result::failed, Extract(archive, user));
            if (c.whole) {
                EXPECT_TRUE(user.Texts("warning").empty());
                ExpectExtracted(kEntries);
            } else {
                const MessageId id = a.password[0] ? MessageId::CheckRecordDamagedPassword
                                                   : MessageId::CheckRecordDamaged;
                EXPECT_EQ(std::vector<std::string>{FormatText(JapaneseFormat(id), path.c_str())},
                          user.Texts("warning"));
                EXPECT_TRUE(ListDirectory(out.Path()).empty());
            }
            DeleteTree(PathString(out.Path().c_str()));
            CreateDirectoryA(out.Path().c_str(), nullptr);
        }
    }
}

}  // namespace

// The items of the extras' fields, as entry_extras.h lays them out.
std::string Item(char tag, const std::string& bytes) {
    std::string item(1, tag);
    Append32(item, static_cast<uint32_t>(bytes.size()));
    return item + bytes;
}
std::string EntryRecord(uint32_t index, const std::string& items) {
    std::string record;
    Append32(record, index);
    Append32(record, static_cast<uint32_t>(items.size()));
    return record + items;
}
std::string DirectoryRecord(const std::string& items) {
    std::string record;
    Append32(record, static_cast<uint32_t>(items.size()));
    return record + items;
}
std::string Be64(int64_t value) {
    return IndexBytes({static_cast<uint64_t>(value)});
}
std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The extension and the extras read back from a whole record of kEntries.
bool DecodeWhole(const std::vector<uint8_t>& bytes, CheckRecord& back, TreeExtras& extras) {
    const size_t fixed = static_cast<size_t>(CheckRecordSize(4));
    if (bytes.size() < fixed) return false;
    const size_t extension = bytes.size() - fixed;
    return DecodeCheckRecord(bytes.data() + extension, fixed, 4, back) &&
           (extension == 0 || DecodeCheckExtension(bytes.data(), extension, back)) &&
           DecodeTreeExtras(back.otherFields, 4, extras);
}

// Names in any script, modes, links, times beyond 32 bits and directories,
// alone or together, with and without a segment index: each comes back as
// written, and a record without any is the record as it was before them.
TEST(TreeExtrasTest, EveryKindOfExtraComesBackAsWritten) {
    const auto onEntries = [](std::vector<std::pair<size_t, EntryExtras>> set) {
        std::vector<EntryExtras> entries(4);
        for (auto& [index, extras] : set) entries[index] = extras;
        return entries;
    };
    const std::string cafe = "caf\xc3\xa9.txt", emojiPath = "\xf0\x9f\x98\x80/\xe3\x80\x9cwave.txt";
    struct Case {
        const char* what;
        TreeExtras extras;
    } cases[] = {
        {"none", {}},
        {"names only", {onEntries({{0, {.name = cafe}}, {3, {.name = emojiPath}}}), {}}},
        {"modes only", {onEntries({{1, {.mode = 0600}}, {2, {.mode = 07755}}}), {}}},
        {"a link with its target",
         {onEntries({{2, {.mode = 0777, .linkTarget = "../target dir/f"}}}), {}}},
        {"times beyond 32 bits",
         {onEntries({{0, {.modified = -(int64_t{1} << 40)}},
                     {1, {.modified = 253402300799}},  // 9999-12-31 23:59:59
                     {3, {.modified = INT64_MIN}}}),
          {}}},
        {"directories only",
         {{}, {{"empty", 0700, int64_t{1} << 33}, {"a/b/\xce\xb1", {}, {}}, {"x", 0755, -1}}}},
        {"all together",
         {onEntries({{0, {.name = cafe, .mode = 0755, .modified = 4102444800}},
                     {1, {.name = "l", .mode = 0777, .linkTarget = "/abs/t", .modified = -5}},
                     {3, {.name = emojiPath, .mode = 04711}}}),
          {{"docs/empty", 01777, 0}}}},
    };
    for (const Case& c : cases) {
        for (bool withIndex : {false, true}) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(withIndex ? "with an index" : "without an index");
            CheckRecord record = RightRecord();
            if (withIndex) record.segmentStarts = {4480, 90001};
            record.otherFields = EncodeTreeExtras(c.extras);
            const std::vector<uint8_t> bytes = EncodeCheckRecord(record);
            CheckRecord back;
            TreeExtras extras;
            ASSERT_TRUE(DecodeWhole(bytes, back, extras));
            EXPECT_EQ(c.extras.entries, extras.entries);
            EXPECT_EQ(c.extras.directories, extras.directories);
            EXPECT_EQ(record.segmentStarts, back.segmentStarts);
            EXPECT_EQ(record.fileCrcs, back.fileCrcs);
            if (c.extras.Empty()) {
                const std::string before =
                    (withIndex ? ExtensionBytes(Field("sidx", IndexBytes(record.segmentStarts)))
                               : "") +
                    RecordBytes(RightRecord());
                EXPECT_EQ(before, std::string(bytes.begin(), bytes.end()));
            }
        }
    }
}

// The bytes of each field and item, written and read, in the order the
// extension holds them.
TEST(TreeExtrasTest, TheFieldsAreLaidOutAsDocumented) {
    const std::string ents =
        EntryRecord(1, Item('n', "d/\xc3\xa9") + Item('m', "\x01\xed") + Item('t', Be64(-1))) +
        EntryRecord(3, Item('l', "t"));
    const std::string dirs = DirectoryRecord(Item('n', "d") + Item('m', std::string("\x01\xc0")));
    CheckRecord record = RightRecord();
    record.segmentStarts = {4480};
    TreeExtras written;
    written.entries.resize(4);
    written.entries[1] = {.name = "d/\xc3\xa9", .mode = 0755, .modified = -1};
    written.entries[3] = {.linkTarget = "t"};
    written.directories = {{"d", 0700, {}}};
    record.otherFields = EncodeTreeExtras(written);
    const std::string expected = ExtensionBytes(Field("sidx", IndexBytes({4480})) +
                                                Field("ents", ents) + Field("dirs", dirs)) +
                                 RecordBytes(RightRecord());
    const std::vector<uint8_t> bytes = EncodeCheckRecord(record);
    EXPECT_EQ(expected, std::string(bytes.begin(), bytes.end()));
    CheckRecord back;
    TreeExtras read;
    ASSERT_TRUE(DecodeWhole(Bytes(expected), back, read));
    EXPECT_EQ(written.entries, read.entries);
    EXPECT_EQ(written.directories, read.directories);
}

// What a damaged or hostile record can hold in the extras' fields is
// refused, nothing of it taken; items of tags unknown here are skipped.
TEST(TreeExtrasTest, DamagedOrHostileFieldsAreRefusedAndUnknownItemsSkipped) {
    const std::string name = Item('n', "a.txt");
    std::string runsPast = EntryRecord(0, name);
    runsPast[7] = static_cast<char>(runsPast[7] + 1);
    std::string itemRunsPast = EntryRecord(0, name);
    itemRunsPast[12] = static_cast<char>(itemRunsPast[12] + 1);
    // The two fields of these bodies, each only when it is not empty.
    const auto fields = [](const std::string& entries, const std::string& directories) {
        return (entries.empty() ? "" : Field("ents", entries)) +
               (directories.empty() ? "" : Field("dirs", directories));
    };
    const auto named = [&](const std::string& path) {
        return fields(EntryRecord(0, Item('n', path)), "");
    };
    struct Case {
        const char* what;
        std::string fields;
        bool whole;
    } cases[] = {
        {"an index past the file count", fields(EntryRecord(4, name), ""), false},
        {"an index twice", fields(EntryRecord(1, name) + EntryRecord(1, Item('m', "\0\0"s)), ""),
         false},
        {"indexes out of order", fields(EntryRecord(2, name) + EntryRecord(1, name), ""), false},
        {"a record running past the field", fields(runsPast, ""), false},
        {"an item running past its record", fields(itemRunsPast, ""), false},
        {"a record's head cut short", fields(EntryRecord(0, name).substr(0, 6), ""), false},
        {"an item's head cut short", fields(EntryRecord(0, "n\0\0"s), ""), false},
        {"a name twice", fields(EntryRecord(0, name + name), ""), false},
        {"a mode of 3 bytes", fields(EntryRecord(0, Item('m', "\0\1\2"s)), ""), false},
        {"a mode above 07777", fields(EntryRecord(0, Item('m', "\x10\0"s)), ""), false},
        {"a time of 4 bytes", fields(EntryRecord(0, Item('t', "\0\0\0\1"s)), ""), false},
        {"an empty link target", fields(EntryRecord(0, Item('l', "")), ""), false},
        {"a link target with NUL", fields(EntryRecord(0, Item('l', "a\0b"s)), ""), false},
        {"an empty name", named(""), false},
        {"a name with NUL", named("a\0b"s), false},
        {"a name with a backslash", named("a\\b"), false},
        {"a leading slash", named("/etc/passwd"), false},
        {"a trailing slash", named("a/"), false},
        {"an empty component", named("a//b"), false},
        {"a dot component", named("./a"), false},
        {"a climbing component", named("a/../../b"), false},
        {"only ..", named(".."), false},
        {"a lone continuation byte", named("a\x80"), false},
        {"an overlong form", named("\xc0\xaf"), false},
        {"a surrogate", named("\xed\xa0\x80"), false},
        {"past U+10FFFF", named("\xf4\x90\x80\x80"), false},
        {"a sequence cut short", named("a\xe3\x81"), false},
        {"a directory without a path", fields("", DirectoryRecord(Item('m', "\0\0"s))), false},
        {"a directory twice", fields("", DirectoryRecord(name) + DirectoryRecord(name)), false},
        {"a climbing directory", fields("", DirectoryRecord(Item('n', "a/.."))), false},
        {"a directory's head cut short", fields("", DirectoryRecord(name).substr(0, 3)), false},
        {"two entry fields", fields(EntryRecord(0, name), "") + fields(EntryRecord(1, name), ""),
         false},
        {"two directory fields", fields("", DirectoryRecord(name)) + Field("dirs", ""), false},
        {"a field's head cut short", fields(EntryRecord(0, name), "") + "dir", false},
        {"names in four scripts and a climbing link target",
         fields(EntryRecord(0, Item('n', "\xed\x95\x9c/\xe7\xae\x80/\xf0\x9f\x98\x80/\xc2\xa5") +
                                   Item('l', "../../x")),
                ""),
         true},
        {"a record with no item", fields(EntryRecord(3, ""), ""), true},
        {"an empty field of each", Field("ents", "") + Field("dirs", ""), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TreeExtras extras;
        extras.directories = {{"before", {}, {}}};
        EXPECT_EQ(c.whole, DecodeTreeExtras(Bytes(c.fields), 4, extras));
        if (!c.whole) {
            EXPECT_EQ((std::vector<TreeDirectory>{{"before", {}, {}}}), extras.directories);
            EXPECT_TRUE(extras.entries.empty());
        }
    }
    // Unknown items beside known ones (a link's item is unknown to a
    // directory), and fields of other tags.
    TreeExtras extras;
    const std::string entries =
        fields(EntryRecord(0, Item('x', "future") + name + Item('\xff', "")), "");
    const std::string directories =
        fields("", DirectoryRecord(Item('l', "skipped") + Item('n', "d")));
    ASSERT_TRUE(DecodeTreeExtras(
        Bytes(Field("kind", "x") + entries + Field("sidx", "") + directories), 4, extras));
    ASSERT_EQ(4u, extras.entries.size());
    EXPECT_EQ(EntryExtras{.name = "a.txt"}, extras.entries[0]);
    EXPECT_TRUE(extras.entries[1].Empty() && extras.entries[3].Empty());
    EXPECT_EQ((std::vector<TreeDirectory>{{"d", {}, {}}}), extras.directories);
}

// The extension's decoder keeps every field but the index as it stands,
// in order, for the fields' own decoders.
TEST(CheckExtensionTest, TheOtherFieldsAreKeptAsTheyStand) {
    const std::string others = Field("kind", "x") + Field("dirs", "d") + Field("ents", "");
    for (const std::string& bytes :
         {ExtensionBytes(Field("kind", "x") + Field("dirs", "d") + Field("sidx", IndexBytes({9})) +
                         Field("ents", "")),
          ExtensionBytes(others)}) {
        CheckRecord record;
        record.otherFields = Bytes("from an earlier archive");
        ASSERT_TRUE(DecodeCheckExtension(reinterpret_cast<const uint8_t*>(bytes.data()),
                                         bytes.size(), record));
        EXPECT_EQ(Bytes(others), record.otherFields);
    }
    CheckRecord record;
    record.otherFields = Bytes("from an earlier archive");
    const std::string none = ExtensionBytes(Field("sidx", ""));
    ASSERT_TRUE(
        DecodeCheckExtension(reinterpret_cast<const uint8_t*>(none.data()), none.size(), record));
    EXPECT_TRUE(record.otherFields.empty());
}

// An archive with extras in its record reads as one without them, whether
// the reader checks the record or ignores it.
TEST_F(CheckRecordTest, AnArchiveWithExtrasExtractsAsBefore) {
    CheckRecord record = RightRecord();
    TreeExtras extras;
    extras.entries.resize(4);
    extras.entries[2] = {.name = "docs/c\xc3\xa9.bin", .mode = 0600, .modified = -1};
    extras.directories = {{"docs/empty", 0700, int64_t{1} << 33}};
    record.otherFields = EncodeTreeExtras(extras);
    const std::string whole = RecordBytes(record);
    const std::string extension = whole.substr(0, whole.size() - RecordBytes(RightRecord()).size());
    for (const Arrangement& a : kArrangements) {
        for (bool verify : {true, false}) {
            SCOPED_TRACE(a.what);
            SCOPED_TRACE(verify ? "checking the record" : "ignoring it");
            BuildOptions options = OptionsFor(a, true);
            options.segmentIndex = true;
            options.extension = &extension;
            ScriptedInteraction user;
            ASSERT_EQ(Result::done, Extract(BuildArchive(kEntries, options), user, verify));
            EXPECT_TRUE(user.Texts("warning").empty());
            ExpectExtracted(kEntries);
            DeleteTree(PathString(out.Path().c_str()));
            CreateDirectoryA(out.Path().c_str(), nullptr);
        }
    }
}
