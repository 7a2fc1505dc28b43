// libFuzzer target over the archive reader (built by the fuzz preset): each
// input is one archive file, opened and extracted as reader_fuzz_entry.h
// describes, in a directory of this process's own below the temporary
// directory.

#include <unistd.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "reader_fuzz_entry.h"
#include "util/file_system.h"

namespace {

std::string workDirectory;

void RemoveWorkDirectory() {
    PathString directory(workDirectory.c_str());
    directory.SetTrailingSeparator(false);
    DeleteTree(directory);
}

// Made at the first input, named by the process id, so that parallel jobs
// never share one; removed again when the fuzzer ends normally.
const std::string& WorkDirectory() {
    if (workDirectory.empty()) {
        char temporary[MAX_PATH];
        reader_fuzz::Require(GetTempPathA(MAX_PATH, temporary) != 0, "a temporary directory");
        std::string name = std::string(temporary) + "kq5fuzz" + std::to_string(getpid());
        PathString stale(name.c_str());
        DeleteTree(stale);  // left by an earlier process of the same id
        reader_fuzz::Require(CreateDirectoryA(name.c_str(), nullptr) != 0,
                             "the work directory can be made");
        workDirectory = name + "\\";
        std::atexit(RemoveWorkDirectory);
    }
    return workDirectory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    reader_fuzz::RunCase(WorkDirectory(), data, size);
    return 0;
}
