/*
 * Finds the boundaries of an archive from both ends. The end of the stream and the start of the
 * record come from the file's size and the header; the ends of the tables and of the directory
 * come from really decoding the stream and asking the source how much was read. The record's start
 * must be final first, since it bounds the bytes given to the decoder.
 */
#include "stream_layout.h"

#include "../codec/piece_byte_source.h"
#include "archive/format/archive_format.h"
#include "archive/format/check_record.h"
#include "codec/stream_decoder.h"

StreamLayout MeasureLayout(const std::string& archive, size_t headerAt, bool selfExtracting,
                           const std::string& password) {
    StreamLayout layout;
    layout.headerAt = headerAt;
    const ArchiveHeader header =
        DecodeHeader(reinterpret_cast<const uint8_t*>(archive.data()) + headerAt);
    layout.streamEnd = archive.size() - (selfExtracting ? kTrailerSize : 0);
    layout.recordStart = layout.streamEnd - static_cast<size_t>(CheckRecordSize(header.fileCount));
    const size_t streamStart = headerAt + kHeaderSize;
    PasswordKey key;
    if (!password.empty()) key = DeriveKey(password.data(), password.size());
    if (header.flags & kFlagCheckExtension) {
        // The extension's tail just before the fixed record gives its length.
        const size_t tailAt = layout.recordStart - kCheckRecordTail;
        std::string tail = archive.substr(tailAt, kCheckRecordTail);
        // The tail is decrypted alone, so the key has to be applied at the tail's own offset from
        // the stream's start.
        ApplyKeyAt(key.key, static_cast<int64_t>(tailAt - streamStart),
                   reinterpret_cast<uint8_t*>(tail.data()), tail.size());
        // Moves the start back over the extension: a fixed record at 500 with an extension of 40
        // bytes gives 460.
        layout.recordStart -= static_cast<size_t>(
            CheckExtensionLength(reinterpret_cast<const uint8_t*>(tail.data())));
    }

    std::string stream = archive.substr(streamStart, layout.recordStart - streamStart);
    ApplyKey(key.key, reinterpret_cast<uint8_t*>(stream.data()), stream.size());
    PieceByteSource source(reinterpret_cast<const uint8_t*>(stream.data()),
                           static_cast<uint32_t>(stream.size()), 1);
    StreamDecoder decoder(source, (header.flags & kFlagFullUpdate) != 0,
                          (header.flags & kFlagLargeMode) != 0);
    // Must be read before the directory is decoded, as the same count goes on growing.
    layout.tablesEnd = streamStart + source.ReadCount();
    std::string block(static_cast<size_t>(header.directorySize), '\0');
    decoder.Reset(reinterpret_cast<uint8_t*>(block.data()), header.directorySize);
    // A failed decode leaves the directory empty, yet directoryEnd still tells how far the decoder
    // read.
    if (decoder.DecodeUntil(header.directorySize) == DecodeStatus::Ok) layout.directory = block;
    layout.directoryEnd = streamStart + source.ReadCount();
    return layout;
}
