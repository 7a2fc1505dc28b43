// The archive file being written as the encoder's byte sink: the stream
// with the password key applied, the lower progress bar following it, and a
// short write or a cancel remembered for the end of the run.
#pragma once

#include <cstdint>

#include "archive/disk/output_file.h"
#include "codec/byte_sink.h"

class Interaction;

class FileByteSink : public ByteSink {
  public:
    enum State : int32_t { ok = 0, writeFailed = 1, cancelled = 2 };

    explicit FileByteSink(Interaction& interaction) : interaction(interaction) {}

    void Write(uint8_t* buffer, int32_t count, int32_t percent) override;
    // Bytes that are not part of the stream (stub, header, trailer): neither
    // transformed nor progress, but a short write counts as one.
    void WriteDirect(const void* bytes, DWORD count);

    OutputFile output;
    int32_t bytesWritten = 0;
    State sinkState = ok;
    // errno of the write that failed (PlatformErrno), 0 when none did.
    int writeError = 0;
    const uint8_t* key = kNoKey;
    int32_t lastPercent = 0;

  private:
    static constexpr uint8_t kNoKey[4] = {0, 0, 0, 0};
    Interaction& interaction;
};
