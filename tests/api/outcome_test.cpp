// The numbers the host and the shell see for what a command came to.
#include "api/outcome.h"

#include <gtest/gtest.h>

namespace {

TEST(Outcome, FollowsTheDriversResult) {
    EXPECT_EQ(Outcome::Done, OutcomeOf(0));
    EXPECT_EQ(Outcome::Done, OutcomeOf(1));
    EXPECT_EQ(Outcome::Failed, OutcomeOf(-1));
    EXPECT_EQ(Outcome::Cancelled, OutcomeOf(-2));
    EXPECT_EQ(Outcome::Failed, OutcomeOf(-3));
}

TEST(Outcome, ExportTellsOnlyWhetherItWasDone) {
    EXPECT_EQ(0, ExportResult(Outcome::Done));
    EXPECT_EQ(-1, ExportResult(Outcome::Failed));
    EXPECT_EQ(-1, ExportResult(Outcome::Cancelled));
}

TEST(Outcome, ExitStatusHasTheToolsOwnCancel) {
    EXPECT_EQ(0, ExitStatus(Outcome::Done, 130));
    EXPECT_EQ(1, ExitStatus(Outcome::Failed, 130));
    EXPECT_EQ(130, ExitStatus(Outcome::Cancelled, 130));
    EXPECT_EQ(2, ExitStatus(Outcome::Cancelled, 2));
}

}  // namespace
