#include "archive_builder.h"

#include <zlib.h>

#include "../codec/stream_builder.h"
#include "codec/byte_sink.h"
#include "codec/stream_encoder.h"

namespace {

void AppendBigEndian(std::string& bytes, uint32_t value) {
    uint8_t four[4];
    WriteBigEndian32(value, four);
    bytes.append(reinterpret_cast<const char*>(four), 4);
}

const uint8_t* Bytes(const std::string& text) {
    return reinterpret_cast<const uint8_t*>(text.data());
}

uint32_t Crc(const std::string& bytes) {
    return static_cast<uint32_t>(crc32(0, Bytes(bytes), static_cast<uInt>(bytes.size())));
}

std::string CheckRecordOf(const std::string& directory, const std::vector<Entry>& entries) {
    std::string record;
    AppendBigEndian(record, Crc(directory));
    for (const Entry& e : entries) AppendBigEndian(record, Crc(e.data));
    AppendBigEndian(record, static_cast<uint32_t>(record.size() + 12));
    AppendBigEndian(record, Crc(record));
    return record + "kq5c";
}

// The extension with the segment index (when indexed), each start in 8
// bytes, then the other fields.
std::string ExtensionOf(bool indexed, const std::vector<uint64_t>& starts,
                        const std::vector<uint8_t>& others) {
    std::string extension;
    if (indexed) {
        extension = "sidx";
        AppendBigEndian(extension, static_cast<uint32_t>(8 * starts.size()));
        for (uint64_t start : starts) {
            AppendBigEndian(extension, static_cast<uint32_t>(start >> 32));
            AppendBigEndian(extension, static_cast<uint32_t>(start));
        }
    }
    extension.append(others.begin(), others.end());
    AppendBigEndian(extension, static_cast<uint32_t>(extension.size() + 12));
    AppendBigEndian(extension, Crc(extension));
    return extension + "kq5x";
}

}  // namespace

std::string DirectoryBlock(const std::vector<Entry>& entries) {
    std::string block;
    for (const Entry& e : entries) AppendBigEndian(block, static_cast<uint32_t>(e.data.size()));
    for (const Entry& e : entries) AppendBigEndian(block, static_cast<uint32_t>(e.time));
    for (const Entry& e : entries) block += e.name + '\0';
    return block;
}

std::string ZeroFilledStream(uint32_t length) {
    StreamBuilder stream(FillerLiteralLengths());
    uint32_t produced = 0;
    for (; produced < length && produced < 2; ++produced) stream.Literal(0);
    if (length - produced >= kMinCopyLength) {
        // The second byte sits in the newest slot of context 0.
        stream.CodedCopy(SlotCount(false) - 1, length - produced);
    } else if (produced < length) {
        stream.Literal(0);
    }
    return std::string(stream.Bytes().begin(), stream.Bytes().end());
}

std::string GigabyteSizesBlock(const std::vector<Entry>& entries) {
    std::string block = DirectoryBlock(entries);
    for (size_t i = 0; i < 3; ++i) block.replace(4 * i, 4, std::string("\x40\0\0\0", 4));
    return block;
}

std::string EmptyNamesArchive(int32_t count, BuildOptions options) {
    const int32_t blockBytes = 9 * count;
    const std::string zeros = ZeroFilledStream(static_cast<uint32_t>(blockBytes));
    options.totalSize = options.directorySize = &blockBytes;
    options.fileCount = &count;
    options.stream = &zeros;
    return BuildArchive({}, options);
}

std::string BuildArchive(const std::vector<Entry>& entries, const BuildOptions& options) {
    const std::string directory =
        options.directoryBlock ? *options.directoryBlock : DirectoryBlock(entries);
    std::vector<int32_t> sizes;
    std::string data;
    for (const Entry& e : entries) {
        sizes.push_back(static_cast<int32_t>(e.data.size()));
        data += e.data;
    }
    const int32_t count = static_cast<int32_t>(sizes.size());

    ArchiveHeader header;
    const bool indexed = options.checkRecord && options.segmentIndex && !entries.empty();
    const std::vector<uint8_t> others = options.checkRecord && options.extras
                                            ? EncodeTreeExtras(*options.extras)
                                            : std::vector<uint8_t>();
    const bool extended = indexed || !others.empty();
    header.flags = options.flags | (options.checkRecord ? kFlagCheckRecord : 0) |
                   (extended ? kFlagCheckExtension : 0);
    header.directorySize = static_cast<int32_t>(directory.size());
    header.totalSize = static_cast<int32_t>(directory.size() + data.size());
    header.fileCount = count;
    PasswordKey key;
    if (!options.password.empty()) {
        key = DeriveKey(options.password.data(), options.password.size());
        header.flags |= kFlagPassword;
        header.checkByte = key.checkByte;
    }
    if (options.totalSize) header.totalSize = *options.totalSize;
    if (options.directorySize) header.directorySize = *options.directorySize;
    if (options.fileCount) header.fileCount = *options.fileCount;

    // The segments: the directory, then runs of files within the batch limit.
    MemoryByteSink sink;
    std::vector<uint64_t> dataStarts;
    {
        StreamEncoder encoder(sink, (options.flags & kFlagFullUpdate) != 0,
                              (options.flags & kFlagLargeMode) != 0);
        encoder.Reset(Bytes(directory), static_cast<int32_t>(directory.size()));
        encoder.EncodeUntil(static_cast<int32_t>(directory.size()));
        const int32_t limit = count ? BatchLimit(sizes.data(), count) : 0;
        size_t offset = 0;
        for (int32_t first = 0; first < count;) {
            int32_t end = SegmentEnd(sizes.data(), count, first, limit);
            const int32_t length = static_cast<int32_t>(SegmentBytes(sizes.data(), first, end));
            encoder.Reset(Bytes(data) + offset, length);
            encoder.EncodeUntil(length);
            offset += static_cast<size_t>(length);
            first = end;
        }
        encoder.Finish();
        dataStarts.assign(encoder.SegmentStarts().begin() + 1, encoder.SegmentStarts().end());
    }
    std::string stream =
        options.stream ? *options.stream : std::string(sink.bytes.begin(), sink.bytes.end());
    // The record is keyed as if it were more of the stream.
    if (extended) {
        stream +=
            options.extension
                ? *options.extension
                : ExtensionOf(indexed, options.segmentStarts ? *options.segmentStarts : dataStarts,
                              others);
    }
    if (options.checkRecord) {
        stream += options.record ? *options.record : CheckRecordOf(directory, entries);
    }
    ApplyKey(key.key, reinterpret_cast<uint8_t*>(stream.data()), stream.size());

    uint8_t head[kHeaderSize];
    EncodeHeader(header, head);
    head[4] = static_cast<uint8_t>(options.version[0]);
    head[5] = static_cast<uint8_t>(options.version[1]);
    std::string archive(reinterpret_cast<const char*>(head), kHeaderSize);
    archive += stream;
    if (options.selfExtracting) {
        std::string file = options.stub + archive;
        AppendBigEndian(file, static_cast<uint32_t>(archive.size()));
        return file;
    }
    return archive;
}
