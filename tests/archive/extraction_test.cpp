// Extraction: files written below the output directory with their times,
// the overwrite and compare questions, progress, refused names, cancel and
// the failures that must leave the user's files as they were.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>
#ifndef _WIN32
#include <unistd.h>

#include "win32/host_names.h"
#include "win32/write_fault.h"
#endif

#include "archive/read/archive_reader.h"
#include "archive/read/extraction.h"
#include "archive_builder.h"
#include "scripted_interaction.h"
#include "test_files.h"
#include "ui/japanese_texts.h"
#include "util/crt_files.h"
#include "util/file_system.h"
#include "util/number_format.h"

namespace {

// The sizes are 23, 5, 0 and 5 bytes, and each time is different, so that a time given to the
// wrong file is noticed. The last contents begin with a zero byte and need their length stated, or
// the string would end before it began.
const std::vector<Entry> kEntries = {
    {"docs\\a.txt", "alpha alpha alpha alpha", 1000000000},
    {"docs\\sub\\deeper\\b.txt", "bravo", 1100000000},
    {"docs\\empty", "", 1200000000},
    {"docs\\c.bin", std::string("\0\1\2\3\xFF", 5), 1300000000},
};

class ExtractionTest : public ::testing::Test {
  protected:
    // The archive and the output have separate directories, so a listing of the output shows
    // nothing but what a run or the test itself put there.
    void SetUp() override {
        ASSERT_TRUE(CreateDirectoryA((temp / "in").c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA((temp / "out").c_str(), nullptr));
    }
    // Each call writes over the same test.kq5, so a test that loops works with the archive of its
    // latest case.
    std::string Archive(const std::vector<Entry>& entries, const BuildOptions& options = {}) {
        std::string path = temp / "in\\test.kq5";
        EXPECT_TRUE(WriteWholeFile(path, BuildArchive(entries, options)));
        return path;
    }
    // Covers the plain run into the output directory, with a new reader each time. Tests that
    // select entries or extract elsewhere build the reader themselves.
    Result Extract(const std::vector<Entry>& entries, ScriptedInteraction& user,
                   const BuildOptions& options = {}) {
        std::string path = Archive(entries, options);
        ArchiveReader reader(user);
        return OpenAndExtract(reader, path.c_str(), out.c_str());
    }
    // A failed ASSERT in here leaves this helper only; the calling test goes on. Both the contents
    // and the modification time must match the entry.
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
    // Ends in a backslash, so entry names are appended directly. It is built from temp and must
    // stay declared after it, since members are initialized in the order of their declaration.
    const std::string out = temp / "out\\";
};

TEST_F(ExtractionTest, WritesEveryFileWithItsTimeAndReportsEachStep) {
    ScriptedInteraction user;
    ASSERT_EQ(Result::done, Extract(kEntries, user));
    ExpectExtracted(kEntries);
    // The one name at the top is the directory of the entries; a temporary file left beside it
    // would make a second.
    EXPECT_EQ(std::vector<std::string>{"docs"}, ListDirectory(out)) << "no temporary file stays";

    FileStatus archive;
    ASSERT_EQ(0, FileStat((temp / "in\\test.kq5").c_str(), &archive));
    // 33 bytes, the total which the line about the output directory has to show.
    int32_t dataSize = 23 + 5 + 0 + 5;
    // The whole list is compared, so a line too many or in another order fails as well. The input
    // file comes first, then the output directory with the number of files, then one line for each
    // entry, the empty one included.
    std::vector<std::string> status = {
        FormatText(JapaneseFormat(MessageId::InFileStatus), "test.kq5",
                   Thousands(archive.size).c_str()),
        FormatText(JapaneseFormat(MessageId::OutDirStatus), out.c_str(), "4",
                   Thousands(dataSize).c_str()),
        FormatText(JapaneseFormat(MessageId::OutFileStatus), 1, 4, "docs\\a.txt", "23"),
        FormatText(JapaneseFormat(MessageId::OutFileStatus), 2, 4, "docs\\sub\\deeper\\b.txt", "5"),
        FormatText(JapaneseFormat(MessageId::OutFileStatus), 3, 4, "docs\\empty", "0"),
        FormatText(JapaneseFormat(MessageId::OutFileStatus), 4, 4, "docs\\c.bin", "5"),
    };
    EXPECT_EQ(status, user.Texts("status"));
    // Checked before the indexing below, which reaches calls[2].
    ASSERT_GE(user.calls.size(), 3u);
    EXPECT_EQ("begin", user.calls[0].kind);
    EXPECT_EQ("1", user.calls[0].text);
    EXPECT_EQ("upper", user.calls[2].kind);
    EXPECT_EQ("100", user.calls[2].text);
    EXPECT_EQ("100", user.Texts("lower").back());
    ASSERT_EQ(1u, user.Texts("info").size());
    // Only the fixed text ahead of the first field is compared; what the fields hold is left open.
    EXPECT_TRUE(StartsWith(user.Texts("info")[0],
                           TextBeforeFields(JapaneseFormat(MessageId::ExtractionFinished))));
    EXPECT_TRUE(user.Texts("question").empty());
    EXPECT_TRUE(user.Texts("warning").empty());
}

TEST_F(ExtractionTest, OnlyTheSelectedEntriesAreWrittenOrLookedFor) {
    // An existing file that is not selected asks nothing and stays.
    ASSERT_TRUE(CreateDirectoryA((out + "docs").c_str(), nullptr));
    ASSERT_TRUE(WriteWholeFile(out + "docs\\a.txt", "mine"));
    // One flag for each entry in archive order: here b.txt and c.bin are wanted. a.txt, which
    // exists already, and the empty file are not, so their data has to be passed over without
    // shifting that of the others.
    const std::vector<bool> selected = {false, true, false, true};
    ScriptedInteraction user;
    ArchiveReader reader(user);
    reader.Select(&selected);
    ASSERT_EQ(Result::done, OpenAndExtract(reader, Archive(kEntries).c_str(), out.c_str()));
    ExpectExtracted({kEntries[1], kEntries[3]});
    EXPECT_EQ("mine", ReadWholeFile(out + "docs\\a.txt"));
    EXPECT_FALSE(Exists(out + "docs\\empty"));
    // The run has neither yesToAll nor an answer prepared, so a look at the unselected a.txt would
    // show up here as a question.
    EXPECT_TRUE(user.Texts("question").empty());
}

TEST_F(ExtractionTest, ProtectedArchivesInEveryModeExtract) {
    // Enough data for many 512-byte blocks, so that the key must stay
    // aligned with the stream from block to block.
    std::string text;
    // The numbers jump about (0, 919, 838, ...) so that the lines are not all alike. Each line has
    // at least 7 bytes, which makes the text longer than 21000 bytes, or more than 40 blocks of
    // 512.
    for (int i = 0; i < 3000; ++i) text += "line " + std::to_string(i * 7919 % 1000) + "\n";
    // The second entry repeats the first from byte 99 on, so the same contents meet the stream at
    // another position.
    const std::vector<Entry> entries = {{"t\\text", text, 1000},
                                        {"t\\more", text.substr(99), 2000}};
    for (uint8_t flags : {0, 1, 2, 3}) {
        SCOPED_TRACE(static_cast<int>(flags));
        BuildOptions options;
        options.flags = flags;
        options.password = "\x83p\x83X";  // Shift-JIS text
        ScriptedInteraction user;
        // The archive is built and opened with the same password; the user's copy is what the
        // reader gets when it asks.
        user.password = options.password;
        // The files of the earlier pass still lie in the output directory, so the later passes
        // would otherwise ask about overwriting them.
        user.yesToAll = true;
        ASSERT_EQ(Result::done, Extract(entries, user, options));
        ExpectExtracted(entries);
    }
}

TEST_F(ExtractionTest, WithoutAnOutputDirectoryTheArchivesOwnIsUsed) {
    ScriptedInteraction user;
    std::string path = Archive({{"single.txt", "only one", 1000}});
    ArchiveReader reader(user);
    // With a null output directory the file lands in "in", beside test.kq5, and not in the output
    // directory of the fixture.
    ASSERT_EQ(Result::done, OpenAndExtract(reader, path.c_str(), nullptr));
    EXPECT_EQ("only one", ReadWholeFile(temp / "in\\single.txt"));
    // One entry: no OutDir line.
    EXPECT_EQ(2u, user.Texts("status").size());
    EXPECT_TRUE(StartsWith(user.Texts("status")[1], "OutFile(1/1): single.txt"));
}

TEST_F(ExtractionTest, EmptyFilesAndNoFiles) {
    const std::vector<Entry> empty = {{"a", "", 1000}, {"b", "", 2000}, {"c\\d", "", 3000}};
    ScriptedInteraction user;
    ASSERT_EQ(Result::done, Extract(empty, user));
    ExpectExtracted(empty);
    ScriptedInteraction none;
    // An archive with no entries counts as a success as well, and it still gives the finishing
    // text once.
    ASSERT_EQ(Result::done, Extract({}, none));
    EXPECT_EQ(1u, none.Texts("info").size());
}

TEST_F(ExtractionTest, ExistingFilesAskOnceThenOverwriteCompareOrStop) {
    struct Case {
        const char* what;
        bool yesToAll;
        std::deque<Answer> answers;
        Result result;
        // Counts the questions up to the start of a comparison; the one that a difference brings
        // is added where the count is checked.
        size_t questions;
        bool overwritten;
        // The finishing text expected last. CompareFinishedDifferent only marks the comparing
        // case, in which no such text appears.
        const char* lastInfo;
    } cases[] = {
        {"overwrite",
         false,
         {Answer::Yes},
         Result::done,
         1,
         true,
         JapaneseFormat(MessageId::ExtractionFinished)},
        {"compare",
         false,
         {Answer::No, Answer::Yes},
         Result::failed,
         2,
         false,
         JapaneseFormat(MessageId::CompareFinishedDifferent)},
        {"neither",
         false,
         {Answer::No, Answer::No},
         Result::failed,
         2,
         false,
         JapaneseFormat(MessageId::EndWithoutOutput)},
        {"-y overwrites unasked",
         true,
         {},
         Result::done,
         0,
         true,
         JapaneseFormat(MessageId::ExtractionFinished)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(CreateDirectoryA((out + "docs").c_str(), nullptr) ||
                    GetLastError() == ERROR_ALREADY_EXISTS);
        // Two of the four entries exist beforehand, the first and the last, with contents that
        // differ from the archived ones.
        ASSERT_TRUE(WriteWholeFile(out + "docs\\a.txt", "user's own a"));
        ASSERT_TRUE(WriteWholeFile(out + "docs\\c.bin", "user's own c"));
        ScriptedInteraction user;
        user.yesToAll = c.yesToAll;
        user.answers = c.answers;
        user.answers.push_back(Answer::No);  // stop at the first difference found
        EXPECT_EQ(c.result, Extract(kEntries, user));
        std::vector<std::string> questions = user.Texts("question");
        // The comparing case gets one question more, for the difference it finds: 2 + 1 = 3. The
        // other cases stay at 2, 1 and 0. The size is tested first because the lists of answers
        // may have fewer than two elements.
        ASSERT_EQ(c.questions + (c.answers.size() == 2 && c.answers[1] == Answer::Yes),
                  questions.size());
        if (c.questions > 0) {
            // The question gives the number of existing files, not that of the entries: 2 of 4.
            EXPECT_EQ(FormatText(JapaneseFormat(MessageId::FilesExist), "2"), questions[0]);
        }
        if (c.questions > 1) {
            EXPECT_EQ(JapaneseFormat(MessageId::AskCompare), questions[1]);
        }
        if (c.overwritten) {
            ExpectExtracted(kEntries);
        } else {
            // Without overwriting, the entries that did not exist yet are not created either; the
            // empty file stands for them.
            EXPECT_EQ("user's own a", ReadWholeFile(out + "docs\\a.txt"));
            EXPECT_FALSE(Exists(out + "docs\\empty"));
        }
        // Made into a string so that the texts are compared and not the two pointers.
        if (std::string(c.lastInfo) == JapaneseFormat(MessageId::CompareFinishedDifferent)) {
            // Comparing stopped at the first difference: no finishing text.
            EXPECT_TRUE(user.Texts("info").empty());
            EXPECT_TRUE(StartsWith(user.Texts("status")[1], "CompDir: "));
        } else {
            ASSERT_FALSE(user.Texts("info").empty());
            EXPECT_TRUE(StartsWith(user.Texts("info").back(), TextBeforeFields(c.lastInfo)));
        }
        // Without this the next case would find the files of this one, and the question would no
        // longer speak of 2.
        DeleteTree(PathString((out + "docs").c_str()));
    }
}

TEST_F(ExtractionTest, NamesRefusedHereStopBeforeAnythingIsWritten) {
    struct Case {
        // In the Windows form of Shift-JIS, 0xFA can begin a character of two bytes whose second
        // byte is that of the backslash, so the names beginning with it can be split in two ways.
        // The one with ".." is refused on both hosts, the one with CON on Windows only.
        std::string name;
        bool onLinux;       // refused natively
        bool onWindows;     // refused under Wine
        // A byte that is escaped appears as a backslash and three octal digits: 0x1B as \033, 0x07
        // as \007, 0x80 as \200. Names without such bytes are shown as they are.
        std::string shown;  // in the message, when refused
    } cases[] = {
        {"\\a", true, true, "\\a"},
        {"c:x", true, true, "c:x"},
        {"a\\..\\b", true, true, "a\\..\\b"},
        {"a\\\\b", true, true, "a\\\\b"},
        {"", true, true, ""},
        {"\xFA\\..\\x", true, true, "\xFA\\..\\x"},
        // Control bytes are shown escaped.
        {"\x1B]0;title\x07\\..\\x", true, true, "\\033]0;title\\007\\..\\x"},
        {"aux.txt", false, true, "aux.txt"},
        {"12:00 notes.txt", false, true, "12:00 notes.txt"},
        {"dir\\nul", false, true, "dir\\nul"},
        {"PRN  .txt", false, true, "PRN  .txt"},
        {"trailing.", false, true, "trailing."},
        {"\x80\\CON", true, true, "\\200\\CON"},  // Linux: 0x80 has no character
        {"\xFA\\CON", false, true, "\xFA\\CON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
#ifdef _WIN32
        const bool refused = c.onWindows;
#else
        const bool refused = c.onLinux;
#endif
        ScriptedInteraction user;
        // A harmless entry first: it must not be written either.
        const Result result = Extract({{"fine.txt", "fine"}, {c.name, "archived"}}, user);
        if (refused) {
            EXPECT_EQ(Result::failed, result);
            // Exactly one warning is allowed: the run ends at the refusal and does not go on to
            // report anything else.
            EXPECT_EQ(std::vector<std::string>{FormatText(JapaneseFormat(MessageId::RefusedName),
                                                          c.shown.c_str())},
                      user.Texts("warning"));
            // The harmless entry comes first in the archive and is still missing here, so the
            // names have to be looked at before the first file is written.
            EXPECT_TRUE(ListDirectory(out).empty());
        } else {
            EXPECT_EQ(Result::done, result);
            EXPECT_TRUE(user.Texts("warning").empty());
            EXPECT_EQ("fine", ReadWholeFile(out + "fine.txt"));
            // A name that Windows reserves is an ordinary one natively and has to extract with its
            // contents.
            EXPECT_EQ("archived", ReadWholeFile(out + c.name));
        }
        // The neighbouring directory is checked too, since a name that climbs or starts at a root
        // could come out somewhere other than below the output directory.
        EXPECT_EQ(std::vector<std::string>{"test.kq5"}, ListDirectory(temp / "in\\"));
        // The whole output directory is deleted and made anew, because the accepted names leave
        // different files and levels behind.
        DeleteTree(PathString(out.c_str()));
        ASSERT_TRUE(CreateDirectoryA(out.c_str(), nullptr));
    }
}

// Archives made by hand to lie about themselves: nothing is written, and the
// message tells what was refused.
TEST_F(ExtractionTest, HostileArchivesWriteNothing) {
    const std::vector<Entry> three = {{"a", "1"}, {"b", "22"}, {"c", "333"}};
    const std::string block = DirectoryBlock(three);
    const int32_t blockSize = static_cast<int32_t>(block.size());
    // Three sizes of 1 GiB over six bytes of data (the header's total is
    // that of the real entries).
    const std::string gigabytes = GigabyteSizesBlock(three);
    // The entries hold 1 + 2 + 3 = 6 bytes, so the true total is blockSize + 6. These three miss
    // it by one byte upward, by one byte downward and by the data as a whole.
    const int32_t oneMore = blockSize + 7, oneLess = blockSize + 5, noData = blockSize;
    const std::string trailing = block + "x";
    const std::string noNames = std::string(8, '\0');
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        // Null leaves what the archive would have anyway, so each case tells a single lie. The
        // pointers lead to the locals above, which outlive the loop.
        const int32_t* totalSize;
        const std::string* block;
    } cases[] = {
        {"sizes beyond the data", three, nullptr, &gigabytes},
        {"the data beyond the sizes", three, &oneMore, nullptr},
        {"the sizes beyond the data", three, &oneLess, nullptr},
        {"a total of the directory alone", three, &noData, nullptr},
        {"a byte after the last name", three, nullptr, &trailing},
        {"a block and no entries", {}, nullptr, &noNames},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuildOptions options;
        options.totalSize = c.totalSize;
        options.directoryBlock = c.block;
        ScriptedInteraction user;
        user.yesToAll = true;
        EXPECT_EQ(Result::failed, Extract(c.entries, user, options));
        // The user sees the same message for each of these lies, and sees it once.
        EXPECT_EQ(std::vector<std::string>{JapaneseFormat(MessageId::MissingDataExtract)},
                  user.Texts("warning"));
        EXPECT_TRUE(ListDirectory(out).empty());
    }
}

TEST_F(ExtractionTest, ASecondEntryOnAFileOfThisRunStopsIt) {
    struct Case {
        const char* what;
        std::string first, second;
        // Whether the two names lead to one file depends on the host: names that differ in case
        // are one file on Windows and two natively.
        bool oneFileHere;
    } cases[] = {
        {"the same name", "d\\same", "d\\same", true},
        // Both convert to U+2235.
        {"one character, two codes", "d\\\x87\x9A", "d\\\x81\xE6", true},
#ifdef _WIN32
        {"names that differ in case", "d\\Name.txt", "D\\nAME.TXT", true},
#else
        {"names that differ in case", "d\\Name.txt", "D\\nAME.TXT", false},
        {"a \".\" component", "d\\e\\f", "d\\.\\e\\f", true},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedInteraction user;
        const Result result = Extract({{c.first, "first"}, {c.second, "second"}}, user);
        if (c.oneFileHere) {
            EXPECT_EQ(Result::failed, result);
            // The message takes the refused second name first and then the name of the entry that
            // wrote the file.
            EXPECT_EQ(std::vector<std::string>{FormatText(JapaneseFormat(MessageId::SameFileTwice),
                                                          c.second.c_str(), c.first.c_str())},
                      user.Texts("warning"));
            // The first file stays as the first entry wrote it.
            EXPECT_EQ("first", ReadWholeFile(out + c.first));
        } else {
            EXPECT_EQ(Result::done, result);
            EXPECT_EQ("first", ReadWholeFile(out + c.first));
            EXPECT_EQ("second", ReadWholeFile(out + c.second));
        }
        DeleteTree(PathString(out.c_str()));
        ASSERT_TRUE(CreateDirectoryA(out.c_str(), nullptr));
    }
}

TEST_F(ExtractionTest, CancelAtTheProgressBarStopsWithMinusTwo) {
    ScriptedInteraction user;
    user.cancelAt = 2;  // the first update of the lower bar
    EXPECT_EQ(Result::cancelled, Extract(kEntries, user));
    // The output directory stays wholly empty: the cancel comes before even the level "docs" is
    // made.
    EXPECT_TRUE(ListDirectory(out).empty());
    EXPECT_TRUE(user.Texts("info").empty());
}

TEST_F(ExtractionTest, OnceCancelledWhileAFileIsWrittenNoFileTakesItsName) {
    // The second file begins the second segment: after its status line the
    // next progress update reports the cancel, as if it had come while the
    // file was written.
    ScriptedInteraction user;
    // The text up to the slash picks out the second file whatever the number of files.
    user.cancelAfterStatus = "OutFile(2/";
    EXPECT_EQ(Result::cancelled, Extract(kEntries, user));
    ExpectExtracted({kEntries[0]});
    // The levels made for the second file remain after a cancel, but no file is in them. The outer
    // parentheses are needed because the macro would otherwise split its arguments at the comma
    // inside the braces.
    EXPECT_EQ((std::vector<std::string>{"a.txt", "sub"}), ListDirectory(out + "docs\\"));
    EXPECT_TRUE(ListDirectory(out + "docs\\sub\\deeper\\").empty()) << "no temporary file stays";
}

TEST_F(ExtractionTest, ACutArchiveNeverSucceeds) {
    std::string archive = BuildArchive(kEntries);
    // The cuts take away the last byte, half of the archive, and everything after the first 21
    // bytes. Even the single missing byte must be noticed.
    for (size_t cut : {archive.size() - 1, archive.size() / 2, size_t{21}}) {
        SCOPED_TRACE(cut);
        std::string path = temp / "in\\cut.kq5";
        ASSERT_TRUE(WriteWholeFile(path, archive.substr(0, cut)));
        ScriptedInteraction user;
        ArchiveReader reader(user);
        EXPECT_EQ(Result::failed, OpenAndExtract(reader, path.c_str(), out.c_str()));
        EXPECT_EQ(1u, user.Texts("warning").size());
        // The test makes no claim about files completed before the data ran out. They are removed
        // so that the next cut does not meet them and ask about overwriting.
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
        // The agreement to overwrite covers files; a directory that has the entry's name must not
        // be replaced because of it.
        user.yesToAll = true;
        EXPECT_EQ(Result::failed, Extract({{c.name, "archived text"}}, user));
        EXPECT_EQ(std::vector<std::string>{FormatText(JapaneseFormat(MessageId::OutputOpenFailed),
                                                      c.failed.c_str())},
                  user.Texts("warning"));
        EXPECT_EQ("the user's text", ReadWholeFile(out + "taken\\inside"));
        EXPECT_EQ("a file", ReadWholeFile(out + "plain"));
        // Just the two names made at the start: neither a temporary file nor a new level may be
        // left beside them.
        EXPECT_EQ((std::vector<std::string>{"plain", "taken"}), ListDirectory(out));
    }
}

TEST_F(ExtractionTest, PathsTheHostCannotTakeAreRefusedBeforeAnythingIsWritten) {
    // No file system takes a component of 300 bytes; Windows no path of
    // MAX_PATH bytes, also for the temporary name beside a short one.
    const std::string level(300, 'd');
    // MAX_PATH is 260. Levels of two bytes are added until the directory part has 252 or 253
    // bytes, so the path with "f" has 253 or 254 and would fit by itself. Only the longer
    // temporary name in the same directory goes beyond the limit.
    std::string deep;
    while (out.size() + deep.size() < MAX_PATH - 8) deep += "e\\";
    struct Case {
        const char* what;
        std::string name;
        bool refusedHere;
    } cases[] = {
        {"a level of 300 bytes", "ok\\" + level + "\\f.txt", true},
        {"a name of 300 bytes", "ok\\" + level, true},
#ifdef _WIN32
        {"no room for the temporary name", deep + "f", true},
#else
        {"no room for the temporary name on Windows", deep + "f", false},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedInteraction user;
        // The entry that is fine comes first, so that a check made only at each entry's turn would
        // leave first.txt behind.
        const std::vector<Entry> entries = {{"first.txt", "first"}, {c.name, "x"}};
        const Result result = Extract(entries, user);
        if (c.refusedHere) {
            EXPECT_EQ(Result::failed, result);
            // The message shows the full path with the output directory, as it is the whole path
            // that is too long and not just the archived name.
            EXPECT_EQ(std::vector<std::string>{FormatText(JapaneseFormat(MessageId::NameTooLong),
                                                          (out + c.name).c_str())},
                      user.Texts("warning"));
            EXPECT_TRUE(ListDirectory(out).empty()) << "not even the first file";
        } else {
            EXPECT_EQ(Result::done, result);
            ExpectExtracted(entries);
        }
        DeleteTree(PathString(out.c_str()));
        ASSERT_TRUE(CreateDirectoryA(out.c_str(), nullptr));
    }
}

TEST_F(ExtractionTest, LongPathsExtractWhereTheHostTakesThem) {
    // 129 levels of two bytes make 258, and f.txt brings the name to 263: past MAX_PATH before the
    // output directory is even added. The other long entry has few levels but one name of 250
    // bytes, so depth and width are tried separately.
    std::string levels;
    for (int i = 0; i < 129; ++i) levels += "l\\";
    const std::vector<Entry> entries = {
        {"d\\" + std::string(250, 'n'), "a name of 250 bytes", 1000000000},
        {levels + "f.txt", "129 levels", 1100000000},
        {levels + "g.txt", "beside it", 1200000000},
    };
    ScriptedInteraction user;
    const Result result = Extract(entries, user);
#ifdef _WIN32
    // Beyond MAX_PATH: refused whole.
    EXPECT_EQ(Result::failed, result);
    // Of the three names that are too long the first is reported, and the run ends there.
    EXPECT_EQ(std::vector<std::string>{FormatText(JapaneseFormat(MessageId::NameTooLong),
                                                  (out + entries[0].name).c_str())},
              user.Texts("warning"));
    EXPECT_TRUE(ListDirectory(out).empty());
#else
    // The warnings are printed on failure because the result alone would not tell which limit was
    // met.
    ASSERT_EQ(Result::done, result) << ::testing::PrintToString(user.Texts("warning"));
    ExpectExtracted(entries);
#endif
}

#ifndef _WIN32
// Natively only: the stand-in's links are the host's symbolic links.
class ExtractionLinkTest : public ExtractionTest {
  protected:
    // A symbolic link at path (a Windows path) leading to target, as given.
    void MakeLink(const std::string& target, const std::string& path) {
        // symlink is a call of the host and needs the host's path for the link. The target is
        // passed on unchanged, so a relative one counts from the directory in which the link lies.
        std::string host;
        ASSERT_TRUE(win32::ToHostPath(path.c_str(), host));
        ASSERT_EQ(0, symlink(target.c_str(), host.c_str())) << host;
        // Noted only once the link exists, for the clean-up in TearDown.
        links.push_back(host);
    }
    void SetUp() override {
        // An override replaces the inherited SetUp, which has to be called here for "in" and "out"
        // to exist. The new directory lies beside them, outside the output directory.
        ExtractionTest::SetUp();
        ASSERT_TRUE(CreateDirectoryA(outside.c_str(), nullptr));
    }
    // The links go first: the tree's deletion would follow them.
    void TearDown() override {
        // unlink removes the link itself and leaves its target alone. Where a run has put a real
        // file in place of the link, that file goes instead; the result is not checked.
        for (const std::string& link : links) unlink(link.c_str());
    }
    std::vector<std::string> links;
    const std::string outside = temp / "outside\\";
};

TEST_F(ExtractionLinkTest, NoEntryIsWrittenThroughALinkBelowTheOutputDirectory) {
    struct Case {
        const char* what;
        const char* directory;  // made below the output directory first, or empty
        const char* link;       // below the output directory, leading to "outside"
        // For the link "a" one ".." leads from the case's directory to temp; for "d\e" it takes
        // two, since the link lies one level deeper.
        const char* target;     // relative to the link's directory
        std::vector<Entry> entries;
        const char* named;  // the entry the warning names
    } cases[] = {
        {"the first level", "", "a", "../outside", {{"a\\x", "x"}, {"a\\sub\\y", "y"}}, "a\\x"},
        {"a deeper level",
         "d",
         "d\\e",
         "../../outside",
         {{"ok", "ok"}, {"d\\e\\f", "f"}},
         "d\\e\\f"},
        // Each level is looked at once for the entries that share it: the
        // level an earlier entry shares, and the missing one its look
        // stopped at, tell nothing about the link beside them.
        {"below a level an earlier entry shares",
         "d",
         "d\\e",
         "../../outside",
         {{"d\\gone\\x", "x"}, {"d\\e\\f", "f"}},
         "d\\e\\f"},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A directory of its own each: the links stay where they are.
        const std::string into = temp / ("case" + std::to_string(++number));
        ASSERT_TRUE(CreateDirectoryA(into.c_str(), nullptr));
        const std::string below = into + "\\";
        if (c.directory[0] != '\0') {
            ASSERT_TRUE(CreateDirectoryA((below + c.directory).c_str(), nullptr));
        }
        MakeLink(c.target, below + c.link);
        ScriptedInteraction user;
        // Agreeing to overwrite is not agreeing to follow a link: the run must fail all the same.
        user.yesToAll = true;
        ArchiveReader reader(user);
        EXPECT_EQ(Result::failed,
                  OpenAndExtract(reader, Archive(c.entries).c_str(), below.c_str()));
        // The warning gives the first entry whose way leads over the link, and the link itself. In
        // the first case that is a\x, although a\sub\y would pass over it too.
        EXPECT_EQ(std::vector<std::string>{FormatText(JapaneseFormat(MessageId::LinkOnTheWay),
                                                      c.named, (below + c.link).c_str())},
                  user.Texts("warning"));
        EXPECT_TRUE(ListDirectory(outside).empty());
        // The single name is the link, or the directory d that holds it. The entry "ok" stands
        // ahead of the refused one and is still missing, so the links are looked for before
        // anything is written.
        EXPECT_EQ(1u, ListDirectory(below).size()) << "nothing beside the link";
    }
}

TEST_F(ExtractionLinkTest, ALinkPutOnTheWayDuringTheRunStopsItAtThatEntry) {
    ScriptedInteraction user;
    user.onStatus = [&](const std::string& line) {
        // The link appears at the status line of the second file, when the look made before the
        // first file is already over. Nothing is named d until then, so the link can take the
        // name.
        if (StartsWith(line, "OutFile(2/2)")) MakeLink("../outside", out + "d");
    };
    EXPECT_EQ(Result::failed, Extract({{"one.txt", "one"}, {"d\\two.txt", "two"}}, user));
    // The message is another one than for a link found at the start, because a file has been
    // written by now; one.txt stays.
    EXPECT_EQ(std::vector<std::string>{FormatText(JapaneseFormat(MessageId::LinkAtWrite),
                                                  "d\\two.txt", (out + "d").c_str())},
              user.Texts("warning"));
    EXPECT_EQ("one", ReadWholeFile(out + "one.txt"));
    EXPECT_TRUE(ListDirectory(outside).empty());
}

// A level moved out of the output directory takes the directory it holds
// with it: what is made in it then would lie outside. Whether it is moved
// before the next file is made or while it is written, that file stops the
// run and nothing new lies where the level went, also when a link to it
// takes its place; a file of the entry's name that was there already stays
// as it was.
TEST_F(ExtractionLinkTest, ALevelMovedAwayDuringTheRunStopsItAtThatEntry) {
    struct Case {
        const char* what;
        bool whileWritten;    // at the progress update between the writing and the renaming
        bool earlierFile;     // the user's d\sub\two.txt there before the run
        bool linkInItsPlace;  // d made a link to where it went
    } cases[] = {
        {"before the file is made", false, false, false},
        {"while the file is written", true, false, false},
        {"before the file is made, over an earlier file", false, true, false},
        {"while the file is written, over an earlier file", true, true, false},
        {"before the file is made, a link in its place", false, false, true},
        {"while the file is written, a link in its place", true, false, true},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string into = temp / ("case" + std::to_string(++number) + "\\");
        ASSERT_TRUE(CreateDirectoryA(into.c_str(), nullptr));
        // Numbered like the case's own directory, because what was moved is never moved back and
        // the next rename needs a free name.
        const std::string movedTo = outside + "moved" + std::to_string(number);
        // Set at the status line of the second file and used up at the next update of the lower
        // bar, which puts the move between the writing and the renaming.
        bool armed = false;
        auto move = [&] {
            // Cleared first, so that a later progress update does not try to move a directory that
            // is already gone.
            armed = false;
            std::string from, to;
            ASSERT_TRUE(win32::ToHostPath((into + "d").c_str(), from));
            ASSERT_TRUE(win32::ToHostPath(movedTo.c_str(), to));
            // The rename takes d along with sub and the finished one.txt. It is done by the host's
            // own call, outside the functions that the extraction uses.
            ASSERT_EQ(0, rename(from.c_str(), to.c_str()));
            // With the link in place the old path still leads to the same directory, so asking
            // whether the path exists would notice nothing. The target is an absolute host path
            // here.
            if (c.linkInItsPlace) MakeLink(to, into + "d");
        };
        if (c.earlierFile) {
            ASSERT_TRUE(CreateDirectoryA((into + "d").c_str(), nullptr));
            ASSERT_TRUE(CreateDirectoryA((into + "d\\sub").c_str(), nullptr));
            ASSERT_TRUE(WriteWholeFile(into + "d\\sub\\two.txt", "the user's two"));
        }
        ScriptedInteraction user;
        // Needed for the cases with an earlier file, which would otherwise stop at the question
        // before the run gets to the move.
        user.yesToAll = true;
        user.onStatus = [&](const std::string& line) {
            // Lines about other files are passed over. The number 2/3 also leaves a third entry,
            // which must not be written once the second has stopped the run.
            if (!StartsWith(line, "OutFile(2/3)")) return;
            if (c.whileWritten)
                armed = true;
            else
                move();
        };
        user.onLower = [&](int) {
            if (armed) move();
        };
        ArchiveReader reader(user);
        EXPECT_EQ(Result::failed, OpenAndExtract(reader,
                                                 Archive({{"d\\sub\\one.txt", "one"},
                                                          {"d\\sub\\two.txt", "two"},
                                                          {"d\\sub\\three.txt", "three"}})
                                                     .c_str(),
                                                 into.c_str()));
        // The level reported is d, the one that was moved, and not d\sub, in which the file was to
        // lie.
        EXPECT_EQ(std::vector<std::string>{FormatText(JapaneseFormat(MessageId::LevelMoved),
                                                      "d\\sub\\two.txt", (into + "d").c_str())},
                  user.Texts("warning"));
        if (c.earlierFile) {
            // The user's file is the second name here. Neither three.txt nor a temporary file may
            // have followed the directory to its new place.
            EXPECT_EQ((std::vector<std::string>{"one.txt", "two.txt"}),
                      ListDirectory(movedTo + "\\sub\\"));
            EXPECT_EQ("the user's two", ReadWholeFile(movedTo + "\\sub\\two.txt"));
        } else {
            // The first file was finished before the move and goes along with its directory; the
            // second must leave nothing there, not even a temporary file.
            EXPECT_EQ(std::vector<std::string>{"one.txt"}, ListDirectory(movedTo + "\\sub\\"));
        }
    }
}

TEST_F(ExtractionLinkTest, TheOutputDirectoryMayBeALinkAndALinkInPlaceOfAFileIsReplaced) {
    ASSERT_TRUE(WriteWholeFile(outside + "target", "the user's file"));
    // Here the link has the name of the entry itself and not that of a level above it, which makes
    // it something to replace and no reason to refuse.
    MakeLink("../outside/target", out + "f.txt");
    // The output directory is the user's own choice, so a link is followed there; the levels below
    // it come from the archive.
    MakeLink("out", temp / "through");
    ScriptedInteraction user;
    user.answers = {Answer::Yes};  // overwrite the one entry that is there
    std::string path = Archive({{"f.txt", "archived"}, {"g\\h.txt", "h"}});
    ArchiveReader reader(user);
    ASSERT_EQ(Result::done, OpenAndExtract(reader, path.c_str(), (temp / "through\\").c_str()));
    // The link counts as one existing file and is asked about like any other.
    EXPECT_EQ(std::vector<std::string>{FormatText(JapaneseFormat(MessageId::FilesExist), "1")},
              user.Texts("question"));
    EXPECT_FALSE(IsLink((out + "f.txt").c_str()));
    EXPECT_EQ("archived", ReadWholeFile(out + "f.txt"));
    EXPECT_EQ("h", ReadWholeFile(out + "g\\h.txt"));
    // The link was replaced and not written through: the file it led to keeps its text.
    EXPECT_EQ("the user's file", ReadWholeFile(outside + "target"));
}

// A file that cannot be replaced stays as it was: the archived contents go
// to a temporary file first. (Natively only: Wine run by root replaces a
// read-only file.)
TEST_F(ExtractionTest, AFileThatCannotBeReplacedKeepsItsContents) {
    ASSERT_TRUE(WriteWholeFile(out + "kept.txt", "the user's text"));
    ASSERT_TRUE(SetFileAttributesA((out + "kept.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    ScriptedInteraction user;
    // The question about overwriting is answered beforehand, so that the failure comes from the
    // replacing and not from a refusal by the user.
    user.yesToAll = true;
    EXPECT_EQ(Result::failed, Extract({{"kept.txt", "archived text"}}, user));
    EXPECT_EQ(std::vector<std::string>{FormatText(JapaneseFormat(MessageId::OutputOpenFailed),
                                                  (out + "kept.txt").c_str())},
              user.Texts("warning"));
    EXPECT_EQ("the user's text", ReadWholeFile(out + "kept.txt"));
    // The temporary file with the archived text has to be gone after the failure.
    EXPECT_EQ(std::vector<std::string>{"kept.txt"}, ListDirectory(out));
    SetFileAttributesA((out + "kept.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Natively only: the stand-in's full disk.
TEST_F(ExtractionTest, AFailedEntryLeavesNoDirectoryMadeForIt) {
    // This level exists before the run and must outlast it; new and deeper are made by the run for
    // the second entry.
    ASSERT_TRUE(CreateDirectoryA((out + "old").c_str(), nullptr));
    // The archive is written before the budget is set, since writing it would use up the budget as
    // well.
    const std::string path =
        Archive({{"first.txt", "first"}, {"old\\new\\deeper\\f.txt", "second"}});
    ScriptedInteraction user;
    ArchiveReader reader(user);
    win32::writeFileBudget = 5;  // the first file fits, the second does not
    const Result result = OpenAndExtract(reader, path.c_str(), out.c_str());
    // The budget is global. It is put back before the first check, so that neither a failed check
    // nor a later test runs with the limit still in force.
    win32::writeFileBudget = -1;
    EXPECT_EQ(Result::failed, result);
    EXPECT_EQ(std::vector<std::string>{FormatText(JapaneseFormat(MessageId::OutputWriteFailed),
                                                  (out + "old\\new\\deeper\\f.txt").c_str())},
              user.Texts("warning"));
    EXPECT_EQ("first", ReadWholeFile(out + "first.txt"));
    // The finished first file stays; a failure takes back what belongs to the failed entry and not
    // the whole run.
    EXPECT_EQ((std::vector<std::string>{"first.txt", "old"}), ListDirectory(out));
    EXPECT_TRUE(ListDirectory(out + "old\\").empty()) << "the levels made for it went again";
}
#endif

}  // namespace
