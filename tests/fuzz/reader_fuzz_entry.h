// One case of the archive reader on disk, replayed by the test of the reader's
// fuzz seeds (the libFuzzer target decodes into memory instead, as
// reader_fuzz_memory.h describes): the input is an archive file. It is written
// into a fresh directory, opened and extracted with the silent interaction
// (which answers No and gives an empty password) into a fresh output
// directory two levels down, beside a trap directory that a link "link" in
// the output directory leads to (natively), and everything is deleted again.
// A broken rule ends the process, so that the fuzzer (and the sanitizers)
// see it:
// - Open and Extract end with 0 or -1 (nothing cancels), and Extract fails
//   whenever Open did;
// - an archive that opens has sizes that add up to the header's data;
// - nothing is written when Open fails, never more bytes than the header's
//   data, and no temporary file ("kq5*.tmp") stays in the output tree;
// - nothing appears beside the archive, on the way up from the output
//   directory, or through the link.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "archive/read/archive_reader.h"
#include "archive/read/extraction.h"
#include "archive/report/interaction.h"
#include "util/crt_files.h"
#include "util/file_system.h"
#ifndef _WIN32
#include <unistd.h>

#include "win32/host_names.h"
#endif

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
    Result opened = Result::failed;     // Open's result
    Result extracted = Result::failed;  // Extract's result
    int32_t fileCount = -1;             // the entries of the opened archive, -1 when not open
    size_t filesWritten = 0;            // files in the output tree afterwards
};

// The bytes of the files of the tree (relative names).
inline int64_t BytesOf(const std::string& directory, const std::vector<std::string>& files) {
    int64_t bytes = 0;
    for (const std::string& name : files) {
        FileStatus status;
        if (FileStat((directory + name).c_str(), &status) == 0) bytes += status.size;
    }
    return bytes;
}

inline size_t CountOf(const std::string& directory) {
    std::vector<std::string> names;
    List(directory, "", false, names);
    return names.size();
}

// workDirectory (ending with "\") belongs to the caller and is empty.
inline Outcome RunCase(const std::string& workDirectory, const uint8_t* data, size_t size) {
    const std::string in = workDirectory + "in";
    const std::string up = workDirectory + "up";
    const std::string upper = up + "\\upper";
    const std::string out = upper + "\\out";
    const std::string trap = upper + "\\trap";
    const std::string archive = in + "\\archive.kq5";
    Require(CreateDirectoryA(in.c_str(), nullptr) && CreateDirectoryA(up.c_str(), nullptr) &&
                CreateDirectoryA(upper.c_str(), nullptr) &&
                CreateDirectoryA(out.c_str(), nullptr) && CreateDirectoryA(trap.c_str(), nullptr),
            "the case directories can be made");
#ifndef _WIN32
    std::string link;
    Require(
        win32::ToHostPath((out + "\\link").c_str(), link) && symlink("../trap", link.c_str()) == 0,
        "the link can be made");
#endif
    FILE* file = FileOpen(archive.c_str(), "wb");
    Require(file != nullptr, "the archive can be written");
    Require(std::fwrite(data, 1, size, file) == size && std::fclose(file) == 0,
            "the archive can be written");

    Outcome outcome;
    int64_t dataSize = 0;
    {
        Interaction silent;
        ArchiveReader reader(silent);
        outcome.opened = reader.Open(archive.c_str());
        if (outcome.opened == Result::done) {
            const ArchiveDirectory& directory = *reader.Directory();
            outcome.fileCount = directory.fileCount;
            int64_t sum = 0;
            for (int32_t i = 0; i < directory.fileCount; ++i) sum += directory.sizes[i];
            Require(sum == reader.DataSize(), "the sizes add up to the header's data");
        }
        outcome.extracted = OpenAndExtract(reader, archive.c_str(), (out + "\\").c_str());
        dataSize = reader.DataSize();
    }
    Require(outcome.opened != Result::cancelled, "Open is never cancelled");
    Require(outcome.extracted != Result::cancelled, "Extract is never cancelled");
    Require(outcome.opened == Result::done || outcome.extracted == Result::failed,
            "Extract fails where Open did");

    std::vector<std::string> written;
    List(out + "\\", "", true, written);
    for (const std::string& name : written) {
        Require(!IsTemporaryName(name), "no temporary file stays");
    }
    outcome.filesWritten = written.size();
    Require(outcome.opened == Result::done || written.empty(),
            "nothing is written where Open failed");
    // (A header refused for its sizes may announce less than nothing.)
    Require(BytesOf(out + "\\", written) <= std::max<int64_t>(dataSize, 0),
            "no more bytes than the header's data");
    Require(CountOf(in + "\\") == 1, "nothing is written beside the archive");
    Require(CountOf(workDirectory) == 2 && CountOf(up + "\\") == 1 && CountOf(upper + "\\") == 2,
            "nothing is written on the way up from the output directory");
    Require(CountOf(trap + "\\") == 0, "nothing is written through a link");

#ifndef _WIN32
    // The link goes first: the tree's deletion would follow it.
    unlink(link.c_str());
#endif
    DeleteTree(PathString(in.c_str()));
    DeleteTree(PathString(up.c_str()));
    return outcome;
}

}  // namespace reader_fuzz
