// Replays the seed corpus of the decoder fuzz target through the fuzz case
// itself, so that every build checks the cases the fuzzer starts from.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "../fuzz/decoder_fuzz_entry.h"
#include "test_files.h"

namespace {

std::string SeedDirectory() {
    std::string here = __FILE__;
    return here.substr(0, here.find_last_of("/\\") + 1) + "../fuzz/seeds/";
}

TEST(DecoderSeeds, EverySeedEndsAsItShould) {
    struct Seed {
        const char* name;
        std::optional<DecodeStatus> status;  // none: damaged in a way with no fixed end
        uint32_t segments;
        std::string first;
    };
    const Seed seeds[] = {
        {"abc_normal", DecodeStatus::Ok, 1, "ABCABCABCX"},
        {"abc_full_update", DecodeStatus::Ok, 1, "ABCABCABCX"},
        {"abc_in_pieces", DecodeStatus::Ok, 1, "ABCABCABCX"},
        {"abc_area_9", DecodeStatus::Ok, 1, "ABCABCABC"},
        {"abc_area_8", DecodeStatus::AreaExceeded, 0, "ABCA"},
        {"abc_two_segments", DecodeStatus::Ok, 2, "ABCABCABCX"},
        {"abc_cut_in_header", DecodeStatus::Truncated, 0, ""},
        {"abc_cut_in_symbols", DecodeStatus::Truncated, 0, ""},
        {"escape_run", DecodeStatus::Ok, 1, std::string(202, 'a')},
        {"large_slot_copy", DecodeStatus::Ok, 2, "xABCDyABCDzABCD"},
        {"copy_first", DecodeStatus::BadReference, 0, ""},
        {"empty_stream", std::nullopt, 0, ""},
        {"random_header", std::nullopt, 0, ""},
        {"ones_header", std::nullopt, 0, ""},
        // Bits that begin no code, behind a prefix of long codes: the reader
        // takes none of them, so it asks the source for no block that the
        // reference does not ask for (found by the fuzzer).
        {"long_code_reads_no_block_early", DecodeStatus::BadCode, 0, ""},
        // Streams of the cost parse (make_seeds.py --kq5stream).
        {"cost_parse_grammar", DecodeStatus::Ok, 1, ReadCorpusFile("canterbury/grammar.lsp")},
        {"cost_parse_grammar_both_modes", DecodeStatus::Ok, 1,
         ReadCorpusFile("canterbury/grammar.lsp")},
        {"cost_parse_xargs_large", DecodeStatus::Ok, 1, ReadCorpusFile("canterbury/xargs.1")},
        {"cost_parse_fields_full_update", DecodeStatus::Ok, 2,
         ReadCorpusFile("canterbury/fields.c").substr(0, 8000)},
    };
    std::set<std::string> named;
    for (const Seed& seed : seeds) {
        SCOPED_TRACE(seed.name);
        named.insert(seed.name);
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(SeedDirectory() + seed.name, bytes));
        decoder_fuzz::Outcome outcome =
            decoder_fuzz::RunCase(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ASSERT_TRUE(outcome.decoded);
        if (seed.status) {
            EXPECT_EQ(outcome.status, *seed.status);
            EXPECT_EQ(outcome.segmentsDone, seed.segments);
            // A damaged stream leaves no fixed bytes behind.
            if (*seed.status == DecodeStatus::Ok || *seed.status == DecodeStatus::AreaExceeded) {
                EXPECT_EQ(outcome.firstSegment, seed.first);
            }
        }
    }
    // No seed in the directory goes unreplayed.
    for (const auto& entry : std::filesystem::directory_iterator(SeedDirectory())) {
        EXPECT_EQ(named.count(entry.path().filename().string()), 1u)
            << entry.path().filename().string();
    }
}

}  // namespace
