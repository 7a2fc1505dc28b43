#include "packaged_stub.h"

#include <windows.h>

#include "util/path_toolkit.h"

namespace {
const char kStubName[] = "kqdec.exe";
}

std::string DefaultStub() {
    char found[MAX_PATH];
    if (SearchPathA(nullptr, kStubName, nullptr, MAX_PATH, found, nullptr) != 0) return kStubName;
    char program[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, program, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return kStubName;
    // PROGRAM_DIR\..\share\kq5\kqdec.exe
    const std::string packaged =
        JoinPath(SplitPath(program).directory + "..\\share\\kq5", kStubName);
    return GetFileAttributesA(packaged.c_str()) != INVALID_FILE_ATTRIBUTES ? packaged : kStubName;
}
