// Helpers of the tests: a private directory per test and whole-file I/O,
// all with Windows paths, so the same tests run natively and under Wine;
// and the data of the corpus or made for the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "util/path_string.h"

// A fresh directory in the temporary directory, deleted with its contents
// when the object goes.
class TempDirectory {
  public:
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    // The directory with a trailing "\".
    const std::string& Path() const { return path; }
    // Path() followed by a relative name.
    std::string operator/(const std::string& name) const { return path + name; }
    // A path in the directory of exactly length bytes that ends with suffix,
    // its name filled with 'n'; empty when the directory's path is too long.
    std::string PathOfLength(size_t length, const std::string& suffix) const {
        if (path.size() + suffix.size() + 1 > length) return "";
        return path + std::string(length - path.size() - suffix.size(), 'n') + suffix;
    }

  private:
    std::string path;
};

// The system's temporary directory, where spill files go, named otherwise
// for the object's life (left as it is for an empty name).
class TemporaryDirectoryOf {
  public:
    explicit TemporaryDirectoryOf(const std::string& directory);
    ~TemporaryDirectoryOf();
    TemporaryDirectoryOf(const TemporaryDirectoryOf&) = delete;
    TemporaryDirectoryOf& operator=(const TemporaryDirectoryOf&) = delete;

  private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
};

bool WriteWholeFile(const std::string& path, const std::string& bytes);
// The file's bytes, or false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes);
std::string ReadWholeFile(const std::string& path);
// A file of the shared corpus ("canterbury/alice29.txt"), empty when missing.
std::string ReadCorpusFile(const std::string& name);
// Text whose repeats lie far apart, with short ones between and rare bytes
// whose contexts keep old slots: copies that reach back beyond a window.
// The same for the same seed.
std::string FarRepeats(size_t size, uint32_t seed);
// Whether the path exists at all.
bool Exists(const std::string& path);
// The names in a directory (given with its trailing "\"), "." and ".." left out.
std::vector<std::string> ListDirectory(const std::string& directory);
