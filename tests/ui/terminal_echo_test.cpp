// The echo control of a real terminal (a pseudo-terminal), natively.
#include "ui/terminal_echo.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool Echoes(std::FILE* terminal) {
    termios state;
    return tcgetattr(fileno(terminal), &state) == 0 && (state.c_lflag & ECHO) != 0;
}

TEST(TerminalEcho, IsTurnedOffAndBackOn) {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(0, grantpt(master));
    ASSERT_EQ(0, unlockpt(master));
    std::FILE* terminal = std::fopen(ptsname(master), "r+");
    ASSERT_NE(nullptr, terminal);
    ASSERT_TRUE(Echoes(terminal));

    SetTerminalEcho(terminal, false);
    EXPECT_FALSE(Echoes(terminal));
    SetTerminalEcho(terminal, true);
    EXPECT_TRUE(Echoes(terminal));

    std::fclose(terminal);
    close(master);
}

}  // namespace
