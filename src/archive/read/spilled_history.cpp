#include "archive/read/spilled_history.h"

#include <windows.h>

#include <cerrno>

#include "archive/report/interaction.h"
#include "archive/report/message_parts.h"
#include "archive/report/messages.h"
#include "util/crt_files.h"

SpilledHistory::~SpilledHistory() {
    if (!file) return;
    std::fclose(file);
    FileRemove(path.c_str());
}

bool SpilledHistory::Create() {
    char directory[MAX_PATH];
    char name[MAX_PATH];
    const DWORD length = GetTempPathA(MAX_PATH, directory);
    if (length == 0 || length >= MAX_PATH || GetTempFileNameA(directory, "kqh", 0, name) == 0) {
        interaction.ShowWarning({.id = MessageId::OutputOpenFailed,
                                 .paths = {length == 0 || length >= MAX_PATH ? "" : directory},
                                 .error = errno});
        return false;
    }
    path = name;
    file = FileOpen(name, "w+b");
    if (!file) {
        const int error = errno;
        FileRemove(name);
        interaction.ShowWarning(
            {.id = MessageId::OutputOpenFailed, .paths = {path}, .error = error});
        return false;
    }
    return true;
}

bool SpilledHistory::Append(const uint8_t* bytes, uint32_t count) {
    if (!file && !Create()) return false;
    // Positions lie below 2^31: a long reaches them on every platform.
    if (std::fseek(file, static_cast<long>(kept), SEEK_SET) != 0 ||
        std::fwrite(bytes, 1, count, file) != count) {
        interaction.ShowWarning(
            {.id = MessageId::OutputWriteFailed, .paths = {path}, .error = errno});
        return false;
    }
    kept += count;
    return true;
}

bool SpilledHistory::ReadBack(uint32_t position, uint8_t* buffer, uint32_t count) {
    if (!file || position + static_cast<uint64_t>(count) > kept ||
        std::fseek(file, static_cast<long>(position), SEEK_SET) != 0 ||
        std::fread(buffer, 1, count, file) != count) {
        interaction.ShowWarning({.id = MessageId::InputReadFailed,
                                 .paths = {path},
                                 .error = file ? ReadErrno(file) : 0});
        return false;
    }
    return true;
}
