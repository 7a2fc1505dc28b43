#include "archive/read/spilled_history.h"

#include "archive/report/interaction.h"
#include "archive/report/message_parts.h"
#include "archive/report/messages.h"

bool SpilledHistory::Append(const uint8_t* bytes, uint32_t count) {
    if (spill.Append(bytes, count)) return true;
    interaction.ShowWarning({.id = MessageId::OutputWriteFailed,
                             .paths = {SpillDirectory()},
                             .error = PlatformErrno()});
    return false;
}

bool SpilledHistory::ReadBack(uint32_t position, uint8_t* buffer, uint32_t count) {
    if (position + static_cast<int64_t>(count) <= spill.End() &&
        spill.ReadAt(position, buffer, count)) {
        return true;
    }
    interaction.ShowWarning(
        {.id = MessageId::InputReadFailed, .paths = {SpillDirectory()}, .error = PlatformErrno()});
    return false;
}
