// The numbers the host and the shell see for what a command came to.
#include "api/outcome.h"

#include <gtest/gtest.h>

namespace {

TEST(Outcome, EachResultHasItsExportValueAndExitStatus) {
    const struct {
        Result result;
        int exported;
        int exitStatus;  // of a tool whose cancel status is 130
    } cases[] = {
        {Result::done, 0, 0},
        {Result::failed, -1, 1},
        {Result::cancelled, -1, 130},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.exported, ExportResult(c.result)) << static_cast<int>(c.result);
        EXPECT_EQ(c.exitStatus, ExitStatus(c.result, 130)) << static_cast<int>(c.result);
    }
}

TEST(Outcome, EachToolNamesItsOwnCancelStatus) {
    EXPECT_EQ(2, ExitStatus(Result::cancelled, 2));
    EXPECT_EQ(1, ExitStatus(Result::failed, 2));
}

}  // namespace
