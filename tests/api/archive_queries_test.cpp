// Whether a file is an archive and how many files it holds, asked without
// any interaction: what counts as an archive, where the count comes from,
// and how long names are cut.
#include "api/archive_queries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive_builder.h"
#include "test_files.h"
#include "util/code_page_forms.h"

namespace {

// A code page path as the wide queries take it.
WideText Wide(const std::string& path) {
    WideText wide;
    EXPECT_TRUE(WideFromCodePage(932, path, wide)) << path;
    return wide;
}

const std::vector<Entry> kEntries = {
    {"docs\\a.txt", "alpha alpha alpha", 1000},
    {"docs\\sub\\b.txt", "", 2000},
    {"docs\\c.bin", std::string("\0\1\2\3", 4), 3000},
};

std::string Protected(const std::vector<Entry>& entries, const int32_t* fileCount = nullptr) {
    BuildOptions options;
    options.password = "pw";
    options.fileCount = fileCount;
    return BuildArchive(entries, options);
}

std::string SelfExtracting(const std::string& password = "") {
    BuildOptions options;
    options.selfExtracting = true;
    options.password = password;
    return BuildArchive(kEntries, options);
}

TEST(ArchiveQueryTest, AnswersForEveryKindOfFile) {
    // The directory block of kEntries has 62 bytes: room for at most 6 entries
    // of 9 bytes.
    const int32_t five = 5, seven = 7, hundred = 100, minusOne = -1;
    BuildOptions tooMany;
    tooMany.fileCount = &hundred;
    const std::string plain = BuildArchive(kEntries);
    BuildOptions withRecord;
    withRecord.checkRecord = true;
    const std::string wrongRecord = "a record that is no record";
    BuildOptions withWrongRecord = withRecord;
    withWrongRecord.record = &wrongRecord;
    struct Case {
        const char* what;
        std::string bytes;  // empty: no file at all
        BOOL isArchive;
        int count;
    } cases[] = {
        {"plain", plain, TRUE, 3},
        {"no files", BuildArchive({}), TRUE, 0},
        {"self-extracting", SelfExtracting(), TRUE, 3},
        // Stopped at the password: valid, with the header's count, although
        // nothing behind the header is read.
        {"protected", Protected(kEntries), TRUE, 3},
        {"protected, self-extracting", SelfExtracting("pw"), TRUE, 3},
        {"protected, header announces 5", Protected(kEntries, &five), TRUE, 5},
        {"protected, stream cut off", Protected(kEntries).substr(0, kHeaderSize + 2), TRUE, 3},
        // Refused before the password is asked for.
        {"protected, negative count", Protected(kEntries, &minusOne), FALSE, -1},
        {"protected, more entries than the block holds", Protected(kEntries, &seven), FALSE, -1},
        {"missing", "", FALSE, -1},
        {"shorter than a header", "kq0105", FALSE, -1},
        {"text", std::string(200, 't'), FALSE, -1},
        // Unprotected: the directory must decode, the header's count is not enough.
        {"directory cut off", plain.substr(0, kHeaderSize + 2), FALSE, -1},
        {"more files announced than named", BuildArchive(kEntries, tooMany), FALSE, -1},
        // The queries answer from the header and the directory, as they did
        // before there was a check record: they never read it.
        {"with the check record", BuildArchive(kEntries, withRecord), TRUE, 3},
        {"check record spoilt", BuildArchive(kEntries, withWrongRecord), TRUE, 3},
    };
    TempDirectory temp;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = temp / (std::string(c.what) + ".kq5");
        if (!c.bytes.empty()) {
            ASSERT_TRUE(WriteWholeFile(path, c.bytes));
        }
        EXPECT_EQ(c.isArchive, CheckArchive(path.c_str()));
        EXPECT_EQ(c.count, GetArchiveFileCount(path.c_str()));
        EXPECT_EQ(c.isArchive, CheckArchiveW(Wide(path).c_str()));
        EXPECT_EQ(c.count, GetArchiveFileCountW(Wide(path).c_str()));
        // Closed again: Windows refuses to delete a file that is still open.
        if (!c.bytes.empty()) {
            EXPECT_TRUE(DeleteFileA(path.c_str()));
        }
    }
}

TEST(ArchiveQueryTest, NullNameIsNoArchive) {
    EXPECT_FALSE(CheckArchive(nullptr));
    EXPECT_EQ(-1, GetArchiveFileCount(nullptr));
    EXPECT_FALSE(CheckArchiveW(nullptr));
    EXPECT_EQ(-1, GetArchiveFileCountW(nullptr));
}

TEST(ArchiveQueryTest, LongNameIsCutToItsFirst259Bytes) {
    // An archive whose path is exactly 259 bytes: the long name itself names
    // nothing, and only a cut at exactly 259 bytes names the archive.
    TempDirectory temp;
    const std::string archive = temp.PathOfLength(259, ".kq5");
    ASSERT_EQ(259u, archive.size()) << temp.Path();
    ASSERT_TRUE(WriteWholeFile(archive, BuildArchive(kEntries)));

    const std::string longName = archive + std::string(100, 'x') + ".kq5";
    EXPECT_TRUE(CheckArchive(longName.c_str()));
    EXPECT_EQ(3, GetArchiveFileCount(longName.c_str()));
    // A wide name is cut to its first 259 units.
    EXPECT_TRUE(CheckArchiveW(Wide(longName).c_str()));
    EXPECT_EQ(3, GetArchiveFileCountW(Wide(longName).c_str()));
}

TEST(ArchiveQueryTest, AWideNameWithoutACodePage932FormIsNoArchive) {
    // Each beside the archive that its best fit would name ("〜" as "～",
    // "¥" as "\": the directory's ".kq5").
    TempDirectory temp;
    const std::string archive = BuildArchive(kEntries);
    ASSERT_TRUE(WriteWholeFile(temp / "\x81\x60.kq5", archive));
    ASSERT_TRUE(WriteWholeFile(temp / ".kq5", archive));
    for (const char16_t* name : {u"\u301C.kq5", u"\u00A5.kq5", u"\U0001F600.kq5"}) {
        const WideText path = Wide(temp.Path()) + reinterpret_cast<const WCHAR*>(name);
        EXPECT_FALSE(CheckArchiveW(path.c_str()));
        EXPECT_EQ(-1, GetArchiveFileCountW(path.c_str()));
    }
}

}  // namespace
