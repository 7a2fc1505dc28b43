// Replays the seed corpus of the reader fuzz target through the fuzz case
// itself (Open and Extract with the silent interaction), so that every build
// checks the archives the fuzzer starts from.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "../fuzz/reader_fuzz_entry.h"
#include "../fuzz/reader_fuzz_memory.h"
#include "test_files.h"

namespace {

// The seeds are read in place with the runtime's own fopen: a host path.
std::string ReadSeed(const std::string& name) {
    std::string bytes;
    FILE* file = std::fopen((std::string(KQ5_READER_SEEDS_DIR) + "/" + name).c_str(), "rb");
    if (!file) return bytes;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
    std::fclose(file);
    return bytes;
}

TEST(ReaderSeeds, EverySeedEndsAsItShould) {
    struct Seed {
        const char* name;
        Result opened;
        Result extracted;
        int32_t fileCount;    // -1: not opened
        size_t filesWritten;  // in the output tree afterwards
    };
    using enum Result;
    const Seed seeds[] = {
        {"plain.kq5", done, done, 3, 3},
        // The silent interaction gives an empty password: refused before the
        // directory.
        {"password.kq5", failed, failed, -1, 0},
        {"self_extracting.kq5", done, done, 3, 3},
        {"large_mode.kq5", done, done, 4, 4},
        {"full_update.kq5", done, done, 4, 4},
        {"large_full_update.kq5", done, done, 4, 4},
        {"segments.kq5", done, done, 4, 4},
        {"no_files.kq5", done, done, 0, 0},
        {"empty_files.kq5", done, done, 2, 2},
        {"names.kq5", done, done, 2, 2},
        // Found by the fuzzer: headers that claim a directory of 1.5 and 2
        // GiB in a file of a few hundred bytes, refused as soon as the
        // stream ends instead of after the whole claimed size.
        {"huge_directory_claim.kq5", failed, failed, -1, 0},
        {"two_gigabyte_directory_claim.kq5", failed, failed, -1, 0},
        {"sizes_beyond_data.kq5", failed, failed, -1, 0},
        // The second entry stops the run; the first file stays.
        {"same_file_twice.kq5", done, failed, 2, 1},
#ifdef _WIN32
        {"through_link.kq5", done, done, 2, 2},
#else
        // Natively the case's output directory holds a link of that name.
        {"through_link.kq5", done, failed, 2, 0},
#endif
        // With the check record: verified, so every file is written; the
        // protected one again stops at the empty password.
        {"check_record.kq5", done, done, 3, 3},
        {"check_record_password.kq5", failed, failed, -1, 0},
        {"check_record_self_extracting.kq5", done, done, 3, 3},
        {"check_record_no_stub.kq5", done, done, 3, 3},
        {"check_record_segments.kq5", done, done, 4, 4},
        // The record with its extension, the index of the data segments.
        {"segment_index.kq5", done, done, 3, 3},
        {"segment_index_segments.kq5", done, done, 4, 4},
    };
    TempDirectory temp;
    std::set<std::string> named;
    for (const Seed& seed : seeds) {
        SCOPED_TRACE(seed.name);
        named.insert(seed.name);
        std::string bytes = ReadSeed(seed.name);
        ASSERT_FALSE(bytes.empty());
        reader_fuzz::Outcome outcome = reader_fuzz::RunCase(
            temp.Path(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        EXPECT_EQ(seed.opened, outcome.opened);
        EXPECT_EQ(seed.extracted, outcome.extracted);
        EXPECT_EQ(seed.fileCount, outcome.fileCount);
        EXPECT_EQ(seed.filesWritten, outcome.filesWritten);
    }
    // No seed in the directory goes unreplayed.
    for (const auto& entry : std::filesystem::directory_iterator(KQ5_READER_SEEDS_DIR)) {
        EXPECT_EQ(named.count(entry.path().filename().string()), 1u)
            << entry.path().filename().string();
    }
}

TEST(ReaderSeeds, EverySeedDecodesIntoMemoryAsItShould) {
    struct Seed {
        const char* name;
        Result opened;  // and decoded: nothing but Open fails in memory
        int32_t entries;
    };
    using enum Result;
    const Seed seeds[] = {
        {"plain.kq5", done, 3},
        {"password.kq5", failed, 0},
        {"self_extracting.kq5", done, 3},
        {"large_mode.kq5", done, 4},
        {"full_update.kq5", done, 4},
        {"large_full_update.kq5", done, 4},
        {"segments.kq5", done, 4},
        {"no_files.kq5", done, 0},
        {"empty_files.kq5", done, 2},
        {"names.kq5", done, 2},
        {"huge_directory_claim.kq5", failed, 0},
        {"two_gigabyte_directory_claim.kq5", failed, 0},
        {"sizes_beyond_data.kq5", failed, 0},
        // Neither the same file twice nor a link: nothing is written.
        {"same_file_twice.kq5", done, 2},
        {"through_link.kq5", done, 2},
        {"check_record.kq5", done, 3},
        {"check_record_password.kq5", failed, 0},
        {"check_record_self_extracting.kq5", done, 3},
        {"check_record_no_stub.kq5", done, 3},
        {"check_record_segments.kq5", done, 4},
        {"segment_index.kq5", done, 3},
        {"segment_index_segments.kq5", done, 4},
    };
    TempDirectory temp;
    for (const Seed& seed : seeds) {
        SCOPED_TRACE(seed.name);
        std::string bytes = ReadSeed(seed.name);
        ASSERT_FALSE(bytes.empty());
        reader_fuzz::MemoryOutcome outcome =
            reader_fuzz::RunInMemory(temp.Path() + "archive.kq5",
                                     reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        EXPECT_EQ(seed.opened, outcome.opened);
        EXPECT_EQ(seed.opened, outcome.decoded);
        EXPECT_EQ(seed.entries, outcome.entries);
    }
}

}  // namespace
