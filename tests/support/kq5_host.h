// What the Windows tests need to act as a host program of KQ5.DLL: the
// types of the exports, where the built programs are, and the boxes written
// as one line each, for comparing a whole sequence at once.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

typedef int(WINAPI* Kq5Function)(HWND, LPCSTR, LPSTR, DWORD);
typedef WORD(WINAPI* GetVersionFunction)();
typedef BOOL(WINAPI* GetRunningFunction)();
typedef BOOL(WINAPI* ConfigDialogFunction)(HWND, LPSTR, int);
typedef BOOL(WINAPI* CheckArchiveFunction)(LPCSTR, int);
typedef int(WINAPI* GetFileCountFunction)(LPCSTR);
typedef BOOL(WINAPI* QueryFunctionListFunction)(int);
typedef int(WINAPI* Kq5WFunction)(HWND, LPCWSTR, LPWSTR, DWORD);
typedef BOOL(WINAPI* CheckArchiveWFunction)(LPCWSTR, int);
typedef int(WINAPI* GetFileCountWFunction)(LPCWSTR);

// The directory of the test program, with its "\": KQ5.DLL and kqdec.exe
// are built beside it.
std::string ProgramDirectory();
inline std::string LibraryPath() {
    return ProgramDirectory() + KQ5_DLL_NAME;
}

inline std::string Warning(const std::string& text) {
    return "warning: " + text;
}
inline std::string Info(const std::string& text) {
    return "info: " + text;
}
inline std::string Question(const std::string& text) {
    return "question: " + text;
}
inline std::string PasswordDialog(const std::string& prompt) {
    return "password: " + prompt;
}

// The library's private directories ("kqt*.tmp") in the process's
// temporary directory, each with its trailing "\".
std::set<std::string> WorkDirectories();

// Everything below a directory ending with "\": files with their bytes,
// directories as "name\" with no bytes; dot names count like any other.
// With times, also the files' modification times.
using Tree = std::map<std::string, std::string>;
using Times = std::map<std::string, int64_t>;
Tree TreeOf(const std::string& directory, Times* times = nullptr);
