#include <bit>
#include <cstring>

#include "codec/stream_format.h"
#include "codec/symbol_writer_internal.h"

SymbolWriter::SymbolWriter(ByteSink& sink, bool largeMode)
    : mainTable(MainSymbolCount(largeMode)),
      lengthTable(kLengthSymbolCount),
      doubleSlotCount(static_cast<uint16_t>(2 * SlotCount(largeMode))),
      adapter(sink, buffer) {
    if (!Ready()) {
        // Without its tables the writer can neither count nor code: every
        // symbol is dropped and Finish reports the stream as not codable.
        directMode = true;
        tablesBuilt = true;
        tableFailed = true;
    }
}

void SymbolWriter::PutLengthValue(uint32_t value) {
    if (!directMode) {
        if (buffer.Append(static_cast<uint16_t>(value >> 16)) &&
            buffer.Append(static_cast<uint16_t>(value & 0xFFFF))) {
            lengthTable.Count(value < kLengthEscape ? value : kLengthEscape);
            storedEntries += 2;
            return;
        }
        EnterDirectMode();
    }
    if (!tableFailed) {
        WriteLengthValue(value);
    }
}

void SymbolWriter::MarkSegment() {
    if (directMode) {
        segmentStarts.push_back(BitPosition());
    } else {
        storedMarks.push_back(storedEntries);
    }
}

void SymbolWriter::PutMainSymbolDirect(uint32_t symbol) {
    if (!directMode) {
        EnterDirectMode();
    }
    if (!tableFailed) {
        WriteMainSymbol(symbol);
    }
}

// The store is full: the codes rest on the symbols counted so far, and those
// symbols go out now, in order, ahead of everything that follows.
void SymbolWriter::EnterDirectMode() {
    directMode = true;
    if (!tablesBuilt) {
        ApplyForecast();
        BuildTables();
        tablesBuilt = true;
    }
}

namespace {

// Each count of the table grown as the input it stands for grows by
// left/covered, plus perLiteral for the symbols from firstLiteral on; all
// then halved as often as needed to keep their sum within 31 bits (what the
// code builder adds up), a count that was there staying at least 1.
void Extrapolate(CodeTable& table, uint64_t left, uint64_t covered, uint32_t firstLiteral,
                 uint64_t perLiteral) {
    uint64_t weights[kMaxMainSymbolCount];
    uint64_t total = 0;
    for (uint32_t s = 0; s < table.Size(); ++s) {
        const uint64_t w = table.Weight(s);
        weights[s] =
            w + (covered == 0 ? 0 : w * left / covered) + (s >= firstLiteral ? perLiteral : 0);
        total += weights[s];
    }
    uint32_t shift = 0;
    while ((total >> shift) >= (uint64_t{1} << 31)) {
        ++shift;
    }
    for (uint32_t s = 0; s < table.Size(); ++s) {
        const uint64_t w = weights[s] >> shift;
        table.SetWeight(s, static_cast<uint32_t>(w == 0 && weights[s] != 0 ? 1 : w));
    }
}

}  // namespace

// The store is full before the stream ends: the counts so far grow by what
// the forecast says is still to come.
void SymbolWriter::ApplyForecast() {
    if (!forecast || !Ready()) {
        return;
    }
    const uint64_t plainLeft = forecastPlain > coveredPlain ? forecastPlain - coveredPlain : 0;
    const uint64_t compressedLeft =
        forecastCompressed > coveredCompressed ? forecastCompressed - coveredCompressed : 0;
    Extrapolate(mainTable, plainLeft, coveredPlain, doubleSlotCount,
                compressedLeft / kLiteralCount);
    Extrapolate(lengthTable, plainLeft, coveredPlain, lengthTable.Size(), 0);
}

FinishResult SymbolWriter::Finish() {
    if (!finished) {
        finished = true;
        if (!tablesBuilt) {
            BuildTables();
            tablesBuilt = true;
        }
        WriteLastBlock();
    }
    return tableFailed ? FinishResult::NoCodeTables : FinishResult::Done;
}

