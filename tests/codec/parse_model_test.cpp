// The encoder's parse against a plain model of the same rules: the history
// as the decoder holds it, with a stamp per slot instead of the chains, and a
// search over all slots of the context in the order of their stamps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "codec/stream_format.h"
#include "encoder_test_helpers.h"

namespace {

class ParseModel {
  public:
    explicit ParseModel(const Modes& modes)
        : fullUpdate(modes.fullUpdate), slotCount(SlotCount(modes.largeMode)) {}

    void Segment(const uint8_t* data, uint32_t size) {
        input = data;
        slots.assign(256 * slotCount, ModelSlot{});
        nextSlot.assign(256, 0);
        filledSlots.assign(256, 0);
        uint32_t context = 0;
        for (uint32_t p = 0; p < size;) {
            const uint32_t c = input[context];
            const uint32_t r = nextSlot[c];
            uint32_t best = 0;
            uint32_t bestSlot = 0;
            if (p > 0) {
                for (uint32_t s : CandidatesByStamp(c, input[p])) {
                    const uint32_t q = slots[c * slotCount + s].position;
                    uint32_t length = 0;
                    while (p + length < size && input[q + length] == input[p + length]) {
                        ++length;
                    }
                    if (length > best) {
                        best = length;
                        bestSlot = s;
                    }
                }
            }
            uint32_t stepLength = 1;
            if (best < 2) {
                symbols.push_back(LiteralSymbol(slotCount, input[p]));
            } else {
                stepLength = best;
                const uint32_t offset = (bestSlot + slotCount - r) % slotCount;
                ModelSlot& chosen = slots[c * slotCount + bestSlot];
                if (chosen.length == best) {
                    symbols.push_back(slotCount + offset);
                    const ModelSlot oldest = slots[c * slotCount + r];
                    if (oldest.position != 0) {
                        chosen = ModelSlot{oldest.position, oldest.length, ++clock};
                    }
                } else {
                    symbols.push_back(offset);
                    symbols.push_back(best - 2);
                }
            }
            const uint32_t end = p + stepLength;
            if (end - 1 > context) {
                Register(context, best);
                ++context;
                uint32_t remaining = best - 1;
                for (; fullUpdate && context < end - 1; ++context, --remaining) {
                    const uint32_t inner = input[context];
                    if (filledSlots[inner] < slotCount) {
                        Register(context, remaining);
                    }
                }
                context = end - 1;
            }
            p = end;
        }
    }

    std::vector<uint32_t> symbols;

  private:
    struct ModelSlot {
        uint32_t position = 0;
        uint32_t length = 0;
        uint64_t stamp = 0;
    };

    std::vector<uint32_t> CandidatesByStamp(uint32_t c, uint8_t first) const {
        std::vector<uint32_t> candidates;
        for (uint32_t s = 0; s < slotCount; ++s) {
            const ModelSlot& slot = slots[c * slotCount + s];
            if (slot.position != 0 && input[slot.position] == first) {
                candidates.push_back(s);
            }
        }
        std::sort(candidates.begin(), candidates.end(), [&](uint32_t a, uint32_t b) {
            return slots[c * slotCount + a].stamp > slots[c * slotCount + b].stamp;
        });
        return candidates;
    }

    void Register(uint32_t x, uint32_t length) {
        const uint32_t c = input[x];
        const uint32_t r = nextSlot[c];
        slots[c * slotCount + r] = ModelSlot{x + 1, length, ++clock};
        filledSlots[c] = std::max(filledSlots[c], r + 1);
        nextSlot[c] = (r + 1) % slotCount;
    }

    bool fullUpdate;
    uint32_t slotCount;
    const uint8_t* input = nullptr;
    std::vector<ModelSlot> slots;
    std::vector<uint32_t> nextSlot;
    std::vector<uint32_t> filledSlots;
    uint64_t clock = 0;
};

// Text of a few letters: long chains, wrapped rings and many slot-length
// copies.
std::string FewLetters(uint32_t size, uint32_t letters) {
    std::string text;
    uint32_t seed = 7;
    for (uint32_t i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        text += static_cast<char>('a' + (seed >> 16) % letters);
    }
    return text;
}

TEST(ParseModelTest, EncoderMakesTheModelsChoices) {
    const struct {
        const char* name;
        std::string data;
        std::vector<uint32_t> segments;
    } inputs[] = {
        {"alice29", ReadCorpusFile("canterbury/alice29.txt").substr(0, 40000), {}},
        {"kennedy.xls", ReadCorpusFile("canterbury/kennedy.xls").substr(0, 30000), {}},
        {"sum", ReadCorpusFile("canterbury/sum"), {10000, 0, 28240}},
        {"two letters", FewLetters(20000, 2), {}},
        {"four letters", FewLetters(20000, 4), {5000, 15000}},
    };
    for (const auto& in : inputs) {
        ASSERT_FALSE(in.data.empty()) << in.name;
        std::vector<int32_t> segments(in.segments.begin(), in.segments.end());
        if (segments.empty()) {
            segments.push_back(static_cast<int32_t>(in.data.size()));
        }
        for (const Modes& modes : kAllModes) {
            ParseModel model(modes);
            size_t start = 0;
            for (int32_t size : segments) {
                model.Segment(Bytes(in.data) + start, static_cast<uint32_t>(size));
                start += static_cast<size_t>(size);
            }
            const std::vector<uint8_t> stream = EncodeSegments(in.data, modes, segments);
            EXPECT_EQ(model.symbols, ReadSymbols(stream, modes.largeMode, model.symbols.size()))
                << in.name << " " << ModeName(modes);
        }
    }
}

}  // namespace
