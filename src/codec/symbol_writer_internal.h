// The entropy stage of the encoder. It counts and stores the symbols of the
// whole stream; once the stream is finished it builds both codes from the
// counts, writes the code-length header and then the stored symbols. When the
// store cannot grow, it builds the codes from the counts so far and writes
// every later symbol as it comes (direct mode). Output leaves in blocks of 512
// bytes; the last block goes with Finish.
#pragma once

#include <cstdint>
#include <vector>

#include "codec/byte_sink.h"
#include "codec/code_table_internal.h"
#include "codec/finish_result.h"
#include "codec/progress_adapter_internal.h"
#include "codec/symbol_buffer_internal.h"

class SymbolWriter {
  public:
    static constexpr int32_t kBlockSize = 512;

    SymbolWriter(ByteSink& sink, bool largeMode);
    SymbolWriter(const SymbolWriter&) = delete;
    SymbolWriter& operator=(const SymbolWriter&) = delete;

    // False when the code tables could not be allocated.
    bool Ready() const { return mainTable.Ready() && lengthTable.Ready(); }

    // One main symbol (0 ... N-1).
    void PutMainSymbol(uint32_t symbol) {
        if (!directMode && buffer.Append(static_cast<uint16_t>(symbol))) {
            mainTable.Count(symbol);
            ++storedEntries;
            return;
        }
        PutMainSymbolDirect(symbol);
    }
    // The length value (copy length - 2) of the copy whose main symbol came
    // just before.
    void PutLengthValue(uint32_t value);

    // Ends the stream: builds the codes and writes the header and the stored
    // symbols, unless that has happened already, then the waiting bits,
    // completed with zero bits, as the last block. Only the first call writes;
    // no symbol may follow. NoCodeTables when a code length reached 32 bits.
    FinishResult Finish();

    // What the whole stream will code, for the codes built when the store
    // fills: plainBytes of input like the symbols stored so far, and
    // compressedBytes of data that no parse makes smaller, which goes out as
    // literals of every value alike. Without it the codes rest on the stored
    // symbols alone.
    void Forecast(uint64_t plainBytes, uint64_t compressedBytes) {
        forecast = true;
        forecastPlain = plainBytes;
        forecastCompressed = compressedBytes;
    }
    // The symbols put so far coded bytes more of input, of one kind or the
    // other. The forecast grows the counts by what Cover said before the
    // store filled: a caller that tells it after every step while the store
    // may fill (StoreRoom) gets the same codes however it groups its steps.
    void Cover(uint32_t bytes, bool compressed) {
        (compressed ? coveredCompressed : coveredPlain) += bytes;
    }
    // The next symbol starts a segment. Its bit position is known once the
    // codes are, and is among SegmentStarts after Finish.
    void MarkSegment();
    // The bit, from the stream's first one, at which each marked segment's
    // first symbol starts, in the order of the marks.
    const std::vector<uint64_t>& SegmentStarts() const { return segmentStarts; }

    // How many more entries the store takes (a main symbol is one, a length
    // value two) before the codes are fixed; no limit once nothing is stored.
    uint32_t StoreRoom() const { return directMode ? UINT32_MAX : buffer.Room(); }

    // Whether the codes are fixed already (the store is full, or failed):
    // every later symbol costs exactly its code's length then.
    bool CodesFixed() const { return directMode && !tableFailed; }
    uint32_t MainCodeLength(uint32_t symbol) const { return mainTable.Length(symbol); }
    uint32_t LengthCodeLength(uint32_t symbol) const { return lengthTable.Length(symbol); }

  private:
    void PutMainSymbolDirect(uint32_t symbol);
    void EnterDirectMode();
    void ApplyForecast();
    void BuildTables();
    void WriteHeader();
    void Replay();
    void WriteMainSymbol(uint32_t symbol) {
        PutBits(mainTable.Code(symbol), mainTable.Length(symbol));
    }
    void WriteLengthValue(uint32_t value);
    void PutBits(uint32_t word, uint32_t count);
    void FlushBlock();
    void WriteLastBlock();
    uint64_t BitPosition() const {
        return (bytesSent + static_cast<uint64_t>(outCount)) * 8 + bitCount;
    }

    CodeTable mainTable;
    CodeTable lengthTable;
    // Main symbols below half of this are followed by a length value.
    uint16_t doubleSlotCount;
    SymbolBuffer buffer;
    bool directMode = false;
    bool tablesBuilt = false;
    ProgressAdapter adapter;
    // Waiting bits in the low bitCount bits (fewer than 8 between calls).
    uint32_t bitAccumulator = 0;
    uint32_t bitCount = 0;
    // A block and the three bytes that a write of four may pass it by.
    uint8_t outBlock[kBlockSize + 3];
    int32_t outCount = 0;
    bool tableFailed = false;
    bool finished = false;
    bool forecast = false;
    uint64_t forecastPlain = 0;
    uint64_t forecastCompressed = 0;
    uint64_t coveredPlain = 0;
    uint64_t coveredCompressed = 0;
    // Bytes handed to the sink so far.
    uint64_t bytesSent = 0;
    // Entries stored so far, and the marks made while storing: the count of
    // entries before each, turned into bit positions by the replay.
    uint64_t storedEntries = 0;
    std::vector<uint64_t> storedMarks;
    std::vector<uint64_t> segmentStarts;
};
