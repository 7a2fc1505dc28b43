// The archive file as the decoder's byte source: the stream from the current
// file position on, with a protected archive's key taken off again.
#pragma once

#include <cstdio>

#include "codec/byte_source.h"

class FileByteSource : public ByteSource {
  public:
    // Opens the file with fopen "rb"; File() is null when that failed.
    explicit FileByteSource(const char* path);
    ~FileByteSource() override;
    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;

    int32_t Read(uint8_t* buffer, int32_t capacity) override;
    FILE* File() { return file; }

    // All zero until a password gives one.
    uint8_t key[4] = {0, 0, 0, 0};

  private:
    FILE* file;
    bool ended = false;
};
