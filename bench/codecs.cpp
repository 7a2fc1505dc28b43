#include "codecs.h"

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include "codec/byte_sink.h"
#include "codec/byte_source.h"
#include "codec/stream_decoder.h"
#include "codec/stream_encoder.h"

namespace {

// One file is one stream of one segment, as in an archive of that file alone.
template <bool fullUpdate, bool largeMode, int costPasses = 0>
bool Kq5Compress(const Buffer& in, Buffer& out) {
    MemoryByteSink sink;
    sink.bytes.swap(out);
    sink.bytes.clear();
    bool failed = true;
    {
        StreamEncoder encoder(sink, fullUpdate, largeMode, costPasses);
        if (encoder.Ready()) {
            const int32_t size = static_cast<int32_t>(in.size());
            encoder.Reset(in.data(), size);
            encoder.EncodeUntil(size);
            failed = encoder.Finish() != FinishResult::Done;
        }
    }
    out.swap(sink.bytes);
    return !failed;
}

template <bool fullUpdate, bool largeMode>
bool Kq5Decompress(const Buffer& in, size_t originalSize, Buffer& out) {
    MemoryByteSource source(in.data(), static_cast<uint32_t>(in.size()));
    StreamDecoder decoder(source, fullUpdate, largeMode);
    out.resize(originalSize);
    const int32_t size = static_cast<int32_t>(originalSize);
    decoder.Reset(out.data(), size);
    return decoder.Ready() && decoder.DecodeUntil(size) == DecodeStatus::Ok;
}

template <int level>
bool ZlibCompress(const Buffer& in, Buffer& out) {
    uLongf size = compressBound(in.size());
    out.resize(size);
    if (compress2(out.data(), &size, in.data(), in.size(), level) != Z_OK) {
        return false;
    }
    out.resize(size);
    return true;
}

bool ZlibDecompress(const Buffer& in, size_t originalSize, Buffer& out) {
    out.resize(originalSize);
    uLongf size = originalSize;
    return uncompress(out.data(), &size, in.data(), in.size()) == Z_OK && size == originalSize;
}

bool Bzip2Compress(const Buffer& in, Buffer& out) {
    unsigned int size = static_cast<unsigned int>(in.size() + in.size() / 100 + 600);
    out.resize(size);
    if (BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out.data()), &size,
                                 const_cast<char*>(reinterpret_cast<const char*>(in.data())),
                                 static_cast<unsigned int>(in.size()), 9, 0, 0) != BZ_OK) {
        return false;
    }
    out.resize(size);
    return true;
}

bool Bzip2Decompress(const Buffer& in, size_t originalSize, Buffer& out) {
    out.resize(originalSize);
    unsigned int size = static_cast<unsigned int>(originalSize);
    return BZ2_bzBuffToBuffDecompress(reinterpret_cast<char*>(out.data()), &size,
                                      const_cast<char*>(reinterpret_cast<const char*>(in.data())),
                                      static_cast<unsigned int>(in.size()), 0, 0) == BZ_OK &&
           size == originalSize;
}

bool XzCompress(const Buffer& in, Buffer& out) {
    out.resize(lzma_stream_buffer_bound(in.size()));
    size_t size = 0;
    if (lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr, in.data(), in.size(), out.data(),
                                &size, out.size()) != LZMA_OK) {
        return false;
    }
    out.resize(size);
    return true;
}

bool XzDecompress(const Buffer& in, size_t originalSize, Buffer& out) {
    out.resize(originalSize);
    uint64_t memoryLimit = UINT64_MAX;
    size_t inPosition = 0;
    size_t outPosition = 0;
    return lzma_stream_buffer_decode(&memoryLimit, 0, nullptr, in.data(), &inPosition, in.size(),
                                     out.data(), &outPosition, out.size()) == LZMA_OK &&
           outPosition == originalSize;
}

template <int level>
bool ZstdCompress(const Buffer& in, Buffer& out) {
    out.resize(ZSTD_compressBound(in.size()));
    const size_t size = ZSTD_compress(out.data(), out.size(), in.data(), in.size(), level);
    if (ZSTD_isError(size)) {
        return false;
    }
    out.resize(size);
    return true;
}

bool ZstdDecompress(const Buffer& in, size_t originalSize, Buffer& out) {
    out.resize(originalSize);
    const size_t size = ZSTD_decompress(out.data(), out.size(), in.data(), in.size());
    return !ZSTD_isError(size) && size == originalSize;
}

const Codec kCodecs[] = {
    {"kq5", Kq5Compress<false, false>, Kq5Decompress<false, false>},
    {"kq5 fullUpdate+large", Kq5Compress<true, true>, Kq5Decompress<true, true>},
    {"kq5, 2 cost passes", Kq5Compress<false, false, 2>, Kq5Decompress<false, false>},
    {"kq5, 4 cost passes", Kq5Compress<false, false, 4>, Kq5Decompress<false, false>},
    {"kq5 fullUpdate+large, 2 cost passes", Kq5Compress<true, true, 2>, Kq5Decompress<true, true>},
    {"kq5 fullUpdate+large, 4 cost passes", Kq5Compress<true, true, 4>, Kq5Decompress<true, true>},
    {"zlib 6", ZlibCompress<6>, ZlibDecompress},
    {"zlib 9", ZlibCompress<9>, ZlibDecompress},
    {"bzip2 9", Bzip2Compress, Bzip2Decompress},
    {"xz 6", XzCompress, XzDecompress},
    {"zstd 3", ZstdCompress<3>, ZstdDecompress},
    {"zstd 19", ZstdCompress<19>, ZstdDecompress},
};

}  // namespace

const Codec* Codecs(size_t& count) {
    count = sizeof kCodecs / sizeof kCodecs[0];
    return kCodecs;
}
