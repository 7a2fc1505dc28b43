// Data segments decoded ahead on workers: the same files, the same messages
// in the same order and the same refusals as one at a time, for any number
// of workers, with a password, in compare mode, with damage in a middle
// segment, and with segments too large for the budget.
#include "archive/read/parallel_segments.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "archive/format/archive_format.h"
#include "archive/format/check_record.h"
#include "archive/read/archive_reader.h"
#include "archive/read/extraction.h"
#include "archive/read/test_run.h"
#include "archive_builder.h"
#include "scripted_interaction.h"
#include "stream_layout.h"
#include "test_files.h"
#include "util/crt_files.h"
#include "util/file_system.h"

namespace {

const char kStub[] = "MZ stub";

// Text whose bytes differ from file to file, so that damage shows.
std::string Text(int seed, size_t size) {
    std::string text;
    uint32_t state = static_cast<uint32_t>(seed) * 2654435761u + 1;
    while (text.size() < size) {
        state = state * 1103515245u + 12345u;
        text += "word" + std::to_string(state >> 22) + (state & 0x100 ? "\n" : " ");
    }
    text.resize(size);
    return text;
}

// Sizes that cut seven data segments of one to four files: [0] [1] [2 3] [4]
// [5 6 7] [8] [9 10 11 12], two of them empty; each decoded in steps of
// 20,000 bytes.
std::vector<Entry> Entries() {
    const size_t sizes[] = {60000, 50000, 14000, 16000, 60000, 24000, 22000,
                            12000, 60000, 0,     0,     58000, 800};
    std::vector<Entry> entries;
    for (size_t i = 0; i < std::size(sizes); ++i) {
        entries.push_back({"d\\f" + std::to_string(i) + ".txt", Text(static_cast<int>(i), sizes[i]),
                           1000000000 + static_cast<int32_t>(i)});
    }
    return entries;
}

struct Arrangement {
    const char* what;
    uint8_t flags;
    const char* password;
    bool selfExtracting;
};
const Arrangement kArrangements[] = {
    {"plain", 0, "", false},
    {"password", 0, "pw", false},
    {"self-extracting, password", 0, "pw", true},
    {"both stream modes", kFlagLargeMode | kFlagFullUpdate, "", false},
};

BuildOptions OptionsFor(const Arrangement& a, bool indexed = true) {
    BuildOptions options;
    options.flags = a.flags;
    options.password = a.password;
    options.selfExtracting = a.selfExtracting;
    options.stub = kStub;
    options.checkRecord = true;
    options.segmentIndex = indexed;
    return options;
}

// The record's index, read back as a reader finds it.
std::vector<uint64_t> IndexOf(const std::string& archive, const Arrangement& a) {
    const size_t headerAt = a.selfExtracting ? std::strlen(kStub) : 0;
    const StreamLayout layout = MeasureLayout(archive, headerAt, a.selfExtracting, a.password);
    const size_t fixedAt =
        layout.streamEnd - CheckRecordSize(static_cast<int64_t>(Entries().size()));
    std::string bytes = archive.substr(layout.recordStart, fixedAt - layout.recordStart);
    PasswordKey key;
    if (a.password[0]) key = DeriveKey(a.password, std::strlen(a.password));
    ApplyKeyAt(key.key, static_cast<int64_t>(layout.recordStart - headerAt - kHeaderSize),
               reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    CheckRecord record;
    EXPECT_TRUE(
        DecodeCheckExtension(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), record));
    return record.segmentStarts;
}

// What one run did: its result, every call to the interaction in order (a
// notice by its id, since the finishing one carries the time taken) and the
// files it left.
struct Outcome {
    Result result = Result::failed;
    std::vector<std::string> calls;
    std::vector<std::string> files;

    bool operator==(const Outcome& other) const {
        return result == other.result && calls == other.calls && files == other.files;
    }
};

std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
    out << "result " << static_cast<int>(outcome.result) << "\n";
    for (const std::string& call : outcome.calls) out << "  " << call << "\n";
    for (const std::string& file : outcome.files) out << "  file " << file << "\n";
    return out;
}

