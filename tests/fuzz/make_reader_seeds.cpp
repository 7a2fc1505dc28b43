// Writes the seed corpus of the reader fuzz target: a handful of small, valid
// archives from our encoder, one per arrangement and mode the reader knows.
// Usage: make_reader_seeds DIRECTORY (tests/fuzz/reader_seeds). The test
// ReaderSeeds.EverySeedEndsAsItShould in archive_tests replays them.
#include <cstdio>
#include <string>
#include <vector>

#include "archive_builder.h"

namespace {

struct Seed {
    const char* name;
    std::vector<Entry> entries;
    BuildOptions options;
};

BuildOptions WithFlags(uint8_t flags) {
    BuildOptions options;
    options.flags = flags;
    return options;
}

BuildOptions WithPassword() {
    BuildOptions options;
    options.password = "pw";
    return options;
}

BuildOptions WithTotalSize(const int32_t* totalSize) {
    BuildOptions options;
    options.totalSize = totalSize;
    return options;
}

BuildOptions SelfExtracting() {
    BuildOptions options;
    options.selfExtracting = true;
    options.stub = "MZ stub";
    return options;
}

BuildOptions WithCheckRecord(BuildOptions options) {
    options.checkRecord = true;
    return options;
}

// The record as creation writes it: its extension with the segment index.
BuildOptions WithSegmentIndex(BuildOptions options) {
    options.checkRecord = true;
    options.segmentIndex = true;
    return options;
}

// A self-extracting file whose stub is gone: the header at the start, the
// trailer still counting the whole file.
BuildOptions WithoutStub() {
    BuildOptions options = SelfExtracting();
    options.stub.clear();
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_reader_seeds DIRECTORY\n");
        return 2;
    }
    const std::vector<Entry> texts = {
        {"docs\\a.txt", "alpha alpha alpha alpha beta", 1000000000},
        {"docs\\sub\\b.txt", "bravo", 1100000000},
        {"docs\\c.bin", std::string("\0\1\2\3\xFF", 5), 1200000000},
    };
    std::string repeated;
    for (int i = 0; i < 12; ++i) repeated += "abcabcabd-" + std::to_string(i % 3);
    // Three data segments: the batch limit is the largest file.
    const std::vector<Entry> segments = {
        {"s\\first", repeated, 1000},
        {"s\\second", repeated.substr(0, 100), 2000},
        {"s\\third", "", 3000},
        {"s\\fourth", repeated.substr(10, 60), 4000},
    };
    // One byte of data more than the sizes hold.
    const int32_t oneMore = static_cast<int32_t>(DirectoryBlock(texts).size()) + 28 + 5 + 5 + 1;
    const Seed seeds[] = {
        {"plain.kq5", texts, {}},
        {"password.kq5", texts, WithPassword()},
        {"self_extracting.kq5", texts, SelfExtracting()},
        {"large_mode.kq5", segments, WithFlags(kFlagLargeMode)},
        {"full_update.kq5", segments, WithFlags(kFlagFullUpdate)},
        {"large_full_update.kq5", segments, WithFlags(kFlagLargeMode | kFlagFullUpdate)},
        {"segments.kq5", segments, {}},
        {"no_files.kq5", {}, {}},
        {"empty_files.kq5", {{"e\\one", ""}, {"e\\two", ""}}, {}},
        // A trail byte 0x5C and "/" separators, which the reader turns into "\".
        {"names.kq5", {{"d/\x95\x5C.txt", "table"}, {"d/e/f.txt", "nested"}}, {}},
        {"sizes_beyond_data.kq5", texts, WithTotalSize(&oneMore)},
        {"same_file_twice.kq5", {{"d\\same", "first"}, {"d\\same", "second"}}, {}},
        // The fuzz case puts a link "link" into the output directory (natively).
        {"through_link.kq5", {{"ok.txt", "ok"}, {"link\\inside.txt", "through"}}, {}},
        // The check record after the stream (and before the trailer).
        {"check_record.kq5", texts, WithCheckRecord({})},
        {"check_record_password.kq5", texts, WithCheckRecord(WithPassword())},
        {"check_record_self_extracting.kq5", texts, WithCheckRecord(SelfExtracting())},
        {"check_record_no_stub.kq5", texts, WithCheckRecord(WithoutStub())},
        {"check_record_segments.kq5", segments,
         WithCheckRecord(WithFlags(kFlagLargeMode | kFlagFullUpdate))},
        {"segment_index.kq5", texts, WithSegmentIndex({})},
        {"segment_index_segments.kq5", segments,
         WithSegmentIndex(WithFlags(kFlagLargeMode | kFlagFullUpdate))},
    };
    for (const Seed& seed : seeds) {
        const std::string bytes = BuildArchive(seed.entries, seed.options);
        const std::string path = std::string(argv[1]) + "/" + seed.name;
        FILE* file = std::fopen(path.c_str(), "wb");
        if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
            std::fclose(file) != 0) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
