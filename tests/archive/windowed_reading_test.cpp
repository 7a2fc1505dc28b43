// Archives whose segments are larger than the reader's window: extracted,
// tested and compared as with the whole segment in memory, references that
// reach back beyond the window included (extraction reads those of the entry
// being written back from its file), and a damaged one refused with the same
// message and nothing wrong under a final name.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "archive/create/creation.h"
#include "archive/format/archive_format.h"
#include "archive/format/check_record.h"
#include "archive/read/archive_reader.h"
#include "archive/read/entry_comparer.h"
#include "archive/read/entry_consumer.h"
#include "archive/read/extraction.h"
#include "archive/read/test_run.h"
#include "archive_builder.h"
#include "scripted_interaction.h"
#include "test_files.h"
#include "ui/japanese_texts.h"
#include "util/crt_files.h"
#include "util/file_system.h"
#include "util/number_format.h"
#include "util/path_string.h"
#include "util/spill_file.h"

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

// One segment of three files, larger than the window in all, then a larger
// file alone in the next. The second copies from itself and from the first
// beyond the window, the third from both finished ones.
std::vector<Entry> SharedSegmentEntries() {
    const std::string a = Noise(1500, 11);
    const std::string first = Noise(5000, 12) + a;
    const std::string own = Noise(3000, 13);
    const std::string second = own + first.substr(0, 2500) + Noise(4500, 14) + own;
    const std::string third =
        first.substr(1000, 2000) + Noise(5000, 15) + second.substr(0, 2000) + a;
    const std::string big = Noise(25000, 16) + a + Noise(4000, 17) + a;
    return {{"d\\first.bin", first, 1000000000},
            {"d\\second.bin", second, 1000000002},
            {"d\\third.bin", third, 1000000004},
            {"d\\zbig.bin", big, 1000000006}};
}

// Keeps the pieces it gets and reads them back, failing from a given read
// on after a warning.
class KeepingConsumer : public EntryConsumer {
  public:
    explicit KeepingConsumer(Interaction& interaction) : interaction(interaction) {}
    Result Start(const DecodedEntry& entry) override {
        current = entry.name;
        bytes.clear();
        return Result::done;
    }
    Result Piece(const uint8_t* piece, int32_t count) override {
        bytes.append(reinterpret_cast<const char*>(piece), static_cast<size_t>(count));
        return Result::done;
    }
    Result Finish(const DecodedEntry&) override {
        finished[current] = bytes;
        return Result::done;
    }
    void Abandon() override { abandoned.push_back(current); }
    bool ReadsBack() const override { return true; }
    bool ReadBack(int64_t offset, uint8_t* buffer, int32_t count) override {
        if (--readsLeft < 0 || offset + count > static_cast<int64_t>(bytes.size())) {
            interaction.ShowWarning({.id = MessageId::InputReadFailed, .paths = {current}});
            return false;
        }
        bytes.copy(reinterpret_cast<char*>(buffer), static_cast<size_t>(count),
                   static_cast<size_t>(offset));
        ++reads;
        return true;
    }

