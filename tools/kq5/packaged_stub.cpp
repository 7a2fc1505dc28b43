/*
 * Builds a second place to look from the running program's own path, and gives the bare name back
 * whenever a step fails.
 */
#include "packaged_stub.h"

#include <windows.h>

#include "api/front_end.h"
#include "util/path_toolkit.h"

std::string DefaultStub() {
    std::string found;
    if (FindStub(kDefaultStub, found) != StubSearch::notFound) return kDefaultStub;
    char program[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, program, MAX_PATH);
    // A length of MAX_PATH means the path was cut short.
    if (length == 0 || length >= MAX_PATH) return kDefaultStub;
    // PROGRAM_DIR\..\share\kq5\kqdec.exe
    const std::string packaged =
        JoinPath(SplitPath(program).directory + "..\\share\\kq5", kDefaultStub);
    return GetFileAttributesA(packaged.c_str()) != INVALID_FILE_ATTRIBUTES ? packaged
                                                                           : kDefaultStub;
}
