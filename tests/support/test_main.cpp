// The main of every test program. CTest runs each test in a process of its
// own, and each process gets a temporary directory of its own: the library's
// working directory, the tests' TempDirectory and anything else that lands in
// the temporary directory can then never meet another test's files.
#include <gtest/gtest.h>
#include <windows.h>
#ifdef _WIN32
#include <tlhelp32.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "test_files.h"
#ifndef _WIN32
#include "win32/host_names.h"
#endif

namespace {

// Points the process's temporary directory (what GetTempPathA answers) at
// the directory.
bool UseAsTemporaryDirectory(const std::string& directory) {
#ifdef _WIN32
    return SetEnvironmentVariableA("TMP", directory.c_str()) &&
           SetEnvironmentVariableA("TEMP", directory.c_str());
#else
    std::string host;
    return win32::ToHostPath(directory.c_str(), host) && setenv("TMPDIR", host.c_str(), 1) == 0;
#endif
}

#ifdef _WIN32
// Set when a thread starts running: the loader calls the program's TLS
// callbacks in each new thread before the thread's own code.
HANDLE threadStarted = nullptr;

void NTAPI NoteThreadStart(PVOID, DWORD reason, PVOID) {
    if (reason == DLL_THREAD_ATTACH && threadStarted) SetEvent(threadStarted);
}

[[gnu::section(".CRT$XLK"), gnu::used]] const PIMAGE_TLS_CALLBACK noteThreadStart = NoteThreadStart;

size_t ThreadsOfThisProcess() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    THREADENTRY32 entry;
    entry.dwSize = sizeof entry;
    size_t count = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
    }
    CloseHandle(snapshot);
    return count;
}

// GoogleTest starts a watcher thread the first time a thread touches its
// per-thread state (SCOPED_TRACE, a failure). Wine kills a process that ends
// while one of its threads is still starting with SIGSEGV, and a short test
// ends a moment after its first SCOPED_TRACE: a test that passed failed now
// and then. So the main thread's watcher starts here, and the tests begin
// once it runs.
bool StartGoogleTestWatcher() {
    threadStarted = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!threadStarted) return false;
    size_t before = ThreadsOfThisProcess();
    { SCOPED_TRACE("the watcher of the main thread"); }
    return ThreadsOfThisProcess() == before ||
           WaitForSingleObject(threadStarted, INFINITE) == WAIT_OBJECT_0;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
#ifdef _WIN32
    if (!StartGoogleTestWatcher()) {
        std::fprintf(stderr, "cannot start GoogleTest's watcher thread\n");
        return 1;
    }
#endif
    try {
        TempDirectory own;
        if (!UseAsTemporaryDirectory(own.Path())) {
            std::fprintf(stderr, "cannot use %s as the temporary directory\n", own.Path().c_str());
            return 1;
        }
        return RUN_ALL_TESTS();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
}
