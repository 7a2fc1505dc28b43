// The encoder's cost parse (costPasses >= 1): its streams decode exactly, by
// the decoder and by the fuzz target's plain reference decoder, in every mode,
// cut into segments and fed by growing targets; a pass more never makes a
// one-segment stream larger, so none is larger than the greedy one; and it
// makes the choices the greedy parse cannot: a cheaper slot among equally
// long matches, and a copy shorter than the longest match.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "../fuzz/reference_decoder.h"
#include "codec/byte_source.h"
#include "codec/stream_decoder.h"
#include "codec/stream_encoder.h"
#include "corpus_params.h"
#include "encoder_test_helpers.h"

namespace {

// Encodes as the creation driver does, targets growing by step (0: one call
// per segment).
std::vector<uint8_t> EncodeWithPasses(const std::string& data, const Modes& modes, int passes,
                                      std::vector<int32_t> segments = {}, int32_t step = 0) {
    return EncodeSegments(data, modes, std::move(segments), step, passes);
}

// Both decoders restore every segment.
void ExpectDecodes(const std::vector<uint8_t>& stream, const std::string& data, const Modes& modes,
                   const std::vector<int32_t>& segments) {
    MemoryByteSource source(stream.data(), static_cast<uint32_t>(stream.size()));
    MemoryByteSource referenceSource(stream.data(), static_cast<uint32_t>(stream.size()));
    StreamDecoder decoder(source, modes.fullUpdate, modes.largeMode);
    reference::Decoder reference(referenceSource, modes.fullUpdate, modes.largeMode);
    ASSERT_TRUE(decoder.Ready());
    size_t start = 0;
    for (size_t n = 0; n < segments.size(); ++n) {
        const int32_t size = segments[n];
        const std::string expected = data.substr(start, static_cast<size_t>(size));
        std::string area(static_cast<size_t>(size) + 1, '\0');
        std::string referenceArea(static_cast<size_t>(size) + 1, '\0');
        decoder.Reset(reinterpret_cast<uint8_t*>(area.data()), size);
        reference.Reset(reinterpret_cast<uint8_t*>(referenceArea.data()), size);
        ASSERT_EQ(DecodeStatus::Ok, decoder.DecodeUntil(size)) << "segment " << n;
        ASSERT_EQ(DecodeStatus::Ok, reference.DecodeUntil(size)) << "segment " << n;
        ASSERT_TRUE(area.compare(0, static_cast<size_t>(size), expected) == 0) << "segment " << n;
        ASSERT_TRUE(referenceArea.compare(0, static_cast<size_t>(size), expected) == 0)
            << "segment " << n;
        start += static_cast<size_t>(size);
    }
}

class CostParseRoundTripTest : public testing::TestWithParam<CorpusParam> {};

// One segment, three, and empty ones around a one-byte one; one pass and two.
// The large files (natively only) in three segments with one pass: the
// sanitizers make the cost parse slow.
TEST_P(CostParseRoundTripTest, CorpusFileDecodesInAllCuts) {
    const std::string data = ReadCorpusFile(std::get<0>(GetParam()));
    ASSERT_FALSE(data.empty());
    const Modes& modes = kAllModes[std::get<1>(GetParam())];
    const int32_t size = static_cast<int32_t>(data.size());
    const int32_t third = size / 3;
    struct Run {
        int passes;
        std::vector<int32_t> segments;
    };
    std::vector<Run> runs = {{1, {third, third, size - 2 * third}}};
    if (size < 2'000'000) {
        runs = {
            {1, {size}},
            {2, {size}},
            {2, {third, third, size - 2 * third}},
            {2, {0, 1, 0, size - 1}},
        };
    }
    for (const Run& run : runs) {
        SCOPED_TRACE(testing::Message()
                     << run.passes << " passes, " << run.segments.size() << " segments");
        const std::vector<uint8_t> stream =
            EncodeWithPasses(data, modes, run.passes, run.segments, 20000);
        ExpectDecodes(stream, data, modes, run.segments);
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, CostParseRoundTripTest,
                         testing::Combine(testing::ValuesIn(kSmallCorpusFiles),
                                          testing::Range(0, 4)),
                         CorpusParamName);

#ifndef _WIN32
INSTANTIATE_TEST_SUITE_P(LargeCorpus, CostParseRoundTripTest,
                         testing::Combine(testing::ValuesIn(kLargeCorpusFiles),
                                          testing::Range(0, 4)),
                         CorpusParamName);
#endif

// The steps go to the writer as the targets grow; the stream is the one of a
// single call, and the greedy stream stays what it was.
TEST(CostParseTest, GrowingTargetsGiveTheStreamOfOneCall) {
    const std::string data = ReadCorpusFile("canterbury/cp.html");
    ASSERT_FALSE(data.empty());
    const std::vector<int32_t> segments = {1000, 0, 20000, 3603};
    for (const Modes& modes : kAllModes) {
        SCOPED_TRACE(ModeName(modes));
        EXPECT_EQ(EncodeWithPasses(data, modes, 2, segments, 1),
                  EncodeWithPasses(data, modes, 2, segments, 0));
        EXPECT_EQ(EncodeWithPasses(data, modes, 0, segments, 700),
                  EncodeSegments(data, modes, segments));
    }
}

// Nine MiB of noise: as one greedy segment it fills the symbol store, so the
// codes are fixed at its end.
std::string Noise() {
    std::string noise(9u << 20, '\0');
    uint32_t state = 1;
    for (char& c : noise) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    return noise;
}

// The segments, each after the one before in data, handed to the encoder as
// the creation driver does with parse workers: as many in hand as it takes,
// each coded in steps of step bytes (0: one call per segment). greedy marks
// the segments parsed greedily; with forecast the encoder is told first how
// many bytes of each kind the stream holds, as the creation driver does from
// level 1 on.
std::vector<uint8_t> EncodeAhead(const std::string& data, const std::vector<int32_t>& segments,
                                 const std::vector<bool>& greedy, int workers,
                                 bool forecast = false, int32_t step = 5000) {
    RecordingSink sink;
    StreamEncoder encoder(sink, false, false, 2, workers);
    EXPECT_TRUE(encoder.Ready());
    std::vector<size_t> starts(1, 0);
    uint64_t kindBytes[2] = {0, 0};  // plain, greedy
    for (size_t n = 0; n < segments.size(); ++n) {
        starts.push_back(starts.back() + static_cast<size_t>(segments[n]));
        kindBytes[greedy[n] ? 1 : 0] += static_cast<uint64_t>(segments[n]);
    }
    if (forecast) {
        encoder.Forecast(kindBytes[0], kindBytes[1]);
    }
    size_t queued = 0;
    for (size_t n = 0; n < segments.size(); ++n) {
        while (queued < segments.size() &&
               queued < n + static_cast<size_t>(encoder.SegmentsInHand())) {
            encoder.Queue(Bytes(data) + starts[queued], segments[queued], greedy[queued]);
            ++queued;
        }
        encoder.Next();
        for (int32_t position = 0; position < segments[n];) {
            position = step == 0 ? segments[n] : std::min(position + step, segments[n]);
            encoder.EncodeUntil(position);
        }
    }
    EXPECT_EQ(encoder.Finish(), FinishResult::Done);
    return sink.bytes;
}

// With the forecast, the codes fixed when the store fills (in the noise,
// coded greedily after text) rest on the bytes coded before it filled: the
// stream is the same however the targets fall, in one call per segment or in
// steps.
TEST(CostParseTest, CodesFixedByTheForecastDoNotDependOnTheTargets) {
    const std::string text = ReadCorpusFile("canterbury/alice29.txt");
    ASSERT_FALSE(text.empty());
    const std::string data = text + Noise();
    const std::vector<int32_t> segments = {static_cast<int32_t>(text.size()),
                                           static_cast<int32_t>(data.size() - text.size())};
    const std::vector<bool> greedy = {false, true};
    const std::vector<uint8_t> inSteps = EncodeAhead(data, segments, greedy, 1, true);
    ExpectDecodes(inSteps, data, kAllModes[0], segments);
    for (int32_t step : {0, 1 << 20}) {
        EXPECT_EQ(EncodeAhead(data, segments, greedy, 1, true, step), inSteps) << step;
    }
}

// The text after the noise comes kParseAhead segments after it (empty ones
// between), so its parse prices by the fixed codes. Its stream decodes, and
// is smaller than the greedy stream of the same text.
TEST(CostParseTest, TextAfterTheCodesAreFixedIsParsedByThem) {
    const std::string text = ReadCorpusFile("canterbury/alice29.txt");
    ASSERT_FALSE(text.empty());
    const std::string noise = Noise();
    std::vector<int32_t> segments(kParseAhead + 1, 0);
    segments.front() = static_cast<int32_t>(noise.size());
    segments.back() = static_cast<int32_t>(text.size());
    std::vector<bool> greedy(segments.size(), false);
    greedy.front() = true;
    const std::vector<uint8_t> parsed = EncodeAhead(noise + text, segments, greedy, 1);
    std::vector<bool> allGreedy(segments.size(), true);
    const std::vector<uint8_t> plain = EncodeAhead(noise + text, segments, allGreedy, 1);
    ExpectDecodes(parsed, noise + text, kAllModes[0], segments);
    EXPECT_LT(parsed.size(), plain.size());
}

// With parse workers the segments are parsed at once on threads, each
// gathering its lookahead in lanes, yet the stream is the one of one segment
// at a time: before the codes are fixed, where they are (the noise), for the
// segments priced by them, and where long matches run across the lanes'
// blocks (a piece of text many times over). With the forecast, the codes
// fixed in the noise rest on the bytes coded before the store filled, which
// must not depend on when the noise's parse on its worker ended. An encoder
// gone with parses under way stops them.
TEST(CostParseTest, ParseWorkersGiveTheStreamOfOneSegmentAtATime) {
    const std::string text = ReadCorpusFile("canterbury/alice29.txt");
    ASSERT_FALSE(text.empty());
    const std::string noise = Noise();
    std::string repeated;
    for (int i = 0; i < 20; ++i) repeated += text.substr(static_cast<size_t>(i) * 7, 3000);
    const std::string data = text.substr(0, 20000) + repeated + noise + text;
    std::vector<int32_t> segments = {20000, static_cast<int32_t>(repeated.size()),
                                     static_cast<int32_t>(noise.size())};
    const int32_t piece = static_cast<int32_t>(text.size()) / 12;
    for (int i = 0; i < 11; ++i) {
        segments.push_back(i == 4 ? 0 : piece);
    }
    segments.push_back(static_cast<int32_t>(text.size()) - 10 * piece);
    std::vector<bool> greedy(segments.size(), false);
    greedy[2] = true;
    for (bool forecast : {false, true}) {
        SCOPED_TRACE(forecast ? "forecast" : "no forecast");
        const std::vector<uint8_t> oneAtATime = EncodeAhead(data, segments, greedy, 1, forecast);
        ExpectDecodes(oneAtATime, data, kAllModes[0], segments);
        for (int workers : {2, 3, kParseAhead}) {
            EXPECT_EQ(EncodeAhead(data, segments, greedy, workers, forecast), oneAtATime)
                << workers << " workers";
        }
    }

    RecordingSink sink;
    {
        StreamEncoder encoder(sink, false, false, 2, kParseAhead);
        ASSERT_EQ(encoder.SegmentsInHand(), kParseAhead);
        for (int i = 0; i < kParseAhead; ++i) {
            encoder.Queue(Bytes(text), static_cast<int32_t>(text.size()));
        }
        encoder.Next();
        encoder.EncodeUntil(1000);
    }
    EXPECT_TRUE(sink.bytes.empty());
}

// The prices are integers and the choices follow from them alone, so both
// builds make the same stream: fixed fingerprints, in the order of kAllModes,
// of two passes.
TEST(CostParseTest, StreamsAreTheSameInBothBuilds) {
    const struct {
        const char* file;
        uint64_t fingerprints[4];
    } cases[] = {
        {"canterbury/fields.c",
         {0x7cc2f60f26bc6c1eu, 0x4a9732cb7eea551fu, 0xeb80b1f30f0b8200u, 0x469039c494419100u}},
        {"canterbury/xargs.1",
         {0x940d29af9ddd2722u, 0x8dd83c105a20fcaeu, 0x742528fa7539525u, 0xd266bd916faf5f29u}},
    };
    for (const auto& c : cases) {
        const std::string data = ReadCorpusFile(c.file);
        ASSERT_FALSE(data.empty()) << c.file;
        for (size_t m = 0; m < 4; ++m) {
            const std::vector<uint8_t> stream = EncodeWithPasses(data, kAllModes[m], 2);
            EXPECT_EQ(c.fingerprints[m], Fingerprint(stream))
                << c.file << " " << ModeName(kAllModes[m]) << std::hex << " 0x"
                << Fingerprint(stream);
        }
    }
}

// A one-segment stream holds the parse of fewest bits among its passes, the
// greedy one among them, under the very codes the writer builds from that
// parse: so each pass more gives at most as many bytes.
TEST(CostParseTest, MorePassesNeverGiveALargerStream) {
    std::string run(3000, 'a');
    run += "ab";
    run += std::string(500, 'b');
    const std::string fixtures[] = {
        ReadCorpusFile("canterbury/grammar.lsp"),
        ReadCorpusFile("canterbury/xargs.1"),
        ReadCorpusFile("canterbury/sum"),
        ReadCorpusFile("artificial/random.txt").substr(0, 30000),
        ReadCorpusFile("artificial/alphabet.txt"),
        ReadCorpusFile("artificial/a.txt"),
        run,
        "",
    };
    for (const std::string& data : fixtures) {
        for (const Modes& modes : kAllModes) {
            SCOPED_TRACE(testing::Message() << data.size() << " bytes, " << ModeName(modes));
            size_t previous = Encode(data, modes).size();
            for (int passes = 1; passes <= 3; ++passes) {
                const std::vector<uint8_t> stream = EncodeWithPasses(data, modes, passes);
                EXPECT_LE(stream.size(), previous) << passes << " passes";
                previous = stream.size();
                ExpectDecodes(stream, data, modes, {static_cast<int32_t>(data.size())});
            }
        }
    }
}

// Replays a stream's steps over its one segment in a plain model of the
// history (a stamp per slot for the chain order: written or moved last
// first), and tells for each copy what else the history offered there.
struct CopyStep {
    uint32_t symbol;
    uint32_t length;
    uint32_t longest;  // the longest match of any slot
    // A slot the greedy parse would have taken for a match this long: one
    // earlier in chain order that matches at least as far as the chosen one.
    bool earlierAtLeastAsLong;
    uint32_t earlierSymbol;
};

std::vector<CopyStep> ReplayCopies(const std::vector<uint8_t>& stream, const std::string& data,
                                   const Modes& modes) {
    struct Slot {
        bool used = false;
        uint32_t position = 0;
        uint32_t length = 0;
        uint64_t stamp = 0;
    };
    const uint32_t d = SlotCount(modes.largeMode);
    const uint8_t* in = Bytes(data);
    const uint32_t size = static_cast<uint32_t>(data.size());
    std::vector<Slot> slots(256 * d);
    std::vector<uint32_t> registrations(256, 0);
    uint64_t clock = 0;
    auto registerRun = [&](uint32_t x, uint32_t length) {
        const uint32_t c = in[x];
        slots[c * d + registrations[c] % d] = Slot{true, x + 1, length, ++clock};
        ++registrations[c];
    };
    auto matchLength = [&](uint32_t q, uint32_t p) {
        uint32_t n = 0;
        while (p + n < size && in[q + n] == in[p + n]) {
            ++n;
        }
        return n;
    };

    MemoryByteSource source(stream.data(), static_cast<uint32_t>(stream.size()));
    SymbolReader reader(source, modes.largeMode);
    std::vector<CopyStep> copies;
    for (uint32_t p = 0; p < size;) {
        const uint32_t symbol = reader.ReadMainSymbol();
        const SymbolKind kind = KindOf(d, symbol);
        uint32_t length = 1;
        if (kind != SymbolKind::Literal) {
            const uint32_t c = in[p - 1];
            const uint32_t r = registrations[c] % d;
            const uint32_t offset = kind == SymbolKind::SlotLengthCopy ? symbol - d : symbol;
            Slot& chosen = slots[c * d + (r + offset) % d];
            length = kind == SymbolKind::SlotLengthCopy ? chosen.length
                                                        : reader.ReadLengthValue() + kMinCopyLength;
            CopyStep step{symbol, length, 0, false, 0};
            const uint32_t reach = matchLength(chosen.position, p);
            for (uint32_t k = 0; k < d; ++k) {
                const Slot& other = slots[c * d + (r + k) % d];
                if (!other.used) {
                    continue;
                }
                const uint32_t match = matchLength(other.position, p);
                step.longest = std::max(step.longest, match);
                if (other.stamp > chosen.stamp && match >= reach && match >= length) {
                    step.earlierAtLeastAsLong = true;
                    step.earlierSymbol =
                        kind == SymbolKind::SlotLengthCopy && other.length == length ? d + k : k;
                }
            }
            copies.push_back(step);
            if (kind == SymbolKind::SlotLengthCopy && registrations[c] >= d) {
                chosen = Slot{true, slots[c * d + r].position, slots[c * d + r].length, ++clock};
            }
        }
        if (p > 0) {
            registerRun(p - 1, length);
            for (uint32_t x = p; modes.fullUpdate && x < p + length - 1; ++x) {
                if (registrations[in[x]] < d) {
                    registerRun(x, p + length - 1 - x);
                }
            }
        }
        p += length;
    }
    return copies;
}

// Text where both choices pay: among equally long matches a slot whose
// symbol has a shorter code than the one met first in chain order, and a
// copy stopped short of the longest match (for a cheaper step after it).
TEST(CostParseTest, ChoosesACheaperSlotAndAShorterCopy) {
    const std::string data = ReadCorpusFile("canterbury/alice29.txt").substr(0, 40000);
    ASSERT_FALSE(data.empty());
    for (const Modes& modes : kAllModes) {
        SCOPED_TRACE(ModeName(modes));
        const std::vector<uint8_t> stream = EncodeWithPasses(data, modes, 2);
        EXPECT_LT(stream.size(), Encode(data, modes).size());
        const StreamCodes codes = ReadStreamCodes(stream, modes.largeMode);
        uint32_t cheaperSlots = 0;
        uint32_t shorterCopies = 0;
        for (const CopyStep& step : ReplayCopies(stream, data, modes)) {
            if (step.earlierAtLeastAsLong &&
                codes.main.lengths[step.symbol] < codes.main.lengths[step.earlierSymbol]) {
                ++cheaperSlots;
            }
            if (step.length < step.longest) {
                ++shorterCopies;
            }
        }
        EXPECT_GT(cheaperSlots, 0u);
        EXPECT_GT(shorterCopies, 0u);
    }
}

}  // namespace
