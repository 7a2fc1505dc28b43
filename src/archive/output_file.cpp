#include "archive/output_file.h"

#include "util/crt_files.h"
#include "util/output_tree.h"

bool OutputFile::Create(const std::string& name) {
    Discard();
    path = name;
    tree = nullptr;
    handle = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    return IsOpen();
}

bool OutputFile::CreateTemporary(OutputTree& place) {
    Discard();
    tree = &place;
    handle = place.CreateTemporary(path);
    return IsOpen();
}

bool OutputFile::Write(const void* bytes, DWORD count) {
    DWORD written = 0;
    return WriteFile(handle, bytes, count, &written, nullptr) && written == count;
}

bool OutputFile::Close() {
    if (!IsOpen()) return false;
    bool closed = CloseHandle(handle) != 0;
    handle = INVALID_HANDLE_VALUE;
    return closed;
}

void OutputFile::Discard() {
    if (!IsOpen()) return;
    CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
    if (tree)
        tree->Remove(path);
    else
        FileRemove(path.c_str());
}
