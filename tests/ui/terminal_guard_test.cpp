// The last resort of the tool: whatever the work throws becomes a message
// and status 1.
#include "ui/terminal_guard.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "test_files.h"
#include "util/crt_files.h"

namespace {

TEST(TerminalGuard, WhatTheWorkThrowsEndsWithAMessageAndStatusOne) {
    struct Case {
        const char* name;
        std::function<int()> work;
        int status;
        std::string message;
    } cases[] = {
        {"returns", [] { return 7; }, 7, ""},
        {"out of memory", []() -> int { throw std::bad_alloc(); }, 1,
         "kq5: out of memory; nothing more was done\n"},
        {"another failure", []() -> int { throw std::length_error("too\x1b[2Jlong"); }, 1,
         "kq5: unexpected failure (too\\033[2Jlong); nothing more was done\n"},
        {"not a standard exception", []() -> int { throw 42; }, 1,
         "kq5: unexpected failure (?); nothing more was done\n"},
    };
    TempDirectory directory;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = directory / "output";
        Terminal terminal;
        terminal.output = FileOpen(path.c_str(), "wb");
        ASSERT_NE(nullptr, terminal.output);
        EXPECT_EQ(c.status, RunGuarded(terminal, c.work));
        std::fclose(terminal.output);
        EXPECT_EQ(c.message, ReadWholeFile(path));
    }
}

}  // namespace
