// The main of every test program. CTest runs each test in a process of its
// own, and each process gets a temporary directory of its own: the library's
// working directory, the tests' TempDirectory and anything else that lands in
// the temporary directory can then never meet another test's files.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "test_files.h"
#ifndef _WIN32
#include "win32/host_names.h"
#endif

namespace {

// Points the process's temporary directory (what GetTempPathA answers) at
// the directory.
bool UseAsTemporaryDirectory(const std::string& directory) {
#ifdef _WIN32
    return SetEnvironmentVariableA("TMP", directory.c_str()) &&
           SetEnvironmentVariableA("TEMP", directory.c_str());
#else
    std::string host;
    return win32::ToHostPath(directory.c_str(), host) && setenv("TMPDIR", host.c_str(), 1) == 0;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    try {
        TempDirectory own;
        if (!UseAsTemporaryDirectory(own.Path())) {
            std::fprintf(stderr, "cannot use %s as the temporary directory\n", own.Path().c_str());
            return 1;
        }
        return RUN_ALL_TESTS();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
}
