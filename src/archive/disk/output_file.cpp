/*
 * Writes one output file under a temporary name and moves it to its real name at the end, by way
 * of an OutputTree. CreateTemporary comes first, then Write and ReadAt while the handle is open,
 * then Close, and only then a commit. The tree pointer marks ownership: while it is set, a
 * temporary exists that Discard removes; a commit that succeeds clears it.
 */
#include "archive/disk/output_file.h"

#include <cerrno>

#include "util/crt_files.h"
#include "util/output_tree.h"

bool OutputFile::CreateTemporary(OutputTree& place) {
    Discard();
    handle = place.CreateTemporary(temporary);
    written = 0;
    // Set only on success, so that after a failed creation Discard has no name to remove.
    if (IsOpen()) tree = &place;
    return IsOpen();
}

bool OutputFile::Write(const void* bytes, DWORD count) {
    DWORD done = 0;
    const bool whole = OutputTree::Append(handle, written, bytes, count, &done) && done == count;
    // A short write counts too, so the next one starts behind the bytes that did go out.
    written += done;
    return whole;
}

bool OutputFile::ReadAt(int64_t offset, void* bytes, DWORD count) {
    // Only what was written is there.
    if (offset < 0 || offset + count > written) {
        // With 10 bytes written, offset 8 and count 4 would end at 12 and are refused.
        SetLastError(ERROR_INVALID_PARAMETER);
        errno = EIO;
        return false;
    }
    return OutputTree::ReadAt(handle, offset, bytes, count);
}

bool OutputFile::Close() {
    if (!IsOpen()) return false;
    bool closed = CloseHandle(handle) != 0;
    handle = INVALID_HANDLE_VALUE;
    return closed;
}

bool OutputFile::Identity(FileIdentity* identity) const {
    return tree && IsOpen() && tree->Identity(handle, identity);
}

bool OutputFile::Close(int64_t time, int* timeError, int mode) {
    if (!tree || !IsOpen()) return false;
    const bool closed = tree->CloseDated(handle, temporary, time, timeError, mode);
    handle = INVALID_HANDLE_VALUE;
    return closed;
}

#ifndef _WIN32
bool OutputFile::BecomeLink(const std::string& target, int64_t time, int* timeError) {
    if (!tree) return false;
    // Discard clears tree, so the place is kept for the link.
    OutputTree* place = tree;
    Discard();
    if (!place->CreateLinkTemporary(target, time, temporary, timeError)) return false;
    tree = place;
    return true;
}
#endif

bool OutputFile::CommitToFreeName(const std::string& name) {
    if (!tree || IsOpen() || !tree->TakeFreeName(temporary, name)) return false;
    tree = nullptr;
    return true;
}

bool OutputFile::Commit(const std::string& name) {
    if (!tree || IsOpen()) return false;
    if (!tree->Replace(temporary, name)) {
        // The reason outlives the removal.
        const DWORD lastError = GetLastError();
        const int error = errno;
        Discard();
        SetLastError(lastError);
        errno = error;
        return false;
    }
    tree = nullptr;
    return true;
}

void OutputFile::Discard() {
    if (IsOpen()) CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
    if (tree) tree->Remove(temporary);
    tree = nullptr;
}
