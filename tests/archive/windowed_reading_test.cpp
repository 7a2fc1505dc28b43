// Archives whose segments are larger than the reader's window: extracted,
// tested and compared as with the whole segment in memory, references that
// reach back beyond the window included, and a damaged one refused with the
// same message and nothing wrong under a final name.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "archive/create/creation.h"
#include "archive/format/archive_format.h"
#include "archive/format/check_record.h"
#include "archive/read/archive_reader.h"
#include "archive/read/entry_comparer.h"
#include "archive/read/extraction.h"
#include "archive/read/test_run.h"
#include "archive_builder.h"
#include "scripted_interaction.h"
#include "test_files.h"
#include "util/crt_files.h"
#include "util/file_system.h"
#include "util/path_string.h"

namespace {

constexpr uint32_t kWindow = 4096;

std::string Noise(size_t size, uint32_t seed) {
    std::string bytes(size, '\0');
    for (char& b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<char>(seed >> 24);
    }
    return bytes;
}

// The first segment is the large file alone: noise blocks that come back
// further apart than the window, a run longer than it, text. The second
// holds four files, empty one among them, the last ones repeating the first
// across file borders.
std::vector<Entry> LongReachEntries() {
    const std::string a = Noise(1500, 1);
    const std::string b = Noise(600, 2);
    std::string big = a + Noise(9000, 3) + b + a + std::string(10000, 'z');
    for (int i = 0; i < 300; ++i) big += "line " + std::to_string(i % 70) + " of the text\n";
    big += b + Noise(5000, 4) + a + b;
    const std::string c = "first " + Noise(7000, 5) + a;
    return {{"d\\big.bin", big, 1000000000},
            {"d\\c.bin", c, 1000000002},
            {"d\\empty", "", 1000000004},
            {"d\\sub\\e.bin", Noise(6000, 6) + c.substr(0, 3000) + big.substr(0, 4000), 1000000006},
            {"d\\f.txt", a + b + c, 1000000008}};
}

class WindowedReadingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* d : {"in", "out"})
            ASSERT_TRUE(CreateDirectoryA((temp / d).c_str(), nullptr));
    }
    std::string Write(const std::string& bytes) {
        const std::string path = temp / "in\\w.kq5";
        EXPECT_TRUE(WriteWholeFile(path, bytes));
        return path;
    }
    Result Extract(const std::string& path, ScriptedInteraction& user, uint32_t window = kWindow) {
        ArchiveReader reader(user);
        reader.LimitWindow(window);
        return OpenAndExtract(reader, path.c_str(), out.c_str());
    }
    void ExpectExtracted(const std::vector<Entry>& entries) {
        for (const Entry& e : entries) {
            SCOPED_TRACE(e.name);
            EXPECT_EQ(e.data, ReadWholeFile(out + e.name));
            FileStatus status;
            ASSERT_EQ(0, FileStat((out + e.name).c_str(), &status));
            EXPECT_EQ(e.time, status.modified);
        }
    }
    // The names of the archive's entries that differ from the files below
    // out\.
    std::vector<std::string> Differing(const std::string& path, ScriptedInteraction& user) {
        ArchiveReader reader(user);
        reader.LimitWindow(kWindow);
        EntryComparer comparer(user, out, 0, 0);
        comparer.askOnDifference = false;
        EXPECT_EQ(Result::done, reader.Open(path.c_str()));
        EXPECT_EQ(Result::done, reader.DecodeEntries(path.c_str(), comparer));
        return comparer.differing;
    }

    TempDirectory temp;
    const std::string out = temp / "out\\";
};

struct ModeCase {
    uint8_t flags;
    bool checkRecord;
};

TEST_F(WindowedReadingTest, ExtractTestAndCompareInEveryStreamMode) {
    const std::vector<Entry> entries = LongReachEntries();
    const ModeCase cases[] = {{0, true},
                              {kFlagFullUpdate, true},
                              {kFlagLargeMode, true},
                              {kFlagLargeMode | kFlagFullUpdate, true},
                              {kFlagFullUpdate, false}};
    for (const ModeCase& mode : cases) {
        SCOPED_TRACE(testing::Message()
                     << "flags " << int(mode.flags) << " record " << mode.checkRecord);
        BuildOptions options;
        options.flags = mode.flags;
        options.checkRecord = mode.checkRecord;
        const std::string path = Write(BuildArchive(entries, options));
        ScriptedInteraction user;
        user.yesToAll = true;
        ASSERT_EQ(Result::done, Extract(path, user));
        EXPECT_TRUE(user.Texts("warning").empty());
        ExpectExtracted(entries);
        EXPECT_EQ((std::vector<std::string>{"big.bin", "c.bin", "empty", "f.txt", "sub"}),
                  ListDirectory(out + "d\\"))
            << "no temporary stays";

        ScriptedInteraction tester;
        ArchiveReader reader(tester);
        reader.LimitWindow(kWindow);
        EXPECT_EQ(Result::done, TestArchive(reader, path.c_str()));

        ScriptedInteraction comparing;
        EXPECT_TRUE(Differing(path, comparing).empty());
    }
}

