// The two questions a host may ask about an archive without extracting it:
// whether it is one of ours, and how many files it holds. Both open it
// silently (no message, question, password dialog or progress window) and
// release everything before they return.
#pragma once

#include <windows.h>

// TRUE when the file is an archive: it opens, or it stops at the password
// (a protected archive counts although its password is never tested).
// FALSE for a null name. A wide name is opened by its code page 932 form:
// FALSE when it has none.
BOOL CheckArchive(LPCSTR name);
BOOL CheckArchiveW(LPCWSTR name);
// The number of files the archive's header announces, on the same condition
// as CheckArchive; -1 otherwise.
int GetArchiveFileCount(LPCSTR name);
int GetArchiveFileCountW(LPCWSTR name);