enum class Command { extract, compare, test };

class ParallelSegmentsTest : public ::testing::Test {
  protected:
    // Runs the archive with workers (0: one at a time, on the reader's own
    // decoder) and the given budget. Compare runs over the intact files.
    Outcome Decode(const std::string& archive, Command run, int workers,
                   int64_t budget = ParallelSegments::kDefaultBudget) {
        DeleteTree(PathString(out.Path().c_str()));
        CreateDirectoryA(out.Path().c_str(), nullptr);
        if (run == Command::compare) {
            for (const Entry& e : Entries()) {
                CreateDirectoryA((out / "d").c_str(), nullptr);
                EXPECT_TRUE(WriteWholeFile(out / e.name, e.data));
                EXPECT_EQ(0, SetModificationTime((out / e.name).c_str(), e.time, e.time));
            }
        }
        const std::string path = temp / "a.kq5";
        EXPECT_TRUE(WriteWholeFile(path, archive));
        ScriptedInteraction user;
        user.password = "pw";
        user.yesToAll = run != Command::compare;
        user.answers = {Answer::No, Answer::Yes};  // compare: not overwrite; compare
        ArchiveReader reader(user);
        ParallelSegments parallel(workers, budget);
        if (workers > 0) reader.DecodeAheadWith(&parallel);
        Outcome outcome;
        outcome.result = run == Command::test
                             ? TestArchive(reader, path.c_str())
                             : OpenAndExtract(reader, path.c_str(), out.Path().c_str());
        for (const InteractionCall& call : user.calls) {
            outcome.calls.push_back(call.kind + ": " +
                                    (call.kind == "info"
                                         ? std::to_string(static_cast<int>(call.message.id))
                                         : call.text));
        }
        // Every name below the output directory; a temporary one too.
        for (const std::string& name : ListDirectory(out / "d\\")) {
            std::string bytes;
            bool original = false;
            for (const Entry& e : Entries()) {
                if (e.name == "d\\" + name && ReadWholeFile(out / e.name, bytes)) {
                    original = bytes == e.data;
                }
            }
            outcome.files.push_back(name + (original ? "" : " (not an original)"));
        }
        return outcome;
    }

    // Every run and every worker count gives what one at a time gives.
    void ExpectAsOneAtATime(const std::string& archive, int64_t budget, bool intact) {
        for (Command run : {Command::extract, Command::compare, Command::test}) {
            SCOPED_TRACE(run == Command::extract ? "x" : run == Command::compare ? "d" : "t");
            const Outcome alone = Decode(archive, run, 0);
            if (intact) {
                ASSERT_EQ(Result::done, alone.result) << alone;
            }
            for (int workers : {1, 2, 8}) {
                SCOPED_TRACE(std::to_string(workers) + " workers");
                EXPECT_EQ(alone, Decode(archive, run, workers, budget));
            }
        }
    }

    TempDirectory temp, out;
};

TEST_F(ParallelSegmentsTest, IntactArchivesDecodeAsOneAtATime) {
    for (const Arrangement& a : kArrangements) {
        SCOPED_TRACE(a.what);
        const std::string archive = BuildArchive(Entries(), OptionsFor(a));
        ASSERT_EQ(7u, IndexOf(archive, a).size());
        // All in one run; each in a run of its own; those beyond the budget
        // the usual way, placed at their bit.
        for (int64_t budget : {ParallelSegments::kDefaultBudget, int64_t{120000}, int64_t{40000}}) {
            SCOPED_TRACE("budget " + std::to_string(budget));
            ExpectAsOneAtATime(archive, budget, true);
        }
    }
}

