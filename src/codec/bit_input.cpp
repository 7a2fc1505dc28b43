#include "codec/bit_input.h"

BitInput::BitInput(ByteSource& source) : source(source) {
    ReadBlock();
    cursor = RefillNearBlockEnd(cursor);
}

BitWindow BitInput::RefillNearBlockEnd(BitWindow at) {
    while (at.windowBits < 32) {
        if (at.blockPosition == blockCount) {
            at.blockPosition = 0;
            if (!ReadBlock()) {
                ++fillerBytes;
                at.windowBits += 8;
                continue;
            }
        }
        at.window |= static_cast<uint64_t>(inputBlock[at.blockPosition]) << (56 - at.windowBits);
        ++at.blockPosition;
        at.windowBits += 8;
    }
    return at;
}

bool BitInput::ReadBlock() {
    if (sourceEnded) {
        return false;
    }
    int32_t count = source.Read(inputBlock, static_cast<int32_t>(kBlockSize));
    if (count <= 0) {
        sourceEnded = true;
        blockCount = 0;
        return false;
    }
    blockCount =
        count > static_cast<int32_t>(kBlockSize) ? kBlockSize : static_cast<uint32_t>(count);
    return true;
}
