// The functions that KQ5.DLL exports (stdcall, by name, with the ordinals of
// kq5.def).
#pragma once

#include <windows.h>

extern "C" {
int WINAPI Kq5(HWND window, LPCSTR commandLine, LPSTR output, DWORD outputSize);
WORD WINAPI Kq5GetVersion();
BOOL WINAPI Kq5GetRunning();
BOOL WINAPI Kq5ConfigDialog(HWND window, LPSTR options, int mode);
BOOL WINAPI Kq5CheckArchive(LPCSTR archiveName, int mode);
int WINAPI Kq5GetFileCount(LPCSTR archiveName);
BOOL WINAPI Kq5QueryFunctionList(int function);
}
