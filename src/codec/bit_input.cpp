#include "codec/bit_input.h"

BitInput::BitInput(ByteSource& source) : source(source) {
    ReadBlock();
    Refill();
}

void BitInput::Refill() {
    while (windowBits < 32) {
        if (blockCount - blockPosition >= 8) {
            // Eight bytes at once; only whole bytes are counted, and the bits
            // of the next byte that land below them are that byte's own.
            const uint8_t* p = inputBlock + blockPosition;
            uint64_t bytes = 0;
            for (int i = 0; i < 8; ++i) {
                bytes = bytes << 8 | p[i];
            }
            window |= bytes >> windowBits;
            uint32_t taken = (63 - windowBits) >> 3;
            blockPosition += taken;
            windowBits += taken * 8;
            return;
        }
        if (blockPosition == blockCount && !ReadBlock()) {
            ++fillerBytes;
            windowBits += 8;
            continue;
        }
        window |= static_cast<uint64_t>(inputBlock[blockPosition]) << (56 - windowBits);
        ++blockPosition;
        windowBits += 8;
    }
}

bool BitInput::ReadBlock() {
    if (sourceEnded) {
        return false;
    }
    int32_t count = source.Read(inputBlock, static_cast<int32_t>(kBlockSize));
    if (count <= 0) {
        sourceEnded = true;
        blockPosition = 0;
        blockCount = 0;
        return false;
    }
    blockPosition = 0;
    blockCount =
        count > static_cast<int32_t>(kBlockSize) ? kBlockSize : static_cast<uint32_t>(count);
    return true;
}