// A bit flipped in the middle segment's bytes: the code broken there, or only
// its contents, which the record then refuses; in both cases the earlier
// files written and the same refusal, whichever way it was decoded.
TEST_F(ParallelSegmentsTest, DamageInAMiddleSegmentIsRefusedAsOneAtATime) {
    for (const Arrangement& a : kArrangements) {
        SCOPED_TRACE(a.what);
        const std::string archive = BuildArchive(Entries(), OptionsFor(a));
        const std::vector<uint64_t> index = IndexOf(archive, a);
        const size_t streamAt = (a.selfExtracting ? std::strlen(kStub) : 0) + kHeaderSize;
        const size_t from = streamAt + index[4] / 8 + 1;
        const size_t to = streamAt + index[5] / 8;
        ASSERT_LT(from + 8, to);
        // A few bytes spread over the segment, a different bit in each.
        for (size_t at = from, bit = 0; at < to; at += (to - from) / 4, bit += 3) {
            SCOPED_TRACE("byte " + std::to_string(at) + " bit " + std::to_string(bit % 8));
            std::string damaged = archive;
            damaged[at] = static_cast<char>(damaged[at] ^ (1 << (bit % 8)));
            for (int64_t budget :
                 {ParallelSegments::kDefaultBudget, int64_t{120000}, int64_t{40000}}) {
                SCOPED_TRACE("budget " + std::to_string(budget));
                ExpectAsOneAtATime(damaged, budget, false);
            }
            // The segments before it written, at most the files of its
            // own before the damaged one, nothing after it.
            const Outcome outcome = Decode(damaged, Command::extract, 2);
            EXPECT_EQ(Result::failed, outcome.result);
            const std::vector<std::string> upToIt = {"f0.txt", "f1.txt", "f2.txt", "f3.txt",
                                                     "f4.txt", "f5.txt", "f6.txt"};
            ASSERT_GE(outcome.files.size(), 5u) << outcome;
            ASSERT_LE(outcome.files.size(), upToIt.size()) << outcome;
            EXPECT_TRUE(std::equal(outcome.files.begin(), outcome.files.end(), upToIt.begin()))
                << outcome;
        }
    }
}

// An index whose start of a segment is not where it starts (no writer of
// ours makes one; the record's CRC holds): that segment is decoded from the
// wrong bit, on a worker (a budget that puts every segment in a run of its
// own) or placed on the reader's decoder (a budget below it), and the files'
// CRCs refuse what comes out before it stands under any name. One at a time
// never looks at the index.
TEST_F(ParallelSegmentsTest, AWrongStartIsRefusedBeforeAnythingWrongIsWritten) {
    const Arrangement& a = kArrangements[0];
    std::vector<uint64_t> starts = IndexOf(BuildArchive(Entries(), OptionsFor(a)), a);
    starts[4] += 3;
    BuildOptions options = OptionsFor(a);
    options.segmentStarts = &starts;
    const std::string archive = BuildArchive(Entries(), options);
    ASSERT_EQ(Result::done, Decode(archive, Command::extract, 0).result);
    for (auto [workers, budget] : {std::pair{1, 120000}, {2, 240000}, {8, 960000}, {2, 40000}}) {
        SCOPED_TRACE(std::to_string(workers) + " workers, budget " + std::to_string(budget));
        const Outcome outcome = Decode(archive, Command::extract, workers, budget);
        EXPECT_EQ(Result::failed, outcome.result);
        EXPECT_EQ((std::vector<std::string>{"f0.txt", "f1.txt", "f2.txt", "f3.txt", "f4.txt"}),
                  outcome.files)
            << outcome;
        EXPECT_EQ(1u, std::count_if(
                          outcome.calls.begin(), outcome.calls.end(),
                          [](const std::string& call) { return call.rfind("warning: ", 0) == 0; }))
            << outcome;
    }
}

// Older archives, and those of -n, have no index: read as before, the
// workers left idle.
TEST_F(ParallelSegmentsTest, AnArchiveWithoutTheIndexReadsAsBefore) {
    for (const Arrangement& a : kArrangements) {
        SCOPED_TRACE(a.what);
        for (bool checkRecord : {true, false}) {
            BuildOptions options = OptionsFor(a, false);
            options.checkRecord = checkRecord;
            ExpectAsOneAtATime(BuildArchive(Entries(), options), ParallelSegments::kDefaultBudget,
                               true);
        }
    }
}

}  // namespace
