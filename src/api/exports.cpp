#include <windows.h>

#include "api/kq5_exports.h"

// After windows.h, which it needs.
#include <commctrl.h>

#include "api/archive_queries.h"
#include "api/kq5_command.h"
#include "api/library_state.h"
#include "api/outcome.h"

namespace {
const WORD libraryVersion = 7;
}

namespace {

// One call of the command entry, ANSI or wide: counted as running, the
// caller's output emptied (the library writes nothing else there).
template <typename Char, typename Run>
int CommandEntry(Char* output, DWORD outputSize, Run run) {
    ++runningCount;
    if (output && outputSize != 0) output[0] = 0;
    Result result = Result::failed;
    // No exception may cross into the host's code (RunKq5Command reports a
    // shortage of memory itself).
    try {
        result = run();
    } catch (...) {
        result = Result::failed;
    }
    --runningCount;
    return ExportResult(result);
}

}  // namespace

int WINAPI Kq5(HWND window, LPCSTR command, LPSTR output, DWORD outputSize) {
    return CommandEntry(output, outputSize, [&] { return RunKq5Command(window, command); });
}

int WINAPI Kq5W(HWND window, LPCWSTR command, LPWSTR output, DWORD outputSize) {
    return CommandEntry(output, outputSize, [&] { return RunKq5CommandW(window, command); });
}

WORD WINAPI Kq5GetVersion() {
    return libraryVersion;
}

BOOL WINAPI Kq5GetRunning() {
    return runningCount != 0;
}

BOOL WINAPI Kq5ConfigDialog(HWND window, LPSTR options, int) {
    if (options) options[0] = '\0';
    char text[256];
    wsprintfA(text, "KQ5.DLL\n\nVersion %d.%02d", libraryVersion / 100, libraryVersion % 100);
    return MessageBoxA(window, text, "Info", MB_OKCANCEL | MB_ICONINFORMATION) == IDOK;
}

BOOL WINAPI Kq5CheckArchive(LPCSTR archive, int) {
    return CheckArchive(archive);
}

int WINAPI Kq5GetFileCount(LPCSTR archive) {
    return GetArchiveFileCount(archive);
}

BOOL WINAPI Kq5CheckArchiveW(LPCWSTR archive, int) {
    return CheckArchiveW(archive);
}

int WINAPI Kq5GetFileCountW(LPCWSTR archive) {
    return GetArchiveFileCountW(archive);
}

BOOL WINAPI Kq5QueryFunctionList(int function) {
    return function == 0 || function == 1 || function == 8 || function == 19;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    switch (reason) {
        case DLL_PROCESS_ATTACH:
            InitCommonControls();  // for the progress bars
            AttachLibrary(instance);
            break;
        case DLL_PROCESS_DETACH:
            DetachLibrary();
            break;
        default:
            break;
    }
    return TRUE;
}
