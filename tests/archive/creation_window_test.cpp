// A data segment larger than the creation's window is coded from a window
// of it, its bytes read again from its files where a match reaches them: at
// the greedy levels the archive is the one of the whole segment in memory,
// with cost passes the same for any number of workers.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "archive/create/creation.h"
#include "archive/format/archive_format.h"
#include "archive/read/archive_reader.h"
#include "archive/read/extraction.h"
#include "archive/read/test_run.h"
#include "scripted_interaction.h"
#include "test_files.h"
#include "util/crt_files.h"

namespace {

struct Modes {
    int fullUpdate;
    int largeMode;
};

class CreationWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* d : {"in", "out", "x"})
            ASSERT_TRUE(CreateDirectoryA((temp / d).c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA((in + "t").c_str(), nullptr));
    }
    void Put(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(WriteWholeFile(in + "t\\" + name, bytes));
        files.push_back({name, bytes});
    }
    // The archive of t, or "" when the creation did not end as expected.
    std::string Create(int level, uint32_t window, Modes modes, ScriptedInteraction& user,
                       Result expected = Result::done, int workers = 1) {
        CreationRequest request;
        request.interaction = &user;
        request.outputDir = out.c_str();
        request.level = level;
        request.fullUpdate = modes.fullUpdate;
        request.largeMode = modes.largeMode;
        request.segmentWindow = window;
        request.parseWorkers = workers;
        EXPECT_EQ(expected, CreateArchive(request, (in + "t").c_str()));
        std::string archive;
        if (expected == Result::done) archive = ReadWholeFile(request.outputPath);
        EXPECT_EQ(expected == Result::done, Exists(request.outputPath));
        FileRemove(request.outputPath.c_str());
        return archive;
    }
    // Every file of t comes back whole from the archive.
    void ExpectExtracted(const std::string& archive) {
        const std::string path = temp / "check.kq5";
        ASSERT_TRUE(WriteWholeFile(path, archive));
        ScriptedInteraction user;
        ArchiveReader reader(user);
        ASSERT_EQ(Result::done, OpenAndExtract(reader, path.c_str(), x.c_str()));
        for (const auto& [name, bytes] : files) {
            EXPECT_EQ(ReadWholeFile(x + "t\\" + name), bytes) << name;
        }
    }

    TempDirectory temp;
    const std::string in = temp / "in\\";
    const std::string out = temp / "out\\";
    const std::string x = temp / "x\\";
    std::vector<std::pair<std::string, std::string>> files;

    void PutTree() {
        Put("big.txt", FarRepeats(120000, 1));
        Put("a.txt", FarRepeats(50000, 2));
        Put("b.txt", FarRepeats(40000, 1));
        Put("empty", "");
        Put("c.txt", FarRepeats(30000, 3));
        Put("p.gz", FarRepeats(70000, 4));
        Put("q.gz", FarRepeats(45000, 5));
    }
};

// Segments of one file and of several (an empty one among them, and
// compressed ones, coded greedily) larger than the window, at each greedy
// level and in each stream mode.
TEST_F(CreationWindowTest, LargeSegmentsGiveTheArchiveOfTheWholeSegment) {
    PutTree();
    ScriptedInteraction user;
    for (int level : {0, 1, 2}) {
        for (Modes modes : {Modes{0, 0}, Modes{1, 0}, Modes{0, 1}, Modes{1, 1}}) {
            SCOPED_TRACE("level " + std::to_string(level) + " fullUpdate " +
                         std::to_string(modes.fullUpdate) + " largeMode " +
                         std::to_string(modes.largeMode));
            const std::string whole = Create(level, kSegmentWindowBytes, modes, user);
            ExpectExtracted(whole);
            for (uint32_t window : {100u, 20000u}) {
                EXPECT_EQ(Create(level, window, modes, user), whole) << "window " << window;
            }
            if (level == 2) break;  // it chooses its modes
        }
    }
    EXPECT_TRUE(user.Texts("warning").empty());
}

