// Opening archives: where the header is found, what the header's flags do,
// the password step, the directory block and every refusal of Open.
#include "archive/read/archive_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive_builder.h"
#include "scripted_interaction.h"
#include "test_files.h"
#include "ui/japanese_texts.h"
#include "util/number_format.h"

namespace {

const std::vector<Entry> kEntries = {
    {"docs\\a.txt", "alpha alpha alpha", 1000},
    {"docs\\sub\\b.txt", "", 2000},
    {"docs\\c.bin", std::string("\0\1\2\3", 4), 3000},
};

class ArchiveReaderTest : public ::testing::Test {
  protected:
    // Writes the archive bytes as a file of the test's directory.
    std::string Write(const std::string& bytes, const std::string& name = "test.kq5") {
        std::string path = temp / name;
        EXPECT_TRUE(WriteWholeFile(path, bytes));
        return path;
    }
    TempDirectory temp;
    ScriptedInteraction user;
};

void ExpectDirectory(const std::vector<Entry>& entries, const ArchiveReader& reader) {
    const ArchiveDirectory* directory = reader.Directory();
    ASSERT_NE(nullptr, directory);
    ASSERT_EQ(static_cast<int32_t>(entries.size()), directory->fileCount);
    int32_t largest = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name, directory->names[i]);
        EXPECT_EQ(static_cast<int32_t>(entries[i].data.size()), directory->sizes[i]);
        EXPECT_EQ(entries[i].time, directory->times[i]);
        largest = std::max(largest, directory->sizes[i]);
    }
    EXPECT_EQ(largest, directory->largestSize);
}

