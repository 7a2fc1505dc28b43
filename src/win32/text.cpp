// Text calls of the ANSI code page 932: a lead byte 0x81-0x9F or 0xE0-0xFC
// starts a double-byte character whose trail byte may be any byte.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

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

namespace {

// The text as CompareStringA weighs it: with ignoreCase, single-byte ASCII
// letters in lower case; a double-byte character is copied as it is, since
// its trail byte may look like an ASCII letter.
std::string Folded(LPCSTR text, int length, bool ignoreCase) {
    size_t size = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    std::string folded(text, size);
    for (size_t i = 0; i < size; ++i) {
        if (IsDBCSLeadByte(static_cast<BYTE>(folded[i])) && i + 1 < size) {
            ++i;
        } else if (ignoreCase && folded[i] >= 'A' && folded[i] <= 'Z') {
            folded[i] = static_cast<char>(folded[i] - 'A' + 'a');
        }
    }
    return folded;
}

}  // namespace

int CompareStringA(LCID locale, DWORD flags, LPCSTR a, int lengthA, LPCSTR b, int lengthB) {
    // Other locales and flags are valid on Windows but not stood in for:
    // refused rather than guessed, with the errors of invalid ones.
    if (a == nullptr || b == nullptr || locale != LOCALE_USER_DEFAULT) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if ((flags & ~static_cast<DWORD>(NORM_IGNORECASE)) != 0) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    bool ignoreCase = flags == NORM_IGNORECASE;
    int order = Folded(a, lengthA, ignoreCase).compare(Folded(b, lengthB, ignoreCase));
    return order < 0 ? CSTR_LESS_THAN : order == 0 ? CSTR_EQUAL : CSTR_GREATER_THAN;
}
