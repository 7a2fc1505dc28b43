#include "codec/bit_input_internal.h"

BitInput::BitInput(ByteSource& source)
    : source(source), cursor{0, inputBlock, 0}, blockEnd(inputBlock), wordLimit(inputBlock) {
    ReadBlock();
    cursor = RefillNearBlockEnd(cursor);
}

// Up to 32 bits, as the block-reading rule counts them; a 32-bit window takes
// fewer, and the bytes it has no room for wait in the block just read.
BitWindow BitInput::RefillNearBlockEnd(BitWindow at) {
    while (at.windowBits < 32) {
        if (at.next == blockEnd) {
            at.next = inputBlock;
            ReadBlock();
        }
        if (at.windowBits + 8 >= kBitWordBits) {
            break;
        }
        if (at.next == blockEnd) {
            // The source ran dry: a zero byte of filler.
            ++fillerBytes;
            at.windowBits += 8;
            continue;
        }
        at.window |= static_cast<BitWord>(*at.next) << (kBitWordBits - 8 - at.windowBits);
        ++at.next;
        at.windowBits += 8;
    }
    return at;
}

// In pieces of 16 bits, which every window holds.
void BitInput::ConsumeLong(BitWindow& at, uint32_t n) {
    while (n > 16) {
        Consume(at, 16);
        n -= 16;
    }
    Consume(at, n);
}

uint32_t BitInput::Take(BitWindow& at, uint32_t n) {
    uint32_t value = 0;
    while (n > 0) {
        uint32_t piece = n > 16 ? n - 16 : n;
        value = value << piece | Lookahead(at) >> (32 - piece);
        Consume(at, piece);
        n -= piece;
    }
    return value;
}

bool BitInput::ReadBlock() {
    if (sourceEnded) {
        return false;
    }
    int32_t count = source.Read(inputBlock, static_cast<int32_t>(kBlockSize));
    if (count <= 0) {
        sourceEnded = true;
        blockEnd = inputBlock;
        wordLimit = inputBlock;
        return false;
    }
    const uint32_t delivered = count > static_cast<int32_t>(kBlockSize) ? kBlockSize : count;
    blockEnd = inputBlock + delivered;
    wordLimit = delivered >= sizeof(BitWord) ? blockEnd - (sizeof(BitWord) - 1) : inputBlock;
    return true;
}
