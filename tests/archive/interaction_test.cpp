// The silent base class, as the query exports use it.
#include "archive/report/interaction.h"

#include <gtest/gtest.h>

#include "archive/report/message_parts.h"

namespace {

TEST(SilentInteraction, ShowsNothingAndNeverCancels) {
    Interaction silent;
    silent.ShowWarning({.id = MessageId::NotAnArchive, .archive = "a.kq5"});
    silent.ShowInfo({.id = MessageId::ExtractionPasswordNotice, .text = "ABCD"});
    silent.BeginProgress(1);
    silent.ShowStatus({.id = MessageId::InFileStatus, .paths = {"a.txt"}, .numbers = {1}});
    EXPECT_EQ(Progress::Go, silent.SetUpperProgress(50));
    EXPECT_EQ(Progress::Go, silent.SetLowerProgress(100));
    EXPECT_FALSE(silent.quiet);
    EXPECT_FALSE(silent.yesToAll);
    EXPECT_FALSE(silent.passwordAsked);
}

TEST(SilentInteraction, AnswersNoEvenWhenYesToAll) {
    Interaction silent;
    const Message question{.id = MessageId::OutputExists, .paths = {"a.kq5"}};
    EXPECT_EQ(Answer::No, silent.AskYesNo(question));
    silent.yesToAll = true;
    EXPECT_EQ(Answer::No, silent.AskYesNo(question));
}

TEST(SilentInteraction, PasswordRequestYieldsEmptyTextAndIsRemembered) {
    Interaction silent;
    ASSERT_FALSE(silent.passwordAsked);
    const char* password = silent.AskPassword({.id = MessageId::PasswordPrompt});
    ASSERT_NE(nullptr, password);
    EXPECT_STREQ("", password);
    EXPECT_TRUE(silent.passwordAsked);
    EXPECT_FALSE(silent.quiet);
}

}  // namespace
