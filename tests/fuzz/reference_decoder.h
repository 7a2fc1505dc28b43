// A plain decoder, step by step as the stream is defined, with none of the
// fast paths: bits taken in pieces of at most 8, the codes built by merging
// the groups bit by bit, symbols found by scanning, slots held as offsets
// with -1 for empty. The fuzz case checks the real decoder against it.
// Where the definition leaves a choice, this does what the real one does:
// codes longer than 32 bits never match, filler bits are 0, the source is not
// asked again once it returned 0, and a stream whose consumed bits run past
// the delivered bytes is refused.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "codec/byte_source.h"
#include "codec/stream_decoder.h"
#include "codec/stream_format.h"

namespace reference {

class Reader {
  public:
    Reader(ByteSource& source, bool largeMode)
        : source(source), mainCount(MainSymbolCount(largeMode)) {
        blockCount = Fill();
        for (int i = 0; i < 4; ++i) {
            lookahead = lookahead << 8 | TakeByte();
        }
        std::vector<uint32_t> mainWeights(mainCount);
        std::vector<uint32_t> lengthWeights(kLengthSymbolCount);
        for (uint32_t& w : mainWeights) {
            w = lookahead >> 27;
            Consume(5);
        }
        for (uint32_t& w : lengthWeights) {
            w = lookahead >> 27;
            Consume(5);
        }
        Build(mainWeights, mainCodes, mainLengths);
        Build(lengthWeights, lengthCodes, lengthLengths);
        for (uint32_t s = 0; s < mainCount; ++s) {
            sorted.push_back({mainCodes[s], mainLengths[s], static_cast<uint16_t>(s)});
        }
        std::sort(sorted.begin(), sorted.end(), [](const Sorted& a, const Sorted& b) {
            if (a.code != b.code) {
                return a.code < b.code;
            }
            return (uint32_t{a.symbol} << 16 | a.length) < (uint32_t{b.symbol} << 16 | b.length);
        });
        fastIndex.assign(4096, 0xFFFF);
        for (uint32_t i = mainCount - 1; i >= 1; --i) {
            fastIndex[sorted[i].code >> 20] = static_cast<uint16_t>(i);
        }
        fastIndex[0] = 0;
        for (uint32_t p = 1; p < 4096; ++p) {
            if (fastIndex[p] == 0xFFFF) {
                fastIndex[p] = fastIndex[p - 1];
            }
        }
    }

    uint32_t ReadMainSymbol() {
        uint32_t i = fastIndex[lookahead >> 20];
        if (i < mainCount && sorted[i].length < 12) {
            Consume(sorted[i].length);
            return sorted[i].symbol;
        }
        for (; i < mainCount; ++i) {
            if (Matches(sorted[i].code, sorted[i].length)) {
                Consume(sorted[i].length);
                return sorted[i].symbol;
            }
        }
        badCode = true;
        return 0;
    }

    uint32_t ReadLengthValue() {
        for (uint32_t s = 0; s < 127; ++s) {
            if (Matches(lengthCodes[s], lengthLengths[s])) {
                Consume(lengthLengths[s]);
                return s;
            }
        }
        if (Matches(lengthCodes[127], lengthLengths[127])) {
            Consume(lengthLengths[127]);
            uint32_t n = (lookahead >> 27) + 1;
            Consume(5);
            uint32_t value = n == 32 ? lookahead : lookahead >> (32 - n);
            Consume(n);
            return value;
        }
        badCode = true;
        return 0;
    }

    bool badCode = false;
    bool Truncated() const { return consumedBits > 8 * deliveredBytes; }

  private:
    struct Node {
        uint32_t weight;
        uint16_t symbol;
        uint16_t next;
    };
    struct Sorted {
        uint32_t code;
        uint16_t length;
        uint16_t symbol;
    };

    bool Matches(uint32_t code, uint32_t length) const {
        if (length == 0 || length > 32) {
            return false;
        }
        return length == 32 ? code == lookahead
                            : (code >> (32 - length)) == (lookahead >> (32 - length));
    }

    static void Build(const std::vector<uint32_t>& weights, std::vector<uint32_t>& codes,
                      std::vector<uint16_t>& lengths) {
        const uint32_t m = static_cast<uint32_t>(weights.size());
        std::vector<Node> nodes(m);
        codes.assign(m, 0);
        lengths.assign(m, 0);
        for (uint32_t i = 0; i < m; ++i) {
            nodes[i] = {weights[i], static_cast<uint16_t>(i), 0xFFFF};
        }
        std::sort(nodes.begin(), nodes.end(), [](const Node& a, const Node& b) {
            if (a.weight != b.weight) {
                return a.weight < b.weight;
            }
            return (uint32_t{a.next} << 16 | a.symbol) < (uint32_t{b.next} << 16 | b.symbol);
        });
        auto prefix = [&](uint32_t head, uint32_t bit) {
            for (uint32_t n = head; n != 0xFFFF; n = nodes[n].next) {
                uint32_t s = nodes[n].symbol;
                codes[s] = codes[s] >> 1 | bit << 31;
                ++lengths[s];
            }
        };
        for (uint32_t j = m - 1; j-- > 0;) {
            prefix(j, 0);
            prefix(j + 1, 1);
            nodes[j].weight -= 1;
            uint32_t tail = j;
            while (nodes[tail].next != 0xFFFF) {
                tail = nodes[tail].next;
            }
            nodes[tail].next = static_cast<uint16_t>(j + 1);
            Node moving = nodes[j];
            uint32_t k = j;
            while (k > 0 && nodes[k - 1].weight >= moving.weight) {
                nodes[k] = nodes[k - 1];
                --k;
            }
            nodes[k] = moving;
        }
    }

