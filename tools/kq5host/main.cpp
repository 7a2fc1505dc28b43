// kq5host: a small host program that loads KQ5.DLL at run time, as archiver
// front ends do, and shows what the library answers.
//
//   kq5host DLL                      the version, function list and exports
//   kq5host DLL run TEXT ...         Kq5 with each command text in turn
//   kq5host DLL check NAME ...       Kq5CheckArchive
//   kq5host DLL count NAME ...       Kq5GetFileCount
// Steps may follow each other; the exit status is 1 when a Kq5 call failed.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

typedef WORD(WINAPI* GetVersionFunction)();
typedef BOOL(WINAPI* GetRunningFunction)();
typedef BOOL(WINAPI* QueryFunctionListFunction)(int);
typedef int(WINAPI* Kq5Function)(HWND, LPCSTR, LPSTR, DWORD);
typedef BOOL(WINAPI* CheckArchiveFunction)(LPCSTR, int);
typedef int(WINAPI* GetFileCountFunction)(LPCSTR);

template <typename F>
F Function(HMODULE library, const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

void PrintVersionResource(const char* path) {
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(path, &handle);
    std::string block(size, '\0');
    if (size == 0 || !GetFileVersionInfoA(path, 0, size, block.data())) {
        std::printf("version resource: none\n");
        return;
    }
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length)) {
        std::printf("file version:      %u.%u.%u.%u\n", HIWORD(fixed->dwFileVersionMS),
                    LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS),
                    LOWORD(fixed->dwFileVersionLS));
    }
    for (const char* name : {"FileDescription", "FileVersion", "ProductVersion", "InternalName",
                             "OriginalFilename", "ProductName"}) {
        char* text = nullptr;
        std::string query = std::string("\\StringFileInfo\\041104B0\\") + name;
        if (VerQueryValueA(block.data(), query.c_str(), reinterpret_cast<void**>(&text), &length)) {
            std::printf("%-18s %s\n", (std::string(name) + ":").c_str(), text);
        }
    }
}

// The export directory of the loaded module: ordinal and name of each entry.
void PrintExports(HMODULE library) {
    auto* base = reinterpret_cast<const BYTE*>(library);
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& entry =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    auto* table = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
    auto* names = reinterpret_cast<const DWORD*>(base + table->AddressOfNames);
    auto* ordinals = reinterpret_cast<const WORD*>(base + table->AddressOfNameOrdinals);
    std::printf("exports (ordinals %lu to %lu):\n", table->Base,
                table->Base + table->NumberOfFunctions - 1);
    for (DWORD i = 0; i < table->NumberOfNames; ++i) {
        std::printf("  @%-3lu %s\n", table->Base + ordinals[i],
                    reinterpret_cast<const char*>(base + names[i]));
    }
}

// Runs the steps of the command line; false when a Kq5 call failed.
bool RunSteps(HMODULE library, int count, char** steps) {
    bool ok = true;
    for (int i = 0; i + 1 < count; i += 2) {
        const std::string step = steps[i];
        const char* argument = steps[i + 1];
        if (step == "run") {
            char output[256];
            int result =
                Function<Kq5Function>(library, "Kq5")(nullptr, argument, output, sizeof output);
            std::printf("Kq5(\"%s\") = %d\n", argument, result);
            ok = ok && result == 0;
        } else if (step == "check") {
            BOOL valid = Function<CheckArchiveFunction>(library, "Kq5CheckArchive")(argument, 0);
            std::printf("Kq5CheckArchive(\"%s\") = %s\n", argument, valid ? "TRUE" : "FALSE");
        } else if (step == "count") {
            int files = Function<GetFileCountFunction>(library, "Kq5GetFileCount")(argument);
            std::printf("Kq5GetFileCount(\"%s\") = %d\n", argument, files);
        } else {
            std::fprintf(stderr, "kq5host: unknown step %s\n", step.c_str());
            return false;
        }
        std::fflush(stdout);
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : KQ5_DLL_NAME;
    HMODULE library = LoadLibraryA(path);
    if (!library) {
        std::fprintf(stderr, "kq5host: cannot load %s (error %lu)\n", path, GetLastError());
        return 1;
    }
    if (argc > 2) {
        bool ok = RunSteps(library, argc - 2, argv + 2);
        FreeLibrary(library);
        return ok ? 0 : 1;
    }
    char loaded[MAX_PATH];
    GetModuleFileNameA(library, loaded, MAX_PATH);
    std::printf("library:           %s\n", loaded);
    std::printf("Kq5GetVersion:     %u\n",
                Function<GetVersionFunction>(library, "Kq5GetVersion")());
    std::printf("Kq5GetRunning:     %s\n",
                Function<GetRunningFunction>(library, "Kq5GetRunning")() ? "TRUE" : "FALSE");
    PrintVersionResource(loaded);

    auto query = Function<QueryFunctionListFunction>(library, "Kq5QueryFunctionList");
    std::printf("function list:    ");
    for (int function = -1; function <= 32; ++function) {
        if (query(function)) std::printf(" %d", function);
    }
    std::printf("\n");
    PrintExports(library);
    FreeLibrary(library);
    return 0;
}
