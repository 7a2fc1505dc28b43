#include "api/archive_queries.h"

#include <cstdint>

#include "archive/read/archive_reader.h"
#include "archive/report/interaction.h"

namespace {

// Opens the archive through the silent interaction. True when it opened, or
// when it failed after the password was asked for (the silent interaction
// notes that in passwordAsked). fileCount gets the header's count, which the
// reader stores before it asks. Memory that runs out makes the file no
// archive: no exception may cross into the host's code.
bool OpenSilently(LPCSTR name, int32_t& fileCount) {
    try {
        Interaction silent;
        ArchiveReader reader(silent);
        // The answers stay what they were before archives had check records.
        reader.VerifyCheckRecord(false);
        // Host programs rely on a longer name being cut to its first 259 bytes.
        char path[MAX_PATH];
        lstrcpynA(path, name, sizeof path);
        bool valid = reader.Open(path) == Result::done || silent.passwordAsked;
        fileCount = reader.FileCount();
        return valid;
    } catch (...) {
        return false;
    }
}

}  // namespace

BOOL CheckArchive(LPCSTR name) {
    int32_t fileCount = 0;
    return name && OpenSilently(name, fileCount) ? TRUE : FALSE;
}

int GetArchiveFileCount(LPCSTR name) {
    int32_t fileCount = 0;
    return name && OpenSilently(name, fileCount) ? fileCount : -1;
}
