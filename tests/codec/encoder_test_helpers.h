// Helpers of the encoder tests: a sink that records its calls, whole streams
// encoded the way the creation driver feeds the encoder, and the symbols of a
// stream read back through the decoder's symbol reader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "codec/byte_sink.h"
#include "codec/byte_source.h"
#include "codec/stream_encoder.h"
#include "codec/stream_format.h"
#include "codec/symbol_reader_internal.h"
#include "test_files.h"

class RecordingSink : public ByteSink {
  public:
    void Write(uint8_t* buffer, int32_t count, int32_t percent) override {
        bytes.insert(bytes.end(), buffer, buffer + count);
        counts.push_back(count);
        percents.push_back(percent);
    }

    std::vector<uint8_t> bytes;
    std::vector<int32_t> counts;
    std::vector<int32_t> percents;
};

struct Modes {
    bool fullUpdate;
    bool largeMode;
};

inline const Modes kAllModes[] = {{false, false}, {true, false}, {false, true}, {true, true}};

inline std::string ModeName(const Modes& modes) {
    return std::string(modes.fullUpdate ? "fullUpdate" : "plain") +
           (modes.largeMode ? "+large" : "");
}

inline const uint8_t* Bytes(const std::string& text) {
    return reinterpret_cast<const uint8_t*>(text.data());
}

// The stream of data cut into segments of the given sizes (all of it as one
// segment when none are given), each segment coded with EncodeUntil targets
// growing by step (0: one call for the whole segment), with the given cost
// passes (0: the greedy parse).
inline std::vector<uint8_t> EncodeSegments(const std::string& data, const Modes& modes,
                                           std::vector<int32_t> segments = {}, int32_t step = 0,
                                           int passes = 0) {
    if (segments.empty()) {
        segments.push_back(static_cast<int32_t>(data.size()));
    }
    RecordingSink sink;
    {
        StreamEncoder encoder(sink, modes.fullUpdate, modes.largeMode, passes);
        EXPECT_TRUE(encoder.Ready());
        size_t start = 0;
        for (int32_t size : segments) {
            encoder.Reset(Bytes(data) + start, size);
            for (int32_t position = 0; position < size;) {
                position += step != 0 ? step : size;
                encoder.EncodeUntil(position);
            }
            start += static_cast<size_t>(size);
        }
        EXPECT_EQ(encoder.Finish(), FinishResult::Done);
    }
    return sink.bytes;
}

inline std::vector<uint8_t> Encode(const std::string& data, const Modes& modes = {false, false}) {
    return EncodeSegments(data, modes);
}

// The first count entries of a stream's symbol sequence: each main symbol,
// and after the main symbol of a coded-length copy its length value.
inline std::vector<uint32_t> ReadSymbols(const std::vector<uint8_t>& stream, bool largeMode,
                                         size_t count) {
    MemoryByteSource source(stream.data(), static_cast<uint32_t>(stream.size()));
    SymbolReader reader(source, largeMode);
    std::vector<uint32_t> symbols;
    while (symbols.size() < count) {
        const uint32_t symbol = reader.ReadMainSymbol();
        symbols.push_back(symbol);
        if (KindOf(SlotCount(largeMode), symbol) == SymbolKind::CodedLengthCopy &&
            symbols.size() < count) {
            symbols.push_back(reader.ReadLengthValue());
        }
    }
    return symbols;
}

inline uint32_t Literal(char byte, bool largeMode = false) {
    return LiteralSymbol(SlotCount(largeMode), static_cast<uint8_t>(byte));
}

// FNV-1a, 64 bits.
inline uint64_t Fingerprint(const std::vector<uint8_t>& bytes) {
    uint64_t hash = 0xcbf29ce484222325u;
    for (uint8_t b : bytes) {
        hash = (hash ^ b) * 0x100000001b3u;
    }
    return hash;
}

// Reads fields of a stream most significant bit first.
class BitCursor {
  public:
    BitCursor(const std::vector<uint8_t>& bytes, size_t bitPosition = 0)
        : bytes(bytes), position(bitPosition) {}

    uint32_t Read(uint32_t count) {
        uint32_t value = 0;
        for (uint32_t i = 0; i < count; ++i, ++position) {
            const uint32_t bit = (bytes.at(position / 8) >> (7 - position % 8)) & 1;
            value = value << 1 | bit;
        }
        return value;
    }
    // A left-aligned code of length bits must come next.
    bool ReadCode(uint32_t code, uint32_t length) {
        return length == 0 || Read(length) == code >> (32 - length);
    }
    size_t Position() const { return position; }

  private:
    const std::vector<uint8_t>& bytes;
    size_t position;
};

// The code of every symbol of one alphabet, as the header gives it.
struct AlphabetCodes {
    std::vector<uint16_t> lengths;
    std::vector<uint32_t> codes;
};

// The two alphabets' codes of an encoded stream, read from its header: the
// encoder's codes are exactly those that AssignCodes makes of the lengths.
struct StreamCodes {
    AlphabetCodes main;
    AlphabetCodes length;
};

inline StreamCodes ReadStreamCodes(const std::vector<uint8_t>& stream, bool largeMode) {
    BitCursor bits(stream);
    auto read = [&bits](uint32_t count) {
        AlphabetCodes alphabet{std::vector<uint16_t>(count), std::vector<uint32_t>(count)};
        for (uint16_t& length : alphabet.lengths) {
            length = static_cast<uint16_t>(bits.Read(kCodeLengthFieldBits));
        }
        AssignCodes(alphabet.lengths.data(), count, alphabet.codes.data());
        return alphabet;
    };
    StreamCodes codes;
    codes.main = read(MainSymbolCount(largeMode));
    codes.length = read(kLengthSymbolCount);
    return codes;
}
