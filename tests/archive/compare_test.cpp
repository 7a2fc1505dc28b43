// Compare mode: each archived file against the file of its name on disk, in
// the order existence, size, time, contents, with one question per
// difference.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "archive/read/archive_reader.h"
#include "archive/read/entry_comparer.h"
#include "archive/read/extraction.h"
#include "archive_builder.h"
#include "scripted_interaction.h"
#include "test_files.h"
#include "ui/japanese_texts.h"
#include "util/crt_files.h"
#include "util/number_format.h"

namespace {

struct DiskFile {
    std::string name;
    std::string data;
    int64_t time;
};

// What ctime shows for the time, or its seconds where it shows nothing.
std::string TimeText(int64_t seconds) {
    std::time_t time = static_cast<std::time_t>(seconds);
    const char* text = std::ctime(&time);
    return text ? text : std::to_string(seconds) + "\n";
}

class CompareTest : public ::testing::Test {
  protected:
    void Put(const std::vector<DiskFile>& files) {
        for (const DiskFile& f : files) {
            ASSERT_TRUE(WriteWholeFile(out + f.name, f.data));
            ASSERT_EQ(0, SetModificationTime((out + f.name).c_str(), f.time, f.time));
        }
    }
    // Extracts in compare mode: the overwrite question answered No, the
    // compare question Yes, then the given answers.
    Result Compare(const std::vector<Entry>& entries, ScriptedInteraction& user) {
        std::string path = temp / "test.kq5";
        EXPECT_TRUE(WriteWholeFile(path, BuildArchive(entries)));
        user.answers.push_front(Answer::Yes);
        user.answers.push_front(Answer::No);
        ArchiveReader reader(user);
        Result result = OpenAndExtract(reader, path.c_str(), out.c_str());
        return result;
    }
    std::vector<std::string> Differences(const ScriptedInteraction& user) {
        std::vector<std::string> questions = user.Texts("question");
        return std::vector<std::string>(questions.begin() + std::min<size_t>(2, questions.size()),
                                        questions.end());
    }

