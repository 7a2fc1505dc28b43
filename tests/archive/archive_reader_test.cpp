// Opening archives: where the header is found, what the header's flags do,
// the password step, the directory block and every refusal of Open.
#include "archive/archive_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive_builder.h"
#include "scripted_interaction.h"
#include "test_files.h"
#include "ui/messages.h"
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
        ArchiveReader reader(user, nullptr);
        ASSERT_EQ(0, reader.Open(Write(BuildArchive(c.entries, options)).c_str()));
        ExpectDirectory(c.entries, reader);
        EXPECT_TRUE(user.calls.empty());
    }
}

}  // namespace
