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
    // errno of the fopen that failed, 0 when it did not.
    int openError = 0;
    // Ends the stream after count more bytes from the current position: in a
    // self-extracting file the trailer follows the stream and must never be
    // taken for stream bytes when the stream is cut short.
    void LimitTo(int64_t count) { remaining = count; }

    // All zero until a password gives one.
    uint8_t key[4] = {0, 0, 0, 0};

  private:
    FILE* file;
    bool ended = false;
    int64_t remaining = -1;  // -1: up to the end of the file
};
