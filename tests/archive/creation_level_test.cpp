// Creation at levels 1 and above: the entries in coding order, the stream
// modes chosen for the data, and the refusals of the scan as at level 0.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "archive/create/creation.h"
#include "archive/format/archive_format.h"
#include "archive/read/archive_reader.h"
#include "archive/read/extraction.h"
#include "archive_builder.h"
#include "codec/stream_encoder.h"
#include "scripted_interaction.h"
#include "test_files.h"
#include "ui/japanese_texts.h"
#include "util/crt_files.h"
#include "util/number_format.h"

namespace {

std::string Compressible(size_t size, int seed) {
    std::string text;
    for (int i = 0; text.size() < size; ++i)
        text += "line " + std::to_string((i * seed) % 50) + " of the text\n";
    return text.substr(0, size);
}

// Bytes without structure, the same for the same seed.
std::string Noise(size_t size, uint32_t seed) {
    std::string bytes(size, '\0');
    uint32_t state = seed;
    for (char& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = static_cast<char>(state >> 23);
    }
    return bytes;
}

class CreationLevelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* d : {"in", "out", "x"})
            ASSERT_TRUE(CreateDirectoryA((temp / d).c_str(), nullptr));
    }
    // A file below in\, with a time of its own.
    void Put(const std::string& name, const std::string& bytes) {
        const std::string path = in + name;
        for (size_t at = path.find('\\', in.size()); at != std::string::npos;
             at = path.find('\\', at + 1)) {
            CreateDirectoryA(path.substr(0, at).c_str(), nullptr);
        }
        ASSERT_TRUE(WriteWholeFile(path, bytes));
        const int64_t time = 1500000000 + 2 * static_cast<int64_t>(files.size());
        ASSERT_EQ(0, SetModificationTime(path.c_str(), time, time));
        files.push_back({name, bytes, static_cast<int32_t>(time)});
    }
    const Entry& File(const std::string& name) const {
        for (const Entry& e : files) {
            if (e.name == name) return e;
        }
        ADD_FAILURE() << "no file " << name;
        return files.front();
    }
    std::string Create(const std::string& input, int level, ScriptedInteraction& user,
                       int parseWorkers = 1) {
        request = CreationRequest();
        request.interaction = &user;
        request.outputDir = out.c_str();
        request.level = level;
        request.parseWorkers = parseWorkers;
        EXPECT_EQ(Result::done, CreateArchive(request, (in + input).c_str()));
        const std::string archive = ReadWholeFile(request.outputPath);
        FileRemove(request.outputPath.c_str());
        return archive;
    }
    // The files of the archive, extracted into x\, as entries in the order
    // of its directory.
    std::vector<Entry> Extracted(const std::string& archive) {
        const std::string path = temp / "check.kq5";
        EXPECT_TRUE(WriteWholeFile(path, archive));
        ScriptedInteraction user;
        ArchiveReader reader(user);
        EXPECT_EQ(Result::done, OpenAndExtract(reader, path.c_str(), x.c_str()));
        std::vector<Entry> entries;
        const ArchiveDirectory& directory = *reader.Directory();
        for (int32_t i = 0; i < directory.fileCount; ++i) {
            const std::string& name = directory.names[static_cast<size_t>(i)];
            FileStatus status;
            EXPECT_EQ(0, FileStat((x + name).c_str(), &status)) << name;
            entries.push_back(
                {name, ReadWholeFile(x + name), static_cast<int32_t>(status.modified)});
        }
        return entries;
    }

    TempDirectory temp;
    const std::string in = temp / "in\\";
    const std::string out = temp / "out\\";
    const std::string x = temp / "x\\";
    std::vector<Entry> files;  // as Put wrote them
    CreationRequest request;
};

