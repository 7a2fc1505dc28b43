// One fuzz case for the archive reader, shared by the libFuzzer target and the
// test that replays the seeds: the input is an archive file. It is written
// into a fresh directory, opened and extracted with the silent interaction
// (which answers No and gives an empty password) into a fresh output
// directory, and both directories are deleted again. A broken rule ends the
// process, so that the fuzzer (and the sanitizers) see it:
// - Open and Extract end with 0 or -1 (nothing cancels), and Extract fails
//   whenever Open did;
// - no temporary file ("kq5*.tmp") stays in the output tree;
// - nothing appears beside the archive or beside the output directory.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "archive/archive_reader.h"
#include "ui/interaction.h"
#include "util/crt_files.h"
#include "util/file_system.h"

namespace reader_fuzz {

inline void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "reader fuzz case broke a rule: %s\n", what);
        std::abort();
    }
}

// The names in directory (ending with "\"), "." and ".." left out; with
// recurse, the files of its whole tree as relative names instead.
inline void List(const std::string& directory, const std::string& prefix, bool recurse,
                 std::vector<std::string>& names) {
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((directory + prefix + "*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        std::string name = data.cFileName;
        if (name == "." || name == "..") continue;
        if (recurse && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            List(directory, prefix + name + "\\", true, names);
        } else {
            names.push_back(prefix + name);
        }
    } while (FindNextFileA(find, &data));
    FindClose(find);
}

inline bool IsTemporaryName(const std::string& path) {
    std::string name = path.substr(path.find_last_of('\\') + 1);
    for (char& c : name) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return name.size() >= 7 && name.compare(0, 3, "kq5") == 0 &&
           name.compare(name.size() - 4, 4, ".tmp") == 0;
}

struct Outcome {
    int opened = -1;          // Open's result
    int extracted = -1;       // Extract's result
    int32_t fileCount = -1;   // the entries of the opened archive, -1 when not open
    size_t filesWritten = 0;  // files in the output tree afterwards
};

// workDirectory (ending with "\") belongs to the caller and is empty.
inline Outcome RunCase(const std::string& workDirectory, const uint8_t* data, size_t size) {
    const std::string in = workDirectory + "in";
    const std::string out = workDirectory + "out";
    const std::string archive = in + "\\archive.kq5";
    Require(CreateDirectoryA(in.c_str(), nullptr) && CreateDirectoryA(out.c_str(), nullptr),
            "the case directories can be made");
    FILE* file = FileOpen(archive.c_str(), "wb");
    Require(file != nullptr, "the archive can be written");
    Require(std::fwrite(data, 1, size, file) == size && std::fclose(file) == 0,
            "the archive can be written");

    Outcome outcome;
    {
        Interaction silent;
        ArchiveReader reader(silent, (out + "\\").c_str());
        outcome.opened = reader.Open(archive.c_str());
        if (outcome.opened == 0) outcome.fileCount = reader.Directory()->fileCount;
        outcome.extracted = reader.Extract(archive.c_str());
    }
    Require(outcome.opened == 0 || outcome.opened == -1, "Open ends with 0 or -1");
    Require(outcome.extracted == 0 || outcome.extracted == -1, "Extract ends with 0 or -1");
    Require(outcome.opened == 0 || outcome.extracted == -1, "Extract fails where Open did");

    std::vector<std::string> written;
    List(out + "\\", "", true, written);
    for (const std::string& name : written) {
        Require(!IsTemporaryName(name), "no temporary file stays");
    }
    outcome.filesWritten = written.size();
    std::vector<std::string> beside;
    List(in + "\\", "", false, beside);
    Require(beside.size() == 1, "nothing is written beside the archive");
    beside.clear();
    List(workDirectory, "", false, beside);
    Require(beside.size() == 2, "nothing is written beside the output directory");

    DeleteTree(PathString(in.c_str()));
    DeleteTree(PathString(out.c_str()));
    return outcome;
}

}  // namespace reader_fuzz
