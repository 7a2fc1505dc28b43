// The rule that decides which notices are shown, and the leading bytes it
// looks at.
#include "ui/info_rule.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "archive/messages.h"
#include "ui/messages.h"

namespace {

TEST(InfoRule, LeadingBytesDecide) {
    char extractionDone[128], creationDone[128], password[128];
    std::snprintf(extractionDone, sizeof extractionDone, kExtractionFinished, "1.23");
    std::snprintf(creationDone, sizeof creationDone, kCreationFinished, "0.50");
    std::snprintf(password, sizeof password, kExtractionPasswordNotice, "ABCD-EFGH");
    struct Case {
        const char* text;
        bool shown;
        bool shownWhenQuiet;
    } cases[] = {
        {extractionDone, false, false},
        {creationDone, false, false},
        {password, true, true},
        {"伸長時", true, true},
        {"比較処理を終了しました。", true, false},
        // Only the very start counts.
        {"注意: 伸長処理を終了しました。", true, false},
        {" 伸長時のパスワード", true, false},
        {"伸長", true, false},
        {"", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.shown, IsInfoShown(c.text, false));
        EXPECT_EQ(c.shownWhenQuiet, IsInfoShown(c.text, true));
    }
}

// The literals hold the Shift-JIS bytes the system shows.
TEST(Messages, AreShiftJis) {
    EXPECT_EQ(std::string("\x90\x4c\x92\xb7\x8e\x9e"), kExtractionPasswordLead);
    EXPECT_EQ(std::string("\x88\xb3\x8f\x6b\x8f\x88"), kCreationFinishedLead);
    EXPECT_EQ(std::string("\x90\x4c\x92\xb7\x8f\x88"), kExtractionFinishedLead);
}

}  // namespace