void SymbolWriter::BuildTables() {
    if (!Ready() || !mainTable.BuildCodes() || !lengthTable.BuildCodes()) {
        tableFailed = true;
        return;
    }
    WriteHeader();
    Replay();
}

void SymbolWriter::WriteHeader() {
    for (uint32_t s = 0; s < mainTable.Size(); ++s) {
        PutBits(uint32_t{mainTable.Length(s)} << (32 - kCodeLengthFieldBits), kCodeLengthFieldBits);
    }
    for (uint32_t s = 0; s < lengthTable.Size(); ++s) {
        PutBits(uint32_t{lengthTable.Length(s)} << (32 - kCodeLengthFieldBits),
                kCodeLengthFieldBits);
    }
}

// A copy whose length value did not fit any more ends the stored entries
// after its main symbol or its high half; the caller writes the whole value.
void SymbolWriter::Replay() {
    const uint32_t copyLimit = doubleSlotCount / 2;
    uint16_t entry;
    uint64_t replayed = 0;
    size_t mark = 0;
    for (;;) {
        // A mark stands before a main symbol, never inside a copy.
        for (; mark < storedMarks.size() && storedMarks[mark] == replayed; ++mark) {
            segmentStarts.push_back(BitPosition());
        }
        if (!buffer.Next(entry)) break;
        ++replayed;
        WriteMainSymbol(entry);
        if (entry < copyLimit) {
            uint16_t high;
            uint16_t low;
            if (!buffer.Next(high) || !buffer.Next(low)) {
                return;
            }
            replayed += 2;
            WriteLengthValue(uint32_t{high} << 16 | low);
        }
    }
}

void SymbolWriter::WriteLengthValue(uint32_t value) {
    if (value < kLengthEscape) {
        PutBits(lengthTable.Code(value), lengthTable.Length(value));
        return;
    }
    PutBits(lengthTable.Code(kLengthEscape), lengthTable.Length(kLengthEscape));
    const uint32_t top = static_cast<uint32_t>(std::bit_width(value)) - 1;
    PutBits(top << (32 - kEscapeFieldBits), kEscapeFieldBits);
    PutBits(value << (31 - top), top + 1);
}

void SymbolWriter::PutBits(uint32_t word, uint32_t count) {
    if (count == 0) {
        return;
    }
    if (count > 24) {
        // The waiting bits and the new ones must fit the 32-bit accumulator.
        PutBits(word, 16);
        word <<= 16;
        count -= 16;
    }
    bitAccumulator = bitAccumulator << count | word >> (32 - count);
    bitCount += count;
    // The waiting bits go out as four bytes at once, without a loop over the
    // bytes completed: the whole ones are counted, and the bytes after them
    // are written again by the next call.
    const uint32_t aligned = bitAccumulator << (32 - bitCount);
    uint8_t* at = outBlock + outCount;
    at[0] = static_cast<uint8_t>(aligned >> 24);
    at[1] = static_cast<uint8_t>(aligned >> 16);
    at[2] = static_cast<uint8_t>(aligned >> 8);
    at[3] = static_cast<uint8_t>(aligned);
    outCount += static_cast<int32_t>(bitCount >> 3);
    bitCount &= 7;
    if (outCount >= kBlockSize) {
        FlushBlock();
    }
}

// Sends a full block; the whole bytes beyond it start the next one.
void SymbolWriter::FlushBlock() {
    adapter.Write(outBlock, kBlockSize);
    bytesSent += kBlockSize;
    outCount -= kBlockSize;
    std::memmove(outBlock, outBlock + kBlockSize, static_cast<size_t>(outCount));
}

// Sent also when empty: the sink always sees the stream end with a block
// shorter than 512 bytes.
void SymbolWriter::WriteLastBlock() {
    if (bitCount != 0) {
        outBlock[outCount++] = static_cast<uint8_t>(bitAccumulator << (8 - bitCount));
    }
    adapter.Write(outBlock, outCount);
}