    TempDirectory temp;
    const std::string out = temp.Path();
};

TEST_F(CompareTest, EachKindOfDifferenceIsAskedAboutInItsOrder) {
    const std::vector<Entry> entries = {
        {"same.txt", "same", 1000},
        {"odd-second.txt", "same", 1000},  // 1,000 and 1,001 count as equal
        {"missing.txt", "m", 1000},
        {"size.txt", "four", 1000},
        {"size-and-time.txt", "four", 1000},
        {"time.txt", "same", 1001},
        {"content.txt", "abcXefgh", 1000},
        {"first.txt", "Xbc", 1000},
        {"empty", "", 1000},
    };
    Put({{"same.txt", "same", 1000},
         {"odd-second.txt", "same", 1001},
         {"size.txt", "three", 1000},
         {"size-and-time.txt", "three", 5000},
         {"time.txt", "same", 1002},
         {"content.txt", "abcYefgh", 1000},
         {"first.txt", "abc", 1000},
         {"empty", "", 1000}});
    ScriptedInteraction user;
    ASSERT_EQ(Result::done, Compare(entries, user));
    const std::string& o = out;
    std::vector<std::string> expected = {
        FormatText(JapaneseFormat(MessageId::CompareMissing), (o + "missing.txt").c_str()),
        FormatText(JapaneseFormat(MessageId::CompareSize), (o + "size.txt").c_str(), "5", "4"),
        FormatText(JapaneseFormat(MessageId::CompareSize), (o + "size-and-time.txt").c_str(), "5",
                   "4"),
        FormatText(JapaneseFormat(MessageId::CompareTime), (o + "time.txt").c_str(),
                   TimeText(1002).c_str(), TimeText(1001).c_str()),
        FormatText(JapaneseFormat(MessageId::CompareContent), (o + "content.txt").c_str(), "3",
                   "[0x58] [0x59]"),
        FormatText(JapaneseFormat(MessageId::CompareContent), (o + "first.txt").c_str(), "0",
                   "[0x58] [0x61]"),
    };
    EXPECT_EQ(expected, Differences(user));
    ASSERT_EQ(1u, user.Texts("info").size());
    EXPECT_EQ(0u, user.Texts("info")[0].find(
                      TextBeforeFields(JapaneseFormat(MessageId::CompareFinishedDifferent))));
    EXPECT_TRUE(user.Texts("warning").empty());
    // Compare mode never writes.
    EXPECT_FALSE(Exists(out + "missing.txt"));
    EXPECT_EQ("three", ReadWholeFile(out + "size.txt"));
}

TEST_F(CompareTest, EqualFilesEndWithTheMatchingText) {
    Put({{"a.txt", "alpha", 2000}, {"b.txt", "", 3000}});
    ScriptedInteraction user;
    ASSERT_EQ(Result::done, Compare({{"a.txt", "alpha", 2000}, {"b.txt", "", 3000}}, user));
    EXPECT_TRUE(Differences(user).empty());
    ASSERT_EQ(1u, user.Texts("info").size());
    EXPECT_EQ(0u, user.Texts("info")[0].find(
                      TextBeforeFields(JapaneseFormat(MessageId::CompareFinishedEqual))));
    EXPECT_EQ(FormatText(JapaneseFormat(MessageId::CompDirStatus), out.c_str(), "2", "5"),
              user.Texts("status")[1]);
    EXPECT_EQ(FormatText(JapaneseFormat(MessageId::CompFileStatus), 1, 2, "a.txt", "5"),
              user.Texts("status")[2]);
}

TEST_F(CompareTest, NoAtADifferenceStopsTheRun) {
    Put({{"a.txt", "alpha", 2000}});
    ScriptedInteraction user;
    user.answers = {Answer::No};
    EXPECT_EQ(Result::failed,
              Compare({{"a.txt", "alphA", 2000}, {"b.txt", "never compared", 1}}, user));
    EXPECT_EQ(1u, Differences(user).size());
    EXPECT_TRUE(user.Texts("info").empty());
}

TEST_F(CompareTest, WithoutQuestionsEveryDifferenceIsNotedAndTheRunGoesOn) {
    Put({{"same.txt", "same", 1000}, {"content.txt", "abcY", 1000}, {"time.txt", "t", 5000}});
    const std::string path = temp / "test.kq5";
    ASSERT_TRUE(WriteWholeFile(path, BuildArchive({{"content.txt", "abcX", 1000},
                                                   {"missing.txt", "m", 1000},
                                                   {"same.txt", "same", 1000},
                                                   {"time.txt", "t", 1000}})));
    ScriptedInteraction user;
    user.answers = {Answer::No};  // would stop the run, were it asked
    ArchiveReader reader(user);
    ASSERT_EQ(Result::done, reader.Open(path.c_str()));
    EntryComparer comparer(user, out, reader.FileCount(), reader.DataSize());
    comparer.askOnDifference = false;
    ASSERT_EQ(Result::done, reader.DecodeEntries(path.c_str(), comparer));
    EXPECT_EQ((std::vector<std::string>{"content.txt", "missing.txt", "time.txt"}),
              comparer.differing);
    EXPECT_TRUE(comparer.different);
    EXPECT_TRUE(user.Texts("question").empty());
    EXPECT_TRUE(user.Texts("warning").empty());
}

TEST_F(CompareTest, ATimeWithoutATextIsShownAsSeconds) {
    // msvcrt has no text for times before 1970; the question still comes.
    Put({{"old.txt", "same", 1000}});
    ScriptedInteraction user;
    ASSERT_EQ(Result::done, Compare({{"old.txt", "same", -100}}, user));
    std::vector<std::string> asked = Differences(user);
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ(FormatText(JapaneseFormat(MessageId::CompareTime), (out + "old.txt").c_str(),
                         TimeText(1000).c_str(), TimeText(-100).c_str()),
              asked[0]);
#ifdef _WIN32
    EXPECT_NE(std::string::npos, asked[0].find("-100\n"));
#endif
}

}  // namespace