TEST_F(CreationLevelTest, EachLevelWritesTheFormatsLayoutWithTheEntriesInItsOrder) {
    Put("t\\notes.txt", Compressible(3000, 1));
    Put("t\\b\\copyright", Compressible(2000, 3));
    Put("t\\a\\copyright", Compressible(2001, 3));
    Put("t\\src\\main.c", Compressible(1500, 7));
    Put("t\\pack.gz", Noise(4000, 1));
    Put("t\\blob", std::string("\x1f\x8b\x08\0", 4) + Noise(3998, 2));  // gzip by its bytes
    Put("t\\empty", "");

    // Level 1: alike files first, copies of a name together by size; the
    // compressed files (by name or by their bytes) after all the others.
    const std::vector<std::string> codingOrder = {"t\\b\\copyright", "t\\a\\copyright", "t\\empty",
                                                  "t\\src\\main.c",  "t\\notes.txt",    "t\\blob",
                                                  "t\\pack.gz"};
    std::vector<Entry> inCodingOrder;
    for (const std::string& name : codingOrder) inCodingOrder.push_back(File(name));

    ScriptedInteraction user;
    const std::string level0 = Create("t", 0, user);
    const std::string level1 = Create("t", 1, user);
    const std::string level2 = Create("t", 2, user);
    EXPECT_TRUE(user.Texts("warning").empty());

    BuildOptions options;
    options.checkRecord = true;
    options.segmentIndex = true;
    std::vector<Entry> scanned = Extracted(level0);
    EXPECT_EQ(BuildArchive(scanned, options), level0);
    EXPECT_NE(codingOrder[0], scanned[0].name) << "the fixture shows no reordering";

    EXPECT_EQ(BuildArchive(inCodingOrder, options), level1);
    std::vector<Entry> extracted = Extracted(level1);
    ASSERT_EQ(inCodingOrder.size(), extracted.size());
    for (size_t i = 0; i < extracted.size(); ++i) {
        SCOPED_TRACE(inCodingOrder[i].name);
        EXPECT_EQ(inCodingOrder[i].name, extracted[i].name);
        EXPECT_EQ(inCodingOrder[i].data, extracted[i].data);
        EXPECT_EQ(inCodingOrder[i].time, extracted[i].time);
    }

    // Level 2 in the same order, in the modes it chose; 3 to 9 in the same
    // order and modes, with the cost parse: never larger, 4 to 8 alike, and
    // 9 with a pass more.
    ASSERT_GT(level2.size(), kHeaderSize);
    options.flags = static_cast<uint8_t>((level2[6] - '0') & (kFlagLargeMode | kFlagFullUpdate));
    EXPECT_EQ(BuildArchive(inCodingOrder, options), level2);
    const std::string level3 = Create("t", 3, user);
    const std::string level4 = Create("t", 4, user);
    const std::string level9 = Create("t", 9, user);
    for (const std::string* parsed : {&level3, &level4, &level9}) {
        EXPECT_EQ(level2.substr(0, 20), parsed->substr(0, 20));
        EXPECT_LE(parsed->size(), level2.size());
        extracted = Extracted(*parsed);
        ASSERT_EQ(inCodingOrder.size(), extracted.size());
        for (size_t i = 0; i < extracted.size(); ++i) {
            EXPECT_EQ(inCodingOrder[i].name, extracted[i].name);
            EXPECT_EQ(inCodingOrder[i].data, extracted[i].data);
        }
    }
    EXPECT_NE(level2, level3) << "the fixture shows no cost parse";
    EXPECT_EQ(level4, Create("t", 8, user));
}

// Segments parsed at once on workers give the archive of one at a time:
// more segments than workers, plain ones and compressed ones (coded
// greedily) in turn, of sizes that fill the segments unevenly.
TEST_F(CreationLevelTest, ParseWorkersWriteTheSameArchive) {
    for (int i = 0; i < 14; ++i) {
        const std::string name = "many\\f" + std::to_string(10 + i);
        if (i % 4 == 3) {
            Put(name + ".gz", Noise(6000, static_cast<uint32_t>(i)));
        } else {
            Put(name + ".txt", Compressible(6000 - 700 * (i % 3), i + 2));
        }
    }
    ScriptedInteraction user;
    const std::string oneAtATime = Create("many", 9, user, 1);
    EXPECT_EQ(Create("many", 9, user, 3), oneAtATime);
    EXPECT_EQ(Create("many", 9, user, kParseAhead), oneAtATime);
    const std::vector<Entry> extracted = Extracted(oneAtATime);
    ASSERT_EQ(files.size(), extracted.size());
    for (const Entry& entry : extracted) EXPECT_EQ(File(entry.name).data, entry.data);
    EXPECT_TRUE(user.Texts("warning").empty());
}