    uint32_t Fill() {
        if (ended) {
            return 0;
        }
        int32_t n = source.Read(block, 512);
        if (n <= 0) {
            ended = true;
            return 0;
        }
        deliveredBytes += static_cast<uint32_t>(n);
        return static_cast<uint32_t>(n);
    }

    uint32_t TakeByte() {
        if (blockPosition >= blockCount) {
            blockCount = Fill();
            blockPosition = 0;
            if (blockCount == 0) {
                return 0;
            }
        }
        return block[blockPosition++];
    }

    void Consume(uint32_t n) {
        consumedBits += n;
        for (; n >= 8; n -= 8) {
            uint32_t byte = TakeByte();
            // The partial byte's remaining bits and the leading bits of the
            // new byte make up the 8 bits; bits left stays the same.
            lookahead = lookahead << 8 | (partial << (8 - bitsLeft) & 0xFF) | byte >> bitsLeft;
            partial = byte;
        }
        if (n == 0) {
            return;
        }
        if (bitsLeft < n) {
            uint32_t byte = TakeByte();
            partial = (partial << 8 | byte) & 0xFFFF;
            bitsLeft += 8;
        }
        lookahead = lookahead << n | ((partial >> (bitsLeft - n)) & ((1u << n) - 1));
        bitsLeft -= n;
    }

    ByteSource& source;
    uint32_t mainCount;
    uint8_t block[512];
    uint32_t blockCount = 0;
    uint32_t blockPosition = 0;
    uint32_t lookahead = 0;
    uint32_t partial = 0;
    uint32_t bitsLeft = 0;
    bool ended = false;
    uint64_t consumedBits = 0;
    uint64_t deliveredBytes = 0;
    std::vector<uint32_t> mainCodes;
    std::vector<uint16_t> mainLengths;
    std::vector<uint32_t> lengthCodes;
    std::vector<uint16_t> lengthLengths;
    std::vector<Sorted> sorted;
    std::vector<uint16_t> fastIndex;
};

class Decoder {
  public:
    Decoder(ByteSource& source, bool fullUpdate, bool largeMode)
        : reader(source, largeMode), fullUpdate(fullUpdate), d(SlotCount(largeMode)) {}

    void Reset(uint8_t* newArea, int32_t newSize) {
        area = newArea;
        size = newSize;
        produced = 0;
        contextPosition = 0;
        next.assign(256, 0);
        filled.assign(256, 0);
        position.assign(256 * d, -1);
        length.assign(256 * d, 0);  // (sizes never change: no reallocation)
    }

    DecodeStatus DecodeUntil(int32_t target) {
        if (reader.Truncated()) {
            return DecodeStatus::Truncated;
        }
        int64_t goal = std::min<int64_t>(target, size);
        while (produced < goal) {
            uint32_t s = reader.ReadMainSymbol();
            int64_t l = 1;
            if (s >= 2 * d) {
                area[produced] = static_cast<uint8_t>(s - 2 * d);
            } else {
                uint32_t ctx = area[contextPosition];
                uint32_t r = next[ctx];
                int64_t source = -1;
                if (s < d) {
                    l = int64_t{reader.ReadLengthValue()} + 2;
                    source = position[ctx * d + (r + s) % d];
                } else {
                    uint32_t chosen = ctx * d + (r + s - d) % d;
                    l = length[chosen];
                    source = position[chosen];
                    if (position[ctx * d + r] >= 0) {
                        position[chosen] = position[ctx * d + r];
                        length[chosen] = length[ctx * d + r];
                    }
                }
                if (produced + l > size) {
                    return DecodeStatus::AreaExceeded;
                }
                if (source < 0 || source >= produced) {
                    return Damage(DecodeStatus::BadReference);
                }
                for (int64_t j = 0; j < l; ++j) {
                    area[produced + j] = area[source + j];
                }
            }
            produced += l;
            if (produced - 1 > contextPosition) {
                Register(contextPosition, l);
                ++contextPosition;
                int64_t remaining = l - 1;
                if (!fullUpdate) {
                    contextPosition = produced - 1;
                }
                while (contextPosition < produced - 1) {
                    uint32_t ctx = area[contextPosition];
                    if (filled[ctx] < next[ctx] + 1u) {
                        Register(contextPosition, remaining);
                    }
                    --remaining;
                    ++contextPosition;
                }
            }
        }
        return Damage(DecodeStatus::Ok);
    }

    // A cut comes before a bad code, and both before what they led to.
    DecodeStatus Damage(DecodeStatus found) const {
        if (reader.Truncated()) {
            return DecodeStatus::Truncated;
        }
        return reader.badCode ? DecodeStatus::BadCode : found;
    }

    // Whether the bits consumed so far run past the bytes delivered.
    bool Truncated() const { return reader.Truncated(); }

    int64_t produced = 0;

  private:
    void Register(int64_t at, int64_t runLength) {
        uint32_t ctx = area[at];
        uint32_t r = next[ctx];
        position[ctx * d + r] = static_cast<int32_t>(at + 1);
        length[ctx * d + r] = static_cast<int32_t>(runLength);
        if (filled[ctx] < r + 1) {
            filled[ctx] = r + 1;
        }
        next[ctx] = (r + 1) % d;
    }

    Reader reader;
    bool fullUpdate;
    uint32_t d;
    uint8_t* area = nullptr;
    int64_t size = 0;
    int64_t contextPosition = 0;
    std::vector<uint32_t> next;
    std::vector<uint32_t> filled;
    std::vector<int32_t> position;
    std::vector<int32_t> length;
};

}  // namespace reference
