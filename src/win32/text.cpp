// Text calls of the ANSI code page 932: a lead byte 0x81-0x9F or 0xE0-0xFC
// starts a double-byte character whose trail byte may be any byte.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "windows.h"

namespace {
thread_local DWORD lastError = 0;
}

DWORD GetLastError() {
    return lastError;
}
void SetLastError(DWORD error) {
    lastError = error;
}

BOOL IsDBCSLeadByte(BYTE b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

LPSTR CharNextA(LPCSTR text) {
    if (*text == '\0') return const_cast<LPSTR>(text);
    // A lead byte right before the NUL stands alone: never step past the NUL.
    if (IsDBCSLeadByte(static_cast<BYTE>(text[0])) && text[1] != '\0') {
        return const_cast<LPSTR>(text + 2);
    }
    return const_cast<LPSTR>(text + 1);
}

LPSTR CharPrevA(LPCSTR start, LPCSTR current) {
    // Only a walk from the start tells lead bytes from trail bytes.
    LPCSTR previous = start;
    while (previous < current) {
        LPCSTR next = CharNextA(previous);
        if (next >= current || next == previous) break;
        previous = next;
    }
    return const_cast<LPSTR>(previous);
}

int lstrlenA(LPCSTR text) {
    return text ? static_cast<int>(std::strlen(text)) : 0;
}

LPSTR lstrcpyA(LPSTR destination, LPCSTR source) {
    return std::strcpy(destination, source);
}

LPSTR lstrcpynA(LPSTR destination, LPCSTR source, int size) {
    if (size <= 0) return destination;
    int i = 0;
    for (; i < size - 1 && source[i] != '\0'; ++i) destination[i] = source[i];
    destination[i] = '\0';
    return destination;
}

int wsprintfA(LPSTR buffer, LPCSTR format, ...) {
    // The system call writes at most 1024 bytes and the NUL.
    va_list args;
    va_start(args, format);
    int written = std::vsnprintf(buffer, 1025, format, args);
    va_end(args);
    return written > 1024 ? 1024 : written;
}
