// Extraction: files written below the output directory with their times,
// the overwrite and compare questions, progress, refused names, cancel and
// the failures that must leave the user's files as they were.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "archive/archive_reader.h"
#include "archive_builder.h"
#include "scripted_interaction.h"
#include "test_files.h"
#include "ui/messages.h"
#include "util/crt_files.h"
#include "util/file_system.h"
#include "util/number_format.h"

namespace {

const std::vector<Entry> kEntries = {
    {"docs\\a.txt", "alpha alpha alpha alpha", 1000000000},
    {"docs\\sub\\deeper\\b.txt", "bravo", 1100000000},
    {"docs\\empty", "", 1200000000},
    {"docs\\c.bin", std::string("\0\1\2\3\xFF", 5), 1300000000},
};

class ExtractionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(CreateDirectoryA((temp / "in").c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA((temp / "out").c_str(), nullptr));
    }
    std::string Archive(const std::vector<Entry>& entries, const BuildOptions& options = {}) {
        std::string path = temp / "in\\test.kq5";
        EXPECT_TRUE(WriteWholeFile(path, BuildArchive(entries, options)));
        return path;
    }
    int Extract(const std::vector<Entry>& entries, ScriptedInteraction& user,
                const BuildOptions& options = {}) {
        std::string path = Archive(entries, options);
        ArchiveReader reader(user, out.c_str());
        return reader.Extract(path.c_str());
    }
    void ExpectExtracted(const std::vector<Entry>& entries) {
        for (const Entry& e : entries) {
            SCOPED_TRACE(e.name);
            std::string bytes;
            ASSERT_TRUE(ReadWholeFile(out + e.name, bytes));
            EXPECT_EQ(e.data, bytes);
            FileStatus status;
            ASSERT_EQ(0, FileStat((out + e.name).c_str(), &status));
            EXPECT_EQ(e.time, status.modified);
        }
    }

    TempDirectory temp;
    const std::string out = temp / "out\\";
};

TEST_F(ExtractionTest, WritesEveryFileWithItsTimeAndReportsEachStep) {
    ScriptedInteraction user;
    ASSERT_EQ(0, Extract(kEntries, user));
    ExpectExtracted(kEntries);
    EXPECT_EQ(std::vector<std::string>{"docs"}, ListDirectory(out)) << "no temporary file stays";

    FileStatus archive;
    ASSERT_EQ(0, FileStat((temp / "in\\test.kq5").c_str(), &archive));
    int32_t dataSize = 23 + 5 + 0 + 5;
    std::vector<std::string> status = {
        FormatText(kInFileStatus, "test.kq5", Thousands(archive.size).c_str()),
        FormatText(kOutDirStatus, out.c_str(), "4", Thousands(dataSize).c_str()),
        FormatText(kOutFileStatus, 1, 4, "docs\\a.txt", "23"),
        FormatText(kOutFileStatus, 2, 4, "docs\\sub\\deeper\\b.txt", "5"),
        FormatText(kOutFileStatus, 3, 4, "docs\\empty", "0"),
        FormatText(kOutFileStatus, 4, 4, "docs\\c.bin", "5"),
    };
    EXPECT_EQ(status, user.Texts("status"));
    ASSERT_GE(user.calls.size(), 3u);
    EXPECT_EQ("begin", user.calls[0].kind);
    EXPECT_EQ("1", user.calls[0].text);
    EXPECT_EQ("upper", user.calls[2].kind);
    EXPECT_EQ("100", user.calls[2].text);
    EXPECT_EQ("100", user.Texts("lower").back());
    ASSERT_EQ(1u, user.Texts("info").size());
    EXPECT_TRUE(StartsWith(user.Texts("info")[0], TextBeforeFields(kExtractionFinished)));
    EXPECT_TRUE(user.Texts("question").empty());
    EXPECT_TRUE(user.Texts("warning").empty());
}

TEST_F(ExtractionTest, ProtectedArchivesInEveryModeExtract) {
    // Enough data for many 512-byte blocks, so that the key must stay
    // aligned with the stream from block to block.
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "line " + std::to_string(i * 7919 % 1000) + "\n";
    const std::vector<Entry> entries = {{"t\\text", text, 1000},
                                        {"t\\more", text.substr(99), 2000}};
    for (uint8_t flags : {0, 1, 2, 3}) {
        SCOPED_TRACE(static_cast<int>(flags));
        BuildOptions options;
        options.flags = flags;
        options.password = "\x83p\x83X";  // Shift-JIS text
        ScriptedInteraction user;
        user.password = options.password;
        user.yesToAll = true;
        ASSERT_EQ(0, Extract(entries, user, options));
        ExpectExtracted(entries);
    }
}

TEST_F(ExtractionTest, WithoutAnOutputDirectoryTheArchivesOwnIsUsed) {
    ScriptedInteraction user;
    std::string path = Archive({{"single.txt", "only one", 1000}});
    ArchiveReader reader(user, nullptr);
    ASSERT_EQ(0, reader.Extract(path.c_str()));
    EXPECT_EQ("only one", ReadWholeFile(temp / "in\\single.txt"));
    // One entry: no OutDir line.
    EXPECT_EQ(2u, user.Texts("status").size());
    EXPECT_TRUE(StartsWith(user.Texts("status")[1], "OutFile(1/1): single.txt"));
}