    Interaction& interaction;
    std::string current;
    std::string bytes;
    std::map<std::string, std::string> finished;
    std::vector<std::string> abandoned;
    int reads = 0;
    int readsLeft = 1 << 30;
};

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
    Result Extract(const std::string& path, ScriptedInteraction& user, uint32_t window = kWindow,
                   const std::vector<bool>* selected = nullptr) {
        ArchiveReader reader(user);
        reader.LimitWindow(window);
        reader.Select(selected);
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

// Copies that reach into finished files of the segment and into the file
// being written, with files left out before, between and after the others:
// every file written is right, nothing else stands there.
TEST_F(WindowedReadingTest, ExtractionReadsBackFromFinishedFilesAndTheOneBeingWritten) {
    const std::vector<Entry> entries = SharedSegmentEntries();
    BuildOptions options;
    options.checkRecord = true;
    const std::string path = Write(BuildArchive(entries, options));
    struct Case {
        const char* what;
        std::vector<bool> selected;
    };
    const Case cases[] = {{"all", {true, true, true, true}},
                          {"the second left out", {true, false, true, true}},
                          {"the first left out", {false, true, true, true}},
                          {"the first alone", {true, false, false, false}},
                          {"the large one alone", {false, false, false, true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteTree(PathString(out.c_str()));
        ASSERT_TRUE(CreateDirectoryA(out.c_str(), nullptr));
        ScriptedInteraction user;
        ASSERT_EQ(Result::done, Extract(path, user, kWindow, &c.selected));
        EXPECT_TRUE(user.Texts("warning").empty());
        std::vector<Entry> chosen;
        std::vector<std::string> names;
        for (size_t i = 0; i < entries.size(); ++i) {
            if (!c.selected[i]) continue;
            chosen.push_back(entries[i]);
            names.push_back(entries[i].name.substr(2));
        }
        ExpectExtracted(chosen);
        EXPECT_EQ(names, ListDirectory(out + "d\\")) << "no temporary stays";
    }
}

// The bytes of the file being written do not go to the spill as well: with
// no temporary directory to spill to, a segment of one file still
// extracts, while a test, which writes nothing, needs the spill. Where a
// finished file's bytes must be kept for the files after it, the failed
// spill stops the run before that file takes its name.
TEST_F(WindowedReadingTest, ExtractionSpillsOnlyWhatNoFileBeingWrittenHolds) {
    const std::vector<Entry> alone = {LongReachEntries()[0]};
    const std::string lonePath = Write(BuildArchive(alone));
    const std::string sharedPath = temp / "in\\shared.kq5";
    ASSERT_TRUE(WriteWholeFile(sharedPath, BuildArchive(SharedSegmentEntries())));
    const TemporaryDirectoryOf nowhere(temp / "missing");
    const std::string spillFailed =
        FormatText(JapaneseFormat(MessageId::OutputWriteFailed), SpillDirectory().c_str());

    ScriptedInteraction user;
    ASSERT_EQ(Result::done, Extract(lonePath, user));
    EXPECT_TRUE(user.Texts("warning").empty());
    ExpectExtracted(alone);

    ScriptedInteraction tester;
    ArchiveReader reader(tester);
    reader.LimitWindow(kWindow);
    EXPECT_EQ(Result::failed, TestArchive(reader, lonePath.c_str()));
    EXPECT_EQ(std::vector<std::string>{spillFailed}, tester.Texts("warning"));

    DeleteTree(PathString(out.c_str()));
    ASSERT_TRUE(CreateDirectoryA(out.c_str(), nullptr));
    ScriptedInteraction shared;
    EXPECT_EQ(Result::failed, Extract(sharedPath, shared));
    EXPECT_EQ(std::vector<std::string>{spillFailed}, shared.Texts("warning"));
    EXPECT_TRUE(ListDirectory(out).empty()) << "the first file went, and its directory";
}

// A file whose CRC fails after its bytes were read back from it: the
// decoding goes on to the segment's end through copies into that file, as
// when the segment is decoded whole, and ends with the same message and the
// same files written.
TEST_F(WindowedReadingTest, AFileThatFailsItsCrcStillServesTheCopiesAfterIt) {
    const std::vector<Entry> entries = SharedSegmentEntries();
    for (size_t damaged : {size_t{0}, size_t{1}}) {
        SCOPED_TRACE(damaged);
        // The record of the same files with one byte of one of them changed.
        std::vector<Entry> claimed = entries;
        claimed[damaged].data[100] = static_cast<char>(claimed[damaged].data[100] ^ 1);
        BuildOptions options;
        options.checkRecord = true;
        const std::string claimedArchive = BuildArchive(claimed, options);
        const std::string record =
            claimedArchive.substr(claimedArchive.size() - static_cast<size_t>(CheckRecordSize(4)));
        options.record = &record;
        const std::string path = Write(BuildArchive(entries, options));

        std::vector<std::string> warnings[2];
        const uint32_t windows[] = {1u << 30, kWindow};
        for (int w = 0; w < 2; ++w) {
            DeleteTree(PathString(out.c_str()));
            ASSERT_TRUE(CreateDirectoryA(out.c_str(), nullptr));
            ScriptedInteraction user;
            EXPECT_EQ(Result::failed, Extract(path, user, windows[w]));
            warnings[w] = user.Texts("warning");
            // The files before the damaged one, and nothing else.
            SCOPED_TRACE(windows[w]);
            const std::vector<Entry> before(entries.begin(), entries.begin() + damaged);
            ExpectExtracted(before);
            std::vector<std::string> names;
            for (const Entry& e : before) names.push_back(e.name.substr(2));
            EXPECT_EQ(names,
                      Exists(out + "d") ? ListDirectory(out + "d\\") : std::vector<std::string>{});
        }
        EXPECT_EQ(std::vector<std::string>{FormatText(JapaneseFormat(MessageId::EntryDamaged),
                                                      entries[damaged].name.c_str())},
                  warnings[0]);
        EXPECT_EQ(warnings[0], warnings[1]);
    }
}

// A consumer that reads back gets every copy from the bytes it was given;
// one whose read fails stops the decoding with its own warning alone, and
// the file it was given goes.
TEST_F(WindowedReadingTest, ACopyReadsBackThroughTheConsumer) {
    const std::vector<Entry> entries = SharedSegmentEntries();
    BuildOptions options;
    options.checkRecord = true;
    const std::string path = Write(BuildArchive(entries, options));

    ScriptedInteraction user;
    ArchiveReader reader(user);
    reader.LimitWindow(kWindow);
    KeepingConsumer keeping(user);
    ASSERT_EQ(Result::done, reader.Open(path.c_str()));
    ASSERT_EQ(Result::done, reader.DecodeEntries(path.c_str(), keeping));
    EXPECT_TRUE(user.Texts("warning").empty());
    for (const Entry& e : entries) EXPECT_EQ(e.data, keeping.finished[e.name]) << e.name;
    EXPECT_GT(keeping.reads, 0) << "copies reached back into the file being written";

    ScriptedInteraction failing;
    ArchiveReader again(failing);
    again.LimitWindow(kWindow);
    KeepingConsumer refusing(failing);
    refusing.readsLeft = 0;
    ASSERT_EQ(Result::done, again.Open(path.c_str()));
    EXPECT_EQ(Result::failed, again.DecodeEntries(path.c_str(), refusing));
    EXPECT_EQ(std::vector<std::string>{FormatText(JapaneseFormat(MessageId::InputReadFailed),
                                                  entries[0].name.c_str())},
              failing.Texts("warning"));
    EXPECT_EQ(std::vector<std::string>{entries[0].name}, refusing.abandoned);
    EXPECT_TRUE(refusing.finished.empty());
}

}  // namespace