// With cost passes a segment larger than the window is parsed in blocks of
// a quarter of it, on the workers: the archive is the same for any number
// of them.
TEST_F(CreationWindowTest, CostParsedBlocksGiveOneArchiveForAnyNumberOfWorkers) {
    PutTree();
    ScriptedInteraction user;
    for (int level : {3, 9}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const std::string one = Create(level, 40000, Modes{0, 0}, user, Result::done, 1);
        ExpectExtracted(one);
        EXPECT_EQ(Create(level, 40000, Modes{0, 0}, user, Result::done, 2), one);
        EXPECT_EQ(Create(level, 40000, Modes{0, 0}, user, Result::done, 8), one);
        EXPECT_NE(Create(level, kSegmentWindowBytes, Modes{0, 0}, user), one)
            << "the fixture's segments are held whole";
    }
    EXPECT_TRUE(user.Texts("warning").empty());
}

// A file that changes while its segment is coded is refused as at any read,
// and no archive is left: a later file of the segment before its turn, or
// the file being read once it is open.
TEST_F(CreationWindowTest, AFileChangedWhileItsSegmentIsCodedIsRefused) {
    struct Case {
        const char* taken;      // when this file is taken ...
        const char* truncated;  // ... this one loses its second half
    };
    for (const Case& change : {Case{"big.txt", "later.txt"}, Case{"big.txt", "big.txt"}}) {
        SCOPED_TRACE(std::string(change.taken) + " taken, " + change.truncated + " truncated");
        files.clear();
        Put("big.txt", FarRepeats(90000, 1));
        Put("later.txt", FarRepeats(60000, 2));
        ScriptedInteraction user;
        user.entryTaken = [&](const char* name) {
            if (std::string(name) != std::string("t\\") + change.taken) return;
            const std::string path = in + "t\\" + change.truncated;
            std::string bytes = ReadWholeFile(path);
            bytes.resize(bytes.size() / 2);
            // Written in place: an open file is the one that shrinks.
            ASSERT_TRUE(WriteWholeFile(path, bytes));
        };
        Create(0, 1000, Modes{0, 0}, user, Result::failed);
        const std::vector<std::string> warnings = user.Texts("warning");
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(change.truncated), std::string::npos) << warnings[0];
    }
}

// One file of 1.9 GB is archived in the memory of a window of it, also by
// the 32-bit build, whose address space could not hold the file whole.
TEST_F(CreationWindowTest, OneFileOfNearly2GB) {
    constexpr int kPieces = 1900;
    std::vector<std::string> pieces;
    for (uint32_t seed = 1; seed <= 5; ++seed) pieces.push_back(FarRepeats(1 << 20, seed));
    const std::string path = in + "t\\huge.txt";
    FILE* file = FileOpen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    for (int i = 0; i < kPieces; ++i) {
        const std::string& piece = pieces[static_cast<size_t>(i * 7 % 5)];
        ASSERT_EQ(std::fwrite(piece.data(), 1, piece.size(), file), piece.size());
    }
    ASSERT_EQ(0, std::fclose(file));

    ScriptedInteraction user;
    CreationRequest request;
    request.interaction = &user;
    request.outputDir = out.c_str();
    ASSERT_EQ(Result::done, CreateArchive(request, path.c_str()));
    EXPECT_TRUE(user.Texts("warning").empty());
    FILE* archive = FileOpen(request.outputPath.c_str(), "rb");
    ASSERT_NE(archive, nullptr);
    uint8_t header[kHeaderSize];
    ASSERT_EQ(std::fread(header, 1, kHeaderSize, archive), kHeaderSize);
    std::fclose(archive);
    const ArchiveHeader decoded = DecodeHeader(header);
    EXPECT_EQ(decoded.fileCount, 1);
    EXPECT_EQ(decoded.totalSize - decoded.directorySize, int32_t{kPieces} << 20);
    // Read back in the reader's window: every byte decodes to the file's CRC.
    ScriptedInteraction reading;
    ArchiveReader reader(reading);
    EXPECT_EQ(Result::done, TestArchive(reader, request.outputPath.c_str()));
    EXPECT_TRUE(reading.Texts("warning").empty());
    FileRemove(request.outputPath.c_str());
    FileRemove(path.c_str());
}

}  // namespace