// A segment of compressed files only is coded greedily at every level: the
// cost parse would gain nothing there. The same text as .txt is parsed.
TEST_F(CreationLevelTest, SegmentsOfCompressedFilesAreCodedGreedily) {
    const std::string text = Compressible(3000, 1);
    Put("packed\\a.gz", text);
    Put("packed\\b.gz", Compressible(2000, 3));
    Put("plain\\a.txt", text);
    Put("plain\\b.txt", Compressible(2000, 3));
    ScriptedInteraction user;
    EXPECT_EQ(Create("packed", 2, user), Create("packed", 9, user));
    EXPECT_NE(Create("plain", 2, user), Create("plain", 9, user)) << "the text is parsed";
    EXPECT_TRUE(user.Texts("warning").empty());
}

TEST_F(CreationLevelTest, LevelTwoTakesTheLargerRingsWhereTheyPay) {
    // Copies 96 KiB back in noise: only the rings of largeMode reach them.
    const std::string block = Noise(96 << 10, 5);
    Put("far\\a.bin", block + block);
    Put("near\\a.bin", Noise(16 << 10, 6) + Noise(16 << 10, 6) + Compressible(90000, 1));
    struct Case {
        const char* input;
        uint8_t flags;
    } cases[] = {
        {"far", kFlagLargeMode | kFlagCheckRecord | kFlagCheckExtension},
        {"near", kFlagCheckRecord | kFlagCheckExtension},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        ScriptedInteraction user;
        user.yesToAll = true;  // level 1 cannot make the copies smaller
        const std::string level1 = Create(c.input, 1, user);
        const std::string level2 = Create(c.input, 2, user);
        ASSERT_GT(level2.size(), kHeaderSize);
        EXPECT_EQ('0' + c.flags, level2[6]);
        EXPECT_EQ('0' + (kFlagCheckRecord | kFlagCheckExtension), level1[6]);
        if (c.flags & kFlagLargeMode) {
            EXPECT_LT(level2.size() * 5, level1.size() * 4);
        }
        const std::vector<Entry> extracted = Extracted(level2);
        ASSERT_EQ(1u, extracted.size());
        EXPECT_EQ(File(std::string(c.input) + "\\a.bin").data, extracted[0].data);
    }
}

// The refusals look at every entry before the order changes: the same
// warning at every level, and nothing written.
TEST_F(CreationLevelTest, WhatCannotBeArchivedWholeIsRefusedAtEveryLevel) {
    Put("one\\a.txt", Compressible(3000, 1));
    Put("two\\a.txt", Compressible(3000, 2));
    Put("sub\\b.txt", Compressible(3000, 3));
    struct Case {
        const char* what;
        std::vector<CreationInput> inputs;
        std::string warning;
    } cases[] = {
        {"two of one name",
         {{in + "one\\", "ab"}, {in + "two\\", "ab"}},
         FormatText(JapaneseFormat(MessageId::SameArchiveName), (in + "one\\a.txt").c_str(),
                    (in + "two\\a.txt").c_str(), "ab\\a.txt")},
        {"a file's name as another's directory",
         {{in + "one\\", "ab"}, {in + "sub", "ab\\a.txt"}},
         FormatText(JapaneseFormat(MessageId::SameArchiveName), (in + "one\\a.txt").c_str(),
                    (in + "sub").c_str(), "ab\\a.txt")},
        {"a missing input",
         {{in + "one", "ab\\one"}, {in + "gone", "ab\\gone"}},
         FormatText(JapaneseFormat(MessageId::InputStatFailed), (in + "gone").c_str())},
    };
    for (const Case& c : cases) {
        for (int level : {0, 1, 2}) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(level);
            ScriptedInteraction user;
            request = CreationRequest();
            request.interaction = &user;
            request.outputDir = out.c_str();
            request.level = level;
            EXPECT_EQ(Result::failed, CreateArchive(request, (in + "ab").c_str(), c.inputs));
            EXPECT_EQ(std::vector<std::string>{c.warning}, user.Texts("warning"));
            EXPECT_TRUE(ListDirectory(out).empty());
        }
    }
}

}  // namespace
