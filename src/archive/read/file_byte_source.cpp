#include "archive/read/file_byte_source.h"

#include <cerrno>

#include "archive/format/archive_format.h"
#include "util/crt_files.h"

FileByteSource::FileByteSource(const char* path) : file(FileOpen(path, "rb")) {
    if (!file) openError = errno;
}

FileByteSource::~FileByteSource() {
    if (file) std::fclose(file);
}

int32_t FileByteSource::Read(uint8_t* buffer, int32_t capacity) {
    // Once the end (or an error) was met, nothing more is handed out.
    if (!file || ended || capacity <= 0) return 0;
    size_t wanted = static_cast<size_t>(capacity);
    if (remaining >= 0 && static_cast<int64_t>(wanted) > remaining)
        wanted = static_cast<size_t>(remaining);
    size_t count = wanted ? std::fread(buffer, 1, wanted, file) : 0;
    if (count == 0) ended = true;
    if (remaining >= 0) remaining -= static_cast<int64_t>(count);
    // The key restarts with every block; the decoder's blocks of 512 bytes
    // keep it aligned with the stream offset.
    ApplyKey(key, buffer, count);
    return static_cast<int32_t>(count);
}
