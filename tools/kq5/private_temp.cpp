/*
 * Holds an archive on disk while it passes to or from a standard stream. Make sets the paths only
 * once the directory exists, so an empty one tells the destructor there is nothing to remove. The
 * copies run while the object lives, since its end deletes the file.
 */
#include "private_temp.h"

#include <windows.h>

#include <csignal>
#include <cstdlib>

#include "ui/terminal_signals.h"
#include "util/crt_files.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>

#include <cerrno>

#include "ui/terminal_encoding.h"
#endif

bool PrivateTemp::Make() {
#ifdef _WIN32
    char base[MAX_PATH];
    char name[MAX_PATH];
    DWORD length = GetTempPathA(MAX_PATH, base);
    // With 0 as its number, GetTempFileNameA also creates an empty file, which must go before a
    // directory can take the name.
    if (length == 0 || length >= MAX_PATH || GetTempFileNameA(base, "kq5", 0, name) == 0) {
        return false;
    }
    // The unique name becomes a directory of the user's own.
    DeleteFileA(name);
    if (!CreateDirectoryA(name, nullptr)) return false;
    directory = name;
    file = directory + "\\archive";
#else
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/kq5-XXXXXX";
    // mkdtemp makes it with mode 0700.
    if (!mkdtemp(pattern.data())) return false;
    std::string converted;
    // On failure the destructor would not know the directory yet, so it is removed here.
    if (!FromTerminalEncoding(pattern + "/archive", "UTF-8", converted)) {
        rmdir(pattern.c_str());
        return false;
    }
    // "/tmp/kq5-ab12cd/archive" becomes "\tmp\kq5-ab12cd\archive".
    for (char& c : converted) {
        if (c == '/') c = '\\';
    }
    directory = pattern;
    file = converted;
#endif
    return true;
}

PrivateTemp::~PrivateTemp() {
    if (directory.empty()) return;
    // The file goes first, as only an empty directory can be removed.
    FileRemove(file.c_str());
#ifdef _WIN32
    RemoveDirectoryA(directory.c_str());
#else
    rmdir(directory.c_str());
#endif
}

bool CopyStreamToFile(std::FILE* from, const std::string& file) {
    std::FILE* to = FileOpen(file.c_str(), "wb");
    if (!to) return false;
    char buffer[65536];
    bool complete = false;
#ifdef _WIN32
    size_t got;
    bool written = true;
    while (written && !CancelRequested() &&
           (got = std::fread(buffer, 1, sizeof buffer, from)) > 0) {
        written = std::fwrite(buffer, 1, got, to) == got;
    }
    // The loop ends alike on a failure, a cancel or the end; only the end counts as complete.
    complete = written && !std::ferror(from) && std::feof(from) && !CancelRequested();
#else
    // Read unbuffered, each read after the wait: a writer that stalls never
    // keeps a cancel waiting.
    const int descriptor = fileno(from);
    while (WaitForDescriptor(descriptor)) {
        const ssize_t got = read(descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            complete = got == 0;
            break;
        }
        if (std::fwrite(buffer, 1, static_cast<size_t>(got), to) != static_cast<size_t>(got)) break;
    }
#endif
    // Closing writes out what is still buffered, so a full disk may show only here. It stands
    // first so that the file is closed after a broken copy too.
    return std::fclose(to) == 0 && complete;
}

bool CopyFileToStream(const std::string& file, std::FILE* to) {
#ifndef _WIN32
    // A reader that goes away fails the write instead of ending the tool
    // before it cleans up.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    std::FILE* from = FileOpen(file.c_str(), "rb");
    if (!from) return false;
    char buffer[65536];
    size_t got;
    bool written = true;
    while (written && (got = std::fread(buffer, 1, sizeof buffer, from)) > 0) {
        written = std::fwrite(buffer, 1, got, to) == got;
    }
    const bool read = !std::ferror(from);
    std::fclose(from);
    // The stream is flushed but left open for the caller.
    return std::fflush(to) == 0 && written && read;
}

void UseBinaryMode(std::FILE* stream) {
#ifdef _WIN32
    _setmode(_fileno(stream), _O_BINARY);
#else
    (void)stream;
#endif
}
