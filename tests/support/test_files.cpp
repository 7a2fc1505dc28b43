/*
 * Gives tests their own directories, a temporary directory that can be swapped for a scope, and
 * data to read, write or generate. The two directory classes do their work in the constructor and
 * undo it in the destructor, so the lifetime of the object is the lifetime of the effect. Both
 * meet in the process's environment: TempDirectory asks GetTempPathA where to create, so one made
 * while a TemporaryDirectoryOf is alive lands in the directory named there. Failing to create a
 * directory throws, while the file helpers report failure by false or by an empty result.
 */
#include "test_files.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include "util/crt_files.h"
#include "util/file_system.h"

namespace {

unsigned long ProcessId() {
#ifdef _WIN32
    return static_cast<unsigned long>(_getpid());
#else
    return static_cast<unsigned long>(getpid());
#endif
}

// GetTempPathA on Windows looks at TMP before TEMP, and natively TMPDIR counts; setting all three
// covers both.
constexpr const char* kTemporaryVariables[] = {"TMPDIR", "TMP", "TEMP"};

void SetVariable(const char* name, const char* value) {
#ifdef _WIN32
    // GetTempPath reads the process's environment block, not the CRT's.
    SetEnvironmentVariableA(name, value);
#else
    if (value) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
#endif
}

}  // namespace

TemporaryDirectoryOf::TemporaryDirectoryOf(const std::string& directory) {
    if (directory.empty()) return;
    for (const char* name : kTemporaryVariables) {
        const char* value = std::getenv(name);
        // The value is copied before SetVariable runs, which may invalidate what getenv returned.
        // An unset variable is kept as nullopt, apart from one that is set but empty.
        saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        SetVariable(name, directory.c_str());
    }
}

TemporaryDirectoryOf::~TemporaryDirectoryOf() {
    // A null value removes the variable, so one that was unset before is unset again. For an empty
    // directory name nothing was saved and nothing changes here.
    for (const auto& [name, value] : saved) SetVariable(name, value ? value->c_str() : nullptr);
}

TempDirectory::TempDirectory() {
    // The name is made of the process id and a count, and CreateDirectoryA
    // alone claims it: parallel test processes never race for one name.
    static unsigned count = 0;
    char temporary[MAX_PATH];
    if (GetTempPathA(MAX_PATH, temporary) == 0) throw std::runtime_error("no temporary directory");
    for (int tries = 0; tries < 1000; ++tries) {
        // In process 412 the first name is "k5t412-0.tmp" and the next "k5t412-1.tmp"; the count
        // goes on across objects.
        std::string name = std::string(temporary) + "k5t" + std::to_string(ProcessId()) + "-" +
                           std::to_string(count++) + ".tmp";
        if (CreateDirectoryA(name.c_str(), nullptr)) {
            path = name + "\\";
            return;
        }
        // A name left over from an earlier process with the same id just moves on to the next
        // count. Another error would meet the next name too, so the loop ends.
        if (GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    throw std::runtime_error("cannot create a test directory");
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
    // The file is closed even after a short write, and the close counts as well: buffered bytes
    // may reach the disk only then.
    return std::fclose(file) == 0 && written;
}

namespace {

// Reads the open file to its end and closes it; false on a read error.
bool ReadAndClose(FILE* file, std::string& bytes) {
    bytes.clear();
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
    // The error flag has to be read before fclose, after which the stream is gone.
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
    // A file that cannot be opened gives the same empty string as an empty file; callers who must
    // tell them apart use the other overload.
    return bytes;
}

std::string ReadCorpusFile(const std::string& name) {
    // The corpus is read with the runtime's own fopen: its path is a host path.
    std::string bytes;
    FILE* file = std::fopen((std::string(KQ5_CORPUS_DIR) + "/" + name).c_str(), "rb");
    if (file) ReadAndClose(file, bytes);
    return bytes;
}

// The head is 2000 words of 6 to 8 bytes, so 12,000 to 16,000 bytes. Each round appends all of it,
// one generated byte and a generated part of it, which puts a word's next copy roughly a head's
// length away.
std::string FarRepeats(size_t size, uint32_t seed) {
    std::string head;
    uint32_t x = seed;
    for (int i = 0; i < 2000; ++i) {
        // Unsigned 32-bit arithmetic wraps the same way everywhere, which keeps the data equal for
        // equal seeds.
        x = x * 1103515245u + 12345u;
        head += "word" + std::to_string((x >> 16) % 89) + (x % 11 == 0 ? "\x02\xfd" : " ");
    }
    std::string data;
    while (data.size() < size) {
        data += head;
        x = x * 1103515245u + 12345u;
        data += static_cast<char>(x >> 24);
        data += head.substr(0, (x >> 8) % head.size());
    }
    // The last round overshoots; the cut makes the length exact.
    data.resize(size);
    return data;
}

bool Exists(const std::string& path) {
    return PathExists(path.c_str()) != 0;
}

std::vector<std::string> ListDirectory(const std::string& directory) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((directory + "*").c_str(), &data);
    // A missing directory gives an empty list, like an empty one. The names come in the order the
    // system finds them, unsorted.
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        std::string name = data.cFileName;
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return names;
}
