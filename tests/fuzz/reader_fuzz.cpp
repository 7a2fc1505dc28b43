// libFuzzer target over the archive reader (built by the fuzz preset): each
// input is one archive file, opened and decoded into memory as
// reader_fuzz_memory.h describes. The archive is one file of this process's
// own in the temporary directory (TMPDIR=/dev/shm keeps it off the disk).

#include <unistd.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "reader_fuzz_memory.h"
#include "util/crt_files.h"

namespace {

std::string archivePath;

void RemoveArchive() {
    FileRemove(archivePath.c_str());
}

// Named by the process id, so that parallel jobs never share one; removed
// again when the fuzzer ends normally.
const std::string& ArchivePath() {
    if (archivePath.empty()) {
        char temporary[MAX_PATH];
        reader_fuzz::Require(GetTempPathA(MAX_PATH, temporary) != 0, "a temporary directory");
        archivePath = std::string(temporary) + "kq5fuzz" + std::to_string(getpid()) + ".kq5";
        std::atexit(RemoveArchive);
    }
    return archivePath;
}

}  // namespace

// Headers claim blocks of up to 2 GiB, which the sanitizer's allocator would
// map and poison for every such input: above 64 MiB an allocation fails
// instead, and the reader takes its way for memory it does not get.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1:max_allocation_size_mb=64";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    reader_fuzz::RunInMemory(ArchivePath(), data, size);
    return 0;
}