TEST_F(ExtractionTest, EmptyFilesAndNoFiles) {
    const std::vector<Entry> empty = {{"a", "", 1000}, {"b", "", 2000}, {"c\\d", "", 3000}};
    ScriptedInteraction user;
    ASSERT_EQ(0, Extract(empty, user));
    ExpectExtracted(empty);
    ScriptedInteraction none;
    ASSERT_EQ(0, Extract({}, none));
    EXPECT_EQ(1u, none.Texts("info").size());
}

TEST_F(ExtractionTest, ExistingFilesAskOnceThenOverwriteCompareOrStop) {
    struct Case {
        const char* what;
        bool yesToAll;
        std::deque<int> answers;
        int result;
        size_t questions;
        bool overwritten;
        const char* lastInfo;
    } cases[] = {
        {"overwrite", false, {0}, 0, 1, true, kExtractionFinished},
        {"compare", false, {1, 0}, -1, 2, false, kCompareFinishedDifferent},
        {"neither", false, {1, 1}, -1, 2, false, kEndWithoutOutput},
        {"-y overwrites unasked", true, {}, 0, 0, true, kExtractionFinished},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(CreateDirectoryA((out + "docs").c_str(), nullptr) ||
                    GetLastError() == ERROR_ALREADY_EXISTS);
        ASSERT_TRUE(WriteWholeFile(out + "docs\\a.txt", "user's own a"));
        ASSERT_TRUE(WriteWholeFile(out + "docs\\c.bin", "user's own c"));
        ScriptedInteraction user;
        user.yesToAll = c.yesToAll;
        user.answers = c.answers;
        user.answers.push_back(1);  // stop at the first difference found
        EXPECT_EQ(c.result, Extract(kEntries, user));
        std::vector<std::string> questions = user.Texts("question");
        ASSERT_EQ(c.questions + (c.answers.size() == 2 && c.answers[1] == 0), questions.size());
        if (c.questions > 0) {
            EXPECT_EQ(FormatText(kFilesExist, "2"), questions[0]);
        }
        if (c.questions > 1) {
            EXPECT_EQ(kAskCompare, questions[1]);
        }
        if (c.overwritten) {
            ExpectExtracted(kEntries);
        } else {
            EXPECT_EQ("user's own a", ReadWholeFile(out + "docs\\a.txt"));
            EXPECT_FALSE(Exists(out + "docs\\empty"));
        }
        if (std::string(c.lastInfo) == kCompareFinishedDifferent) {
            // Comparing stopped at the first difference: no finishing text.
            EXPECT_TRUE(user.Texts("info").empty());
            EXPECT_TRUE(StartsWith(user.Texts("status")[1], "CompDir: "));
        } else {
            ASSERT_FALSE(user.Texts("info").empty());
            EXPECT_TRUE(StartsWith(user.Texts("info").back(), TextBeforeFields(c.lastInfo)));
        }
        DeleteTree(PathString((out + "docs").c_str()));
    }
}

TEST_F(ExtractionTest, RefusedNamesStopBeforeAnythingIsWritten) {
    const char* refused[] = {"\\a",    "c:x",       "a\\..\\b",  "..",       "a\\..",
                             "CON",    "aux.txt",   "Lpt9.log ", "dir\\nul", "com1.tar.gz",
                             "CONIN$", "conout$.x", "PRN  .txt"};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        ScriptedInteraction user;
        // A harmless entry first: it must not be written either.
        EXPECT_EQ(-1, Extract({{"fine.txt", "fine"}, {name, "bad"}}, user));
        EXPECT_EQ(std::vector<std::string>{FormatText(kRefusedName, name)}, user.Texts("warning"));
        EXPECT_TRUE(ListDirectory(out).empty());
        EXPECT_EQ(std::vector<std::string>{"test.kq5"}, ListDirectory(temp / "in\\"));
    }
    const std::vector<Entry> accepted = {
        {"a..b.txt", "1"}, {"CONSOLE.txt", "2"}, {"com0", "3"}, {"lpt10", "4"}, {"xnul", "5"}};
    ScriptedInteraction user;
    EXPECT_EQ(0, Extract(accepted, user));
    ExpectExtracted(accepted);
}

TEST_F(ExtractionTest, CancelAtTheProgressBarStopsWithMinusTwo) {
    ScriptedInteraction user;
    user.cancelAt = 2;  // the first update of the lower bar
    EXPECT_EQ(-2, Extract(kEntries, user));
    EXPECT_TRUE(ListDirectory(out).empty());
    EXPECT_TRUE(user.Texts("info").empty());
}