// A change far into the large file, beyond the first window, is reported at
// its own offset with both bytes.
TEST_F(WindowedReadingTest, CompareNamesTheOffsetOfADifferenceBeyondTheWindow) {
    const std::vector<Entry> entries = LongReachEntries();
    BuildOptions options;
    options.checkRecord = true;
    const std::string path = Write(BuildArchive(entries, options));
    ScriptedInteraction user;
    ASSERT_EQ(Result::done, Extract(path, user));
    std::string changed = entries[0].data;
    const size_t at = changed.size() - 777;
    changed[at] = static_cast<char>(changed[at] ^ 0x40);
    ASSERT_TRUE(WriteWholeFile(out + entries[0].name, changed));
    ASSERT_EQ(
        0, SetModificationTime((out + entries[0].name).c_str(), entries[0].time, entries[0].time));

    ScriptedInteraction comparing;
    ArchiveReader reader(comparing);
    reader.LimitWindow(kWindow);
    EntryComparer comparer(comparing, out, 0, 0);
    ASSERT_EQ(Result::done, reader.Open(path.c_str()));
    ASSERT_EQ(Result::done, reader.DecodeEntries(path.c_str(), comparer));
    EXPECT_EQ(std::vector<std::string>{entries[0].name}, comparer.differing);
    ASSERT_EQ(1u, comparing.Texts("question").size());
    const InteractionCall* asked = nullptr;
    for (const InteractionCall& call : comparing.calls)
        if (call.kind == "question") asked = &call;
    ASSERT_NE(nullptr, asked);
    EXPECT_EQ(MessageId::CompareContent, asked->message.id);
    EXPECT_EQ(static_cast<int64_t>(at), asked->message.numbers[0]);
    EXPECT_EQ(static_cast<uint8_t>(entries[0].data[at]), asked->message.numbers[1]);
    EXPECT_EQ(static_cast<uint8_t>(changed[at]), asked->message.numbers[2]);
}

// Every level writes streams that the window reads back to the same bytes.
TEST_F(WindowedReadingTest, ArchivesOfEveryLevelExtract) {
    const std::vector<Entry> entries = LongReachEntries();
    const std::string input = temp / "in\\d";
    for (const Entry& e : entries) {
        const std::string file = temp / ("in\\" + e.name);
        CreateDirectoryA(input.c_str(), nullptr);
        CreateDirectoryA((input + "\\sub").c_str(), nullptr);
        ASSERT_TRUE(WriteWholeFile(file, e.data));
        ASSERT_EQ(0, SetModificationTime(file.c_str(), e.time, e.time));
    }
    for (int level = 0; level <= 9; ++level) {
        SCOPED_TRACE(level);
        ScriptedInteraction user;
        user.yesToAll = true;
        CreationRequest request;
        request.interaction = &user;
        request.outputDir = (temp / "in\\").c_str();
        request.level = level;
        const std::string outputDir = temp / "in\\";
        request.outputDir = outputDir.c_str();
        ASSERT_EQ(Result::done, CreateArchive(request, input.c_str()));
        ASSERT_EQ(Result::done, Extract(request.outputPath, user));
        EXPECT_TRUE(user.Texts("warning").empty());
        ExpectExtracted(entries);
        FileRemove(request.outputPath.c_str());
    }
}

// One byte changed at places all through the stream: the window refuses the
// archive with the message the whole segment in memory gives, and what
// stands under a final name is right.
TEST_F(WindowedReadingTest, ADamagedArchiveIsRefusedAsWhenDecodedWhole) {
    const std::vector<Entry> entries = LongReachEntries();
    for (bool checkRecord : {true, false}) {
        BuildOptions options;
        options.checkRecord = checkRecord;
        const std::string good = BuildArchive(entries, options);
        const size_t end = good.size() - (checkRecord ? CheckRecordSize(5) : 0);
        int refused = 0;
        for (size_t at = kHeaderSize + 700; at < end; at += (end - kHeaderSize) / 97) {
            SCOPED_TRACE(testing::Message() << "record " << checkRecord << " byte " << at);
            std::string damaged = good;
            damaged[at] = static_cast<char>(damaged[at] ^ 0x24);
            const std::string path = Write(damaged);
            DeleteTree(PathString(out.c_str()));
            ASSERT_TRUE(CreateDirectoryA(out.c_str(), nullptr));
            ScriptedInteraction whole;
            const Result wholeResult = Extract(path, whole, 1u << 30);
            DeleteTree(PathString(out.c_str()));
            ASSERT_TRUE(CreateDirectoryA(out.c_str(), nullptr));
            ScriptedInteraction windowed;
            const Result result = Extract(path, windowed);
            EXPECT_EQ(wholeResult, result);
            EXPECT_EQ(whole.Texts("warning"), windowed.Texts("warning"));
            if (result != Result::done) ++refused;
            // Under a final name only what the entry holds; no temporary.
            for (const std::string& name : ListDirectory(out + "d\\")) {
                bool known = false;
                for (const Entry& e : entries) {
                    if (e.name == "d\\" + name || e.name.rfind("d\\" + name + "\\", 0) == 0) {
                        known = true;
                        if (e.name == "d\\" + name && checkRecord) {
                            EXPECT_EQ(e.data, ReadWholeFile(out + e.name)) << name;
                        }
                    }
                }
                EXPECT_TRUE(known) << name;
            }
        }
        // Without the record most damage decodes to other bytes unnoticed.
        if (checkRecord) {
            EXPECT_GT(refused, 10);
        }
    }
}

// A cancel while the large file is half written leaves nothing of it: no
// file under its name, no temporary, no directory made for it.
TEST_F(WindowedReadingTest, ACancelInTheMiddleOfAnEntryLeavesNothingOfIt) {
    const std::vector<Entry> entries = LongReachEntries();
    const std::string path = Write(BuildArchive(entries));
    ScriptedInteraction user;
    std::vector<std::string> seen;
    user.onLower = [&](int) { seen = ListDirectory(out); };
    user.cancelAt = 3;  // the upper bar, then the lower one before each step
    ASSERT_EQ(Result::cancelled, Extract(path, user));
    EXPECT_EQ(std::vector<std::string>{"d"}, seen) << "the entry was being written";
    EXPECT_TRUE(ListDirectory(out).empty());
}

}  // namespace
