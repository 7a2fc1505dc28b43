// The silent base class, as the query exports use it.
#include "archive/interaction.h"

#include <gtest/gtest.h>

#include "archive/messages.h"

namespace {

TEST(SilentInteraction, ShowsNothingAndNeverCancels) {
    Interaction silent;
    silent.ShowWarning("警告");
    silent.ShowInfo(kExtractionPasswordNotice);
    silent.BeginProgress(1);
    silent.ShowStatus("InFile: a.txt (1 byte)");
    EXPECT_EQ(Progress::Go, silent.SetUpperProgress(50));
    EXPECT_EQ(Progress::Go, silent.SetLowerProgress(100));
    EXPECT_FALSE(silent.quiet);
    EXPECT_FALSE(silent.yesToAll);
    EXPECT_FALSE(silent.passwordAsked);
}

TEST(SilentInteraction, AnswersNoEvenWhenYesToAll) {
    Interaction silent;
    EXPECT_EQ(Answer::No, silent.AskYesNo("上書きしますか？"));
    silent.yesToAll = true;
    EXPECT_EQ(Answer::No, silent.AskYesNo("上書きしますか？"));
}

TEST(SilentInteraction, PasswordRequestYieldsEmptyTextAndIsRemembered) {
    Interaction silent;
    ASSERT_FALSE(silent.passwordAsked);
    const char* password = silent.AskPassword("パスワードを入力して下さい");
    ASSERT_NE(nullptr, password);
    EXPECT_STREQ("", password);
    EXPECT_TRUE(silent.passwordAsked);
    EXPECT_FALSE(silent.quiet);
}

}  // namespace
