#include "api/archive_queries.h"

#include <cstdint>
#include <string>

#include "archive/read/archive_reader.h"
#include "archive/report/interaction.h"
#include "util/code_page_forms.h"

namespace {

// Opens the archive through the silent interaction. True when it opened, or
// when it failed after the password was asked for (the silent interaction
// notes that in passwordAsked). fileCount gets the header's count, which the
// reader stores before it asks. Memory that runs out makes the file no
// archive: no exception may cross into the host's code.
bool OpenPathSilently(const char* path, int32_t& fileCount) {
    try {
        Interaction silent;
        ArchiveReader reader(silent);
        // The answers stay what they were before archives had check records.
        reader.VerifyCheckRecord(false);
        bool valid = reader.Open(path) == Result::done || silent.passwordAsked;
        fileCount = reader.FileCount();
        return valid;
    } catch (...) {
        return false;
    }
}

// Host programs rely on a longer name being cut to its first 259 bytes.
bool OpenSilently(LPCSTR name, int32_t& fileCount) {
    char path[MAX_PATH];
    lstrcpynA(path, name, sizeof path);
    return OpenPathSilently(path, fileCount);
}

// A wide name is cut to its first 259 units, as the ANSI one to its bytes,
// and opened by its code page 932 form (the reader's names are code page 932
// text). A name with a character that has no faithful form names no file we
// can open.
bool OpenSilently(LPCWSTR name, int32_t& fileCount) {
    try {
        size_t length = 0;
        while (length < MAX_PATH - 1 && name[length]) ++length;
        const WideText wide(name, length);
        std::string path;
        return FaithfulCodePageForm(932, wide, path) && OpenPathSilently(path.c_str(), fileCount);
    } catch (...) {
        return false;
    }
}

template <typename Name>
BOOL CheckArchiveNamed(Name name) {
    int32_t fileCount = 0;
    return name && OpenSilently(name, fileCount) ? TRUE : FALSE;
}

template <typename Name>
int ArchiveFileCountNamed(Name name) {
    int32_t fileCount = 0;
    return name && OpenSilently(name, fileCount) ? fileCount : -1;
}

}  // namespace

BOOL CheckArchive(LPCSTR name) {
    return CheckArchiveNamed(name);
}

BOOL CheckArchiveW(LPCWSTR name) {
    return CheckArchiveNamed(name);
}

int GetArchiveFileCount(LPCSTR name) {
    return ArchiveFileCountNamed(name);
}

int GetArchiveFileCountW(LPCWSTR name) {
    return ArchiveFileCountNamed(name);
}
