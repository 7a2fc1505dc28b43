#include "codec/bit_input.h"

BitInput::BitInput(ByteSource& source)
    : source(source), cursor{0, inputBlock, 0}, blockEnd(inputBlock) {
    ReadBlock();
    cursor = RefillNearBlockEnd(cursor);
}

BitWindow BitInput::RefillNearBlockEnd(BitWindow at) {
    while (at.windowBits < 32) {
        if (at.next == blockEnd) {
            at.next = inputBlock;
            if (!ReadBlock()) {
                ++fillerBytes;
                at.windowBits += 8;
                continue;
            }
        }
        at.window |= static_cast<uint64_t>(*at.next) << (56 - at.windowBits);
        ++at.next;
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
        blockEnd = inputBlock;
        return false;
    }
    blockEnd = inputBlock + (count > static_cast<int32_t>(kBlockSize) ? kBlockSize : count);
    return true;
}