TEST_F(ExtractionTest, OnceCancelledWhileAFileIsWrittenNoFileTakesItsName) {
    // The second file begins the second segment: after its status line the
    // next progress update reports the cancel, as if it had come while the
    // file was written.
    ScriptedInteraction user;
    user.onStatus = [&](const std::string& text) {
        if (text.rfind("OutFile(2/", 0) != 0) return;
        int updates = 0;
        for (const InteractionCall& call : user.calls) {
            if (call.kind == "upper" || call.kind == "lower") ++updates;
        }
        user.cancelAt = updates + 1;
    };
    EXPECT_EQ(-2, Extract(kEntries, user));
    ExpectExtracted({kEntries[0]});
    EXPECT_EQ((std::vector<std::string>{"a.txt", "sub"}), ListDirectory(out + "docs\\"));
    EXPECT_TRUE(ListDirectory(out + "docs\\sub\\deeper\\").empty()) << "no temporary file stays";
}

TEST_F(ExtractionTest, PercentagesStayWithinTheBarWhateverTheHeaderSays) {
    std::string big(100000, 'z');
    for (size_t i = 0; i < big.size(); i += 7) big[i] = static_cast<char>('a' + i % 23);
    const std::vector<Entry> entries = {{"big", big}, {"small", "s"}};
    const int32_t tooSmall = static_cast<int32_t>(DirectoryBlock(entries).size());
    BuildOptions options;
    options.totalSize = &tooSmall;
    ScriptedInteraction user;
    ASSERT_EQ(0, Extract(entries, user, options));
    ExpectExtracted(entries);
    std::vector<std::string> lower = user.Texts("lower");
    EXPECT_GT(lower.size(), 2u);
    for (const std::string& percent : lower) {
        EXPECT_GE(std::stoi(percent), 0);
        EXPECT_LE(std::stoi(percent), 100);
    }
}

TEST_F(ExtractionTest, ACutArchiveNeverSucceeds) {
    std::string archive = BuildArchive(kEntries);
    for (size_t cut : {archive.size() - 1, archive.size() / 2, size_t{21}}) {
        SCOPED_TRACE(cut);
        std::string path = temp / "in\\cut.kq5";
        ASSERT_TRUE(WriteWholeFile(path, archive.substr(0, cut)));
        ScriptedInteraction user;
        ArchiveReader reader(user, out.c_str());
        EXPECT_EQ(-1, reader.Extract(path.c_str()));
        EXPECT_EQ(1u, user.Texts("warning").size());
        DeleteTree(PathString((out + "docs").c_str()));
    }
}

TEST_F(ExtractionTest, AFailedWriteLeavesWhatWasThereAndNoTemporaryFile) {
    // A directory in the way of a file, and a file in the way of a directory.
    ASSERT_TRUE(CreateDirectoryA((out + "taken").c_str(), nullptr));
    ASSERT_TRUE(WriteWholeFile(out + "taken\\inside", "the user's text"));
    ASSERT_TRUE(WriteWholeFile(out + "plain", "a file"));
    struct Case {
        const char* name;
        std::string failed;  // the name in the message
    } cases[] = {
        {"taken", out + "taken"},
        {"plain\\inner.txt", out + "plain\\inner.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedInteraction user;
        user.yesToAll = true;
        EXPECT_EQ(-1, Extract({{c.name, "archived text"}}, user));
        EXPECT_EQ(std::vector<std::string>{FormatText(kOutputOpenFailed, c.failed.c_str())},
                  user.Texts("warning"));
        EXPECT_EQ("the user's text", ReadWholeFile(out + "taken\\inside"));
        EXPECT_EQ("a file", ReadWholeFile(out + "plain"));
        EXPECT_EQ((std::vector<std::string>{"plain", "taken"}), ListDirectory(out));
    }
}

TEST_F(ExtractionTest, ADirectoryThatCannotBeMadeStopsWithItsName) {
    // No file system takes a component of 300 bytes.
    const std::string level(300, 'd');
    ScriptedInteraction user;
    EXPECT_EQ(-1, Extract({{"ok\\" + level + "\\f.txt", "x"}}, user));
    EXPECT_EQ(std::vector<std::string>{FormatText(kMkdirFailed, (out + "ok\\" + level).c_str())},
              user.Texts("warning"));
    // The levels above it were made one at a time; nothing else was written.
    EXPECT_EQ(std::vector<std::string>{"ok"}, ListDirectory(out));
    EXPECT_TRUE(ListDirectory(out + "ok\\").empty());
}

#ifndef _WIN32
// A file that cannot be replaced stays as it was: the archived contents go
// to a temporary file first. (Natively only: Wine run by root replaces a
// read-only file.)
TEST_F(ExtractionTest, AFileThatCannotBeReplacedKeepsItsContents) {
    ASSERT_TRUE(WriteWholeFile(out + "kept.txt", "the user's text"));
    ASSERT_TRUE(SetFileAttributesA((out + "kept.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    ScriptedInteraction user;
    user.yesToAll = true;
    EXPECT_EQ(-1, Extract({{"kept.txt", "archived text"}}, user));
    EXPECT_EQ(std::vector<std::string>{FormatText(kOutputOpenFailed, (out + "kept.txt").c_str())},
              user.Texts("warning"));
    EXPECT_EQ("the user's text", ReadWholeFile(out + "kept.txt"));
    EXPECT_EQ(std::vector<std::string>{"kept.txt"}, ListDirectory(out));
    SetFileAttributesA((out + "kept.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}
#endif

}  // namespace