TEST_F(ArchiveReaderTest, OpensEveryArrangementAndMode) {
    struct Case {
        const char* what;
        uint8_t flags;
        bool selfExtracting;
        const char* stub;
        const char* version;
        std::vector<Entry> entries;
    } cases[] = {
        {"plain", 0, false, "", "05", kEntries},
        {"self-extracting", 0, true, "MZ stub", "05", kEntries},
        {"self-extracting, no stub", 0, true, "", "05", kEntries},
        {"stub beginning like a header", 0, true, "kq00 stub", "05", kEntries},
        {"other version characters", 0, false, "", "99", kEntries},
        {"large mode", kFlagLargeMode, false, "", "05", kEntries},
        {"full update", kFlagFullUpdate, false, "", "05", kEntries},
        {"both modes", kFlagLargeMode | kFlagFullUpdate, false, "", "05", kEntries},
        {"no files", 0, false, "", "05", {}},
        {"empty files", 0, false, "", "05", {{"a", ""}, {"b", ""}, {"c", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuildOptions options;
        options.flags = c.flags;
        options.selfExtracting = c.selfExtracting;
        options.stub = c.stub;
        options.version = c.version;
        ArchiveReader reader(user);
        ASSERT_EQ(Result::done, reader.Open(Write(BuildArchive(c.entries, options)).c_str()));
        ExpectDirectory(c.entries, reader);
        EXPECT_TRUE(user.calls.empty());
    }
}

TEST_F(ArchiveReaderTest, RefusesWhatIsNoArchiveWithItsMessage) {
    std::string archive = BuildArchive(kEntries);
    std::string selfExtracting = "MZ stub" + archive;
    auto trailer = [&](uint32_t length) {
        uint8_t four[4];
        WriteBigEndian32(length, four);
        return selfExtracting + std::string(reinterpret_cast<char*>(four), 4);
    };
    struct Case {
        const char* what;
        std::string bytes;  // empty: no file at all
        const char* message;
    } cases[] = {
        {"missing", "", JapaneseFormat(MessageId::InputOpenFailed)},
        {"shorter than a header", "kq010500", JapaneseFormat(MessageId::InputReadFailed)},
        {"text", std::string(100, 'x'), JapaneseFormat(MessageId::NotAnArchive)},
        {"trailer beyond the start", trailer(static_cast<uint32_t>(archive.size() + 100)),
         JapaneseFormat(MessageId::NotAnArchive)},
        {"negative trailer", trailer(0xFFFFFFF0u), JapaneseFormat(MessageId::NotAnArchive)},
        {"trailer at a stub byte", trailer(static_cast<uint32_t>(archive.size() + 1)),
         JapaneseFormat(MessageId::NotAnArchive)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = temp / (std::string(c.what) + ".kq5");
        if (!c.bytes.empty()) {
            ASSERT_TRUE(WriteWholeFile(path, c.bytes));
        }
        ScriptedInteraction refused;
        ArchiveReader reader(refused);
        EXPECT_EQ(Result::failed, reader.Open(path.c_str()));
        ASSERT_EQ(1u, refused.calls.size());
        EXPECT_EQ("warning", refused.calls[0].kind);
        EXPECT_EQ(FormatText(c.message, path.c_str()), refused.calls[0].text);
    }
    // The correct trailer opens it.
    ArchiveReader reader(user);
    EXPECT_EQ(Result::done,
              reader.Open(Write(trailer(static_cast<uint32_t>(archive.size()))).c_str()));
}

TEST_F(ArchiveReaderTest, PasswordIsAskedOnceAndCheckedBeforeDecoding) {
    const std::string japanese = "パスワード";  // bytes of 0x80 and more
    BuildOptions options;
    options.password = japanese;
    const std::string path = Write(BuildArchive(kEntries, options));
    struct Case {
        std::string typed;
        Result result;
        const char* info;  // nullptr: none
    } cases[] = {
        {japanese, Result::done, nullptr},
        {"", Result::failed, JapaneseFormat(MessageId::PasswordNotEntered)},
        {"パスワート", Result::failed, JapaneseFormat(MessageId::PasswordMismatch)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ScriptedInteraction asked;
        asked.password = c.typed;
        ArchiveReader reader(asked);
        EXPECT_EQ(c.result, reader.Open(path.c_str()));
        EXPECT_EQ(std::vector<std::string>{JapaneseFormat(MessageId::PasswordPrompt)},
                  asked.Texts("password"));
        EXPECT_EQ(c.info ? std::vector<std::string>{c.info} : std::vector<std::string>{},
                  asked.Texts("info"));
        EXPECT_TRUE(asked.Texts("warning").empty());
        if (c.result == Result::done) ExpectDirectory(kEntries, reader);
    }
}

TEST_F(ArchiveReaderTest, SilentInteractionStopsAtThePasswordWithTheHeadersCount) {
    BuildOptions options;
    options.password = "pw";
    Interaction silent;
    ArchiveReader reader(silent);
    EXPECT_EQ(Result::failed, reader.Open(Write(BuildArchive(kEntries, options)).c_str()));
    EXPECT_TRUE(silent.passwordAsked);
    EXPECT_EQ(3, reader.FileCount());
    EXPECT_EQ(nullptr, reader.Directory());
}

TEST_F(ArchiveReaderTest, ImpossibleHeadersAndDirectoriesAreInvalidData) {
    // The block of kEntries: 24 bytes of tables and 37 of names, room for
    // at most 6 entries of 9 bytes.
    const int32_t minusOne = -1, hundred = 100, four = 4, seven = 7, huge = 0x20000000, small = 10,
                  oneMore = 61 + 22, oneLess = 61 + 20;
    const std::string negativeSize = std::string("\xFF\xFF\xFF\xFF\0\0\0\0", 8) + "a" + '\0';
    const std::string unterminated = std::string(8, '\0') + "abc";
    const std::string trailing = DirectoryBlock({{"a", ""}}) + "z";
    struct Case {
        const char* what;
        const int32_t* totalSize;
        const int32_t* directorySize;
        const int32_t* fileCount;
        const std::string* block;
        bool beforePassword;  // refused from the header alone
    } cases[] = {
        {"negative total", &minusOne, nullptr, nullptr, nullptr, true},
        {"negative directory", nullptr, &minusOne, nullptr, nullptr, true},
        {"negative count", nullptr, nullptr, &minusOne, nullptr, true},
        {"directory above total", &small, nullptr, nullptr, nullptr, true},
        {"tables beyond the block", nullptr, nullptr, &hundred, nullptr, true},
        {"more entries than 9 bytes each", nullptr, nullptr, &seven, nullptr, true},
        {"8 x count wraps 32 bits", nullptr, nullptr, &huge, nullptr, true},
        {"a name missing", nullptr, nullptr, &four, nullptr, false},
        {"negative size", nullptr, nullptr, nullptr, &negativeSize, false},
        {"name without its NUL", nullptr, nullptr, nullptr, &unterminated, false},
        {"a byte after the last name", nullptr, nullptr, nullptr, &trailing, false},
        {"sizes short of the data", &oneMore, nullptr, nullptr, nullptr, false},
        {"sizes beyond the data", &oneLess, nullptr, nullptr, nullptr, false},
    };
    ASSERT_EQ(61u, DirectoryBlock(kEntries).size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuildOptions options;
        options.password = "pw";
        options.totalSize = c.totalSize;
        options.directorySize = c.directorySize;
        options.fileCount = c.fileCount;
        options.directoryBlock = c.block;
        std::vector<Entry> entries = c.block ? std::vector<Entry>{{"a", ""}} : kEntries;
        ScriptedInteraction damaged;
        damaged.password = "pw";
        ArchiveReader reader(damaged);
        EXPECT_EQ(Result::failed, reader.Open(Write(BuildArchive(entries, options)).c_str()));
        EXPECT_EQ(std::vector<std::string>{JapaneseFormat(MessageId::MissingDataExtract)},
                  damaged.Texts("warning"));
        EXPECT_EQ(c.beforePassword, damaged.Texts("password").empty());
        EXPECT_EQ(nullptr, reader.Directory());
    }
}

TEST_F(ArchiveReaderTest, NamesGetBackslashesButTrailBytesStay) {
    // 0x95 0x5C is one double-byte character whose trail byte is a "\".
    const std::vector<Entry> stored = {{"dir/sub/a.txt", "a"}, {"dir/\x95\x5C/\x95\x5C.txt", "b"}};
    ArchiveReader reader(user);
    ASSERT_EQ(Result::done, reader.Open(Write(BuildArchive(stored)).c_str()));
    EXPECT_STREQ("dir\\sub\\a.txt", reader.Directory()->names[0]);
    EXPECT_STREQ("dir\\\x95\x5C\\\x95\x5C.txt", reader.Directory()->names[1]);
}

TEST_F(ArchiveReaderTest, OpeningAgainStartsOver) {
    BuildOptions options;
    options.password = "pw";
    const std::string protectedPath = Write(BuildArchive(kEntries, options), "protected.kq5");
    const std::string plainPath = Write(BuildArchive({{"one", "1"}}), "plain.kq5");
    user.password = "pw";
    ArchiveReader reader(user);
    ASSERT_EQ(Result::done, reader.Open(protectedPath.c_str()));
    // The key of the first archive must not reach the second one.
    ASSERT_EQ(Result::done, reader.Open(plainPath.c_str()));
    ExpectDirectory({{"one", "1"}}, reader);
}

}  // namespace
