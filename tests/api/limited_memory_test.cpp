// Memory that runs out in a limited address space: the reader reports it
// with the size it could not get, the query exports answer "no archive", and
// nothing is thrown or written. Each case runs in a child process whose
// address space may grow only a little beyond what it holds already
// (setrlimit RLIMIT_AS), natively.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "api/archive_queries.h"
#include "archive/read/archive_reader.h"
#include "archive/read/extraction.h"
#include "archive_builder.h"
#include "scripted_interaction.h"
#include "test_files.h"
#include "ui/japanese_texts.h"
#include "util/number_format.h"

#ifdef __SANITIZE_ADDRESS__
// The sanitizer would end the process at a failed allocation; without it
// the code gets null, as in the builds it ships in.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}
#endif

namespace {

// The bytes of address space the process holds now.
size_t AddressSpaceInUse() {
    unsigned long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Whether check holds in a child process whose address space may grow by
// room bytes; false too when the child ends by a signal (an uncaught
// exception, say).
bool HoldsWithin(size_t room, const std::function<bool()>& check) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const rlim_t limit = AddressSpaceInUse() + room;
        const rlimit cap = {limit, limit};
        if (setrlimit(RLIMIT_AS, &cap) != 0) _exit(2);
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(LimitedMemoryTest, AnArchiveThatClaimsMoreThanThereIsGivesTheMemoryMessage) {
    const size_t room = size_t{384} << 20;
    struct Case {
        const char* what;
        int32_t count;
        int64_t unavailable;  // the size the message names
    } cases[] = {
        // 2 GiB of directory block.
        {"the directory block", 238000000, int64_t{9} * 238000000},
        // A block of 270 MB fits; the table of its 30 million names does not.
        {"the table of names", 30000000,
         static_cast<int64_t>(sizeof(ArchiveDirectory) + sizeof(const char*) * 30000000)},
    };
    TempDirectory temp;
    const std::string archive = temp / "claims.kq5";
    const std::string out = temp / "out\\";
    ASSERT_TRUE(CreateDirectoryA(out.c_str(), nullptr));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteWholeFile(archive, EmptyNamesArchive(c.count)));
        const std::string message = FormatText(JapaneseFormat(MessageId::DecodeMemoryFailed),
                                               Thousands(c.unavailable).c_str());
        EXPECT_TRUE(HoldsWithin(room, [&] {
            ScriptedInteraction user;
            ArchiveReader reader(user);
            const Result result = OpenAndExtract(reader, archive.c_str(), out.c_str());
            const std::vector<std::string> warnings = user.Texts("warning");
            const bool held = result == Result::failed &&
                              warnings == std::vector<std::string>{message} &&
                              ListDirectory(out).empty();
            if (!held) {
                for (const std::string& w : warnings)
                    std::fprintf(stderr, "warning: %s\n", w.c_str());
            }
            return held;
        }));
        EXPECT_TRUE(HoldsWithin(room, [&] {
            return GetArchiveFileCount(archive.c_str()) == -1 && !CheckArchive(archive.c_str());
        }));
    }
}

}  // namespace
