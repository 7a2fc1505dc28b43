// The rule that decides which notices are shown: by the message's id.
#include "ui/info_rule.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/japanese_texts.h"

namespace {

TEST(InfoRule, TheIdDecides) {
    struct Case {
        MessageId id;
        bool shown;
        bool shownWhenQuiet;
    } cases[] = {
        {MessageId::ExtractionFinished, false, false},
        {MessageId::CreationFinished, false, false},
        {MessageId::ExtractionPasswordNotice, true, true},
        // A finishing notice of its own, shown unless quiet.
        {MessageId::CompareFinishedEqual, true, false},
        {MessageId::CompareFinishedDifferent, true, false},
        {MessageId::RefusedOnWindows, true, false},
        {MessageId::UtimeFailed, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(JapaneseFormat(c.id));
        EXPECT_EQ(c.shown, IsInfoShown(c.id, false));
        EXPECT_EQ(c.shownWhenQuiet, IsInfoShown(c.id, true));
    }
}

// The literals hold the Shift-JIS bytes the system shows.
TEST(Messages, AreShiftJis) {
    EXPECT_EQ(0, std::string(JapaneseFormat(MessageId::ExtractionPasswordNotice))
                     .rfind("\x90\x4c\x92\xb7\x8e\x9e", 0));
    EXPECT_EQ(0, std::string(JapaneseFormat(MessageId::CreationFinished))
                     .rfind("\x88\xb3\x8f\x6b\x8f\x88", 0));
    EXPECT_EQ(0, std::string(JapaneseFormat(MessageId::ExtractionFinished))
                     .rfind("\x90\x4c\x92\xb7\x8f\x88", 0));
}

}  // namespace
