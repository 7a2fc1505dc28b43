/*
 * Passes the encoder's blocks through the key to the output file; the first failure or cancel
 * sticks in sinkState, and later writes return at once.
 */
#include "archive/create/file_byte_sink.h"

#include "archive/format/archive_format.h"
#include "archive/report/interaction.h"
#include "archive/report/message_parts.h"

void FileByteSink::Write(uint8_t* buffer, int32_t count, int32_t percent) {
    if (sinkState != ok) return;
    // The key restarts with every block; the encoder's blocks of 512 bytes
    // keep it aligned with the stream offset.
    ApplyKey(key, buffer, static_cast<size_t>(count));
    WriteDirect(buffer, static_cast<DWORD>(count));
    if (sinkState != ok) return;
    // Starting from 0, so a first report of 0 percent is not passed on. On a cancel the block is
    // already written and counted.
    if (percent != lastPercent) {
        if (interaction.SetLowerProgress(percent) == Progress::Cancel) {
            sinkState = cancelled;
        } else {
            lastPercent = percent;
        }
    }
}

void FileByteSink::WriteDirect(const void* bytes, DWORD count) {
    if (sinkState != ok) return;
    if (!output.Write(bytes, count)) {
        sinkState = writeFailed;
        // Taken at once, before another call can change it.
        writeError = PlatformErrno();
        return;
    }
    bytesWritten += static_cast<int32_t>(count);
}
