#include "archive/file_byte_source.h"

#include "archive/archive_format.h"
#include "util/crt_files.h"

FileByteSource::FileByteSource(const char* path) : file(FileOpen(path, "rb")) {}

FileByteSource::~FileByteSource() {
    if (file) std::fclose(file);
}

int32_t FileByteSource::Read(uint8_t* buffer, int32_t capacity) {
    // Once the end (or an error) was met, nothing more is handed out.
    if (!file || ended || capacity <= 0) return 0;
    size_t count = std::fread(buffer, 1, static_cast<size_t>(capacity), file);
    if (count == 0) ended = true;
    // The key restarts with every block; the decoder's blocks of 512 bytes
    // keep it aligned with the stream offset.
    ApplyKey(key, buffer, count);
    return static_cast<int32_t>(count);
}
