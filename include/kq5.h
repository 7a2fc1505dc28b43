/*
 * kq5.h: the exports of KQ5.DLL (32-bit Windows) and KQ5_64.DLL (64-bit
 * Windows), for host programs in C (C89 on) and C++, with mingw-w64 or MSVC.
 *
 * Link with the import library of the host's architecture (libKQ5.dll.a or
 * KQ5.lib, libKQ5_64.dll.a or KQ5_64.lib), or load the library by name
 * (KQ5_LIBRARY_FILE) and find each export with GetProcAddress, by name or by
 * its ordinal, through the PFN_ types below.
 *
 * All exports use the Windows API calling convention (WINAPI: __stdcall on
 * 32-bit Windows; x64 has one convention) and run on the caller's thread.
 * Texts are NUL-terminated, in the system's ANSI code page; those of the
 * W exports are UTF-16 (WCHAR). Either way the names inside an archive are
 * code page 932 text, so a W text with a character that code page 932 cannot
 * spell is refused as a file that cannot be opened.
 */
#ifndef KQ5_H
#define KQ5_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The library's file name for the architecture being compiled for. */
#ifdef _WIN64
#define KQ5_LIBRARY_FILE "KQ5_64.DLL"
#else
#define KQ5_LIBRARY_FILE "KQ5.DLL"
#endif

/* The fixed ordinals, the same in both libraries:
   GetProcAddress(library, MAKEINTRESOURCEA(KQ5_ORDINAL_GETVERSION)). */
#define KQ5_ORDINAL_KQ5 1
#define KQ5_ORDINAL_GETVERSION 2
#define KQ5_ORDINAL_GETRUNNING 10
#define KQ5_ORDINAL_CONFIGDIALOG 11
#define KQ5_ORDINAL_CHECKARCHIVE 12
#define KQ5_ORDINAL_GETFILECOUNT 17
#define KQ5_ORDINAL_QUERYFUNCTIONLIST 18
/* The UTF-16 twins: the ordinal of the ANSI export plus 100. */
#define KQ5_ORDINAL_KQ5W 101
#define KQ5_ORDINAL_CHECKARCHIVEW 112
#define KQ5_ORDINAL_GETFILECOUNTW 117

/* Results of Kq5. */
#define KQ5_DONE 0      /* the command was done */
#define KQ5_FAILED (-1) /* anything else: see Kq5 */

/*
 * Runs one command: "x [-y] [-i] [-pPASS] ARCHIVE [DIR\]" extracts,
 * "c [-y] [-i] [-pPASS | -PPASS] [-sSTUB] [-n] ARCHIVE [BASEDIR\] INPUT..."
 * creates. window (may be NULL) owns the library's boxes and is disabled
 * while the command runs; the library pumps the thread's messages meanwhile.
 * Returns 0 when the command was done, -1 in every other case: the command
 * was not recognised, failed (the user was told in a box, unless -i), a
 * question was answered No, or the user cancelled at the progress window
 * (the library's own result -2 for a cancel reaches the host as -1 too).
 * When outputSize is not 0, output[0] becomes NUL; nothing else is ever
 * written to output.
 */
int WINAPI Kq5(HWND window, LPCSTR command, LPSTR output, DWORD outputSize);

/* Kq5 with the command in UTF-16: the same commands and results; output is
   emptied in the same way (output[0] becomes a NUL WCHAR). A command with a
   character that code page 932 cannot spell runs nothing: -1, after a box
   that the file cannot be opened (none with -i, and none for a text that is
   no command). */
int WINAPI Kq5W(HWND window, LPCWSTR command, LPWSTR output, DWORD outputSize);

/* The version, 100 times the number shown: 7 for version 0.07. */
WORD WINAPI Kq5GetVersion(void);

/* TRUE while a Kq5 call is in progress (for a window procedure of the host
   that the library's message pumping enters), FALSE otherwise. */
BOOL WINAPI Kq5GetRunning(void);

/* Shows the version box, owned by window. options, when not NULL, gets an
   empty text; mode is not used (pass 0). TRUE for OK, FALSE for Cancel or
   the close button. */
BOOL WINAPI Kq5ConfigDialog(HWND window, LPSTR options, int mode);

/* TRUE when the file is a KQ5 archive, plain or self-extracting; a protected
   one counts without its password being tested. FALSE for anything else,
   also for a file that is not there. mode is not used: pass 0 (any value
   gives the same answer). Shows nothing. */
BOOL WINAPI Kq5CheckArchive(LPCSTR archive, int mode);
/* The same with the name in UTF-16 (cut to its first 259 units); FALSE for a
   name that code page 932 cannot spell. */
BOOL WINAPI Kq5CheckArchiveW(LPCWSTR archive, int mode);

/* The number of files the archive's header announces, or -1 when the file
   is not a KQ5 archive. Shows nothing. */
int WINAPI Kq5GetFileCount(LPCSTR archive);
/* The same with the name in UTF-16 (cut to its first 259 units); -1 for a
   name that code page 932 cannot spell. */
int WINAPI Kq5GetFileCountW(LPCWSTR archive);

/* TRUE for the function numbers 0, 1, 8 and 19, FALSE for every other
   number, negative ones included. */
BOOL WINAPI Kq5QueryFunctionList(int function);

/* Pointer types for GetProcAddress. */
typedef int(WINAPI* PFN_KQ5)(HWND window, LPCSTR command, LPSTR output, DWORD outputSize);
typedef WORD(WINAPI* PFN_KQ5GETVERSION)(void);
typedef BOOL(WINAPI* PFN_KQ5GETRUNNING)(void);
typedef BOOL(WINAPI* PFN_KQ5CONFIGDIALOG)(HWND window, LPSTR options, int mode);
typedef BOOL(WINAPI* PFN_KQ5CHECKARCHIVE)(LPCSTR archive, int mode);
typedef int(WINAPI* PFN_KQ5GETFILECOUNT)(LPCSTR archive);
typedef BOOL(WINAPI* PFN_KQ5QUERYFUNCTIONLIST)(int function);
typedef int(WINAPI* PFN_KQ5W)(HWND window, LPCWSTR command, LPWSTR output, DWORD outputSize);
typedef BOOL(WINAPI* PFN_KQ5CHECKARCHIVEW)(LPCWSTR archive, int mode);
typedef int(WINAPI* PFN_KQ5GETFILECOUNTW)(LPCWSTR archive);

#ifdef __cplusplus
}
#endif

#endif /* KQ5_H */
