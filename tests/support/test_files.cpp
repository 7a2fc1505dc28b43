#include "test_files.h"

#include <windows.h>

#include <cstdio>
#include <stdexcept>

#include "util/crt_files.h"
#include "util/file_system.h"

TempDirectory::TempDirectory() {
    char temporary[MAX_PATH];
    char name[MAX_PATH];
    if (GetTempPathA(MAX_PATH, temporary) == 0 ||
        GetTempFileNameA(temporary, "k5t", 0, name) == 0 || !DeleteFileA(name) ||
        !CreateDirectoryA(name, nullptr)) {
        throw std::runtime_error("cannot create a test directory");
    }
    path = std::string(name) + "\\";
}

TempDirectory::~TempDirectory() {
    PathString directory(path.c_str());
    directory.SetTrailingSeparator(false);
    DeleteTree(directory);
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
    FILE* file = FileOpen(path.c_str(), "wb");
    if (!file) return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

namespace {

// Reads the open file to its end and closes it; false on a read error.
bool ReadAndClose(FILE* file, std::string& bytes) {
    bytes.clear();
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
    bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    FILE* file = FileOpen(path.c_str(), "rb");
    return file && ReadAndClose(file, bytes);
}

std::string ReadWholeFile(const std::string& path) {
    std::string bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

std::string ReadCorpusFile(const std::string& name) {
    // The corpus is read with the runtime's own fopen: its path is a host path.
    std::string bytes;
    FILE* file = std::fopen((std::string(KQ5_CORPUS_DIR) + "/" + name).c_str(), "rb");
    if (file) ReadAndClose(file, bytes);
    return bytes;
}

bool Exists(const std::string& path) {
    return PathExists(path.c_str()) != 0;
}
