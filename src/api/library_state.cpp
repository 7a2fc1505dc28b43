#include "api/library_state.h"

#include "util/file_system.h"

int32_t runningCount = 0;
PathString workDirectory;

void AttachLibrary(HINSTANCE instance) {
    moduleInstance = instance;
    char temporary[MAX_PATH];
    DWORD length = GetTempPathA(MAX_PATH, temporary);
    if (length == 0 || length >= MAX_PATH) return;
    // The reserved file gives the directory its unique name; a name that
    // cannot be freed again is not used.
    char name[MAX_PATH];
    if (GetTempFileNameA(temporary, "kqt", 0, name) == 0) return;
    if (!DeleteFileA(name)) return;
    PathString directory(name);
    if (!CreateDirectoryChain(directory) || !IsDirectory(directory.Text())) return;
    workDirectory.Assign(directory);
}

void DetachLibrary() {
    // Without a directory of our own there is nothing of ours to delete.
    if (workDirectory.Text()[0] == '\0') return;
    workDirectory.SetTrailingSeparator(false);
    DeleteTree(workDirectory);
    workDirectory.Assign("");
}
