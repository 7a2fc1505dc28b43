// The dispatch: preparing a command, and a creation under another name than
// its input's, whose archive is made beside the requested name and takes it
// only at the end.
#include "api/dispatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/library_state.h"
#include "scripted_interaction.h"
#include "test_files.h"
#include "ui/japanese_texts.h"

namespace {

// The preparation fails with a warning for a name refused, and without one
// for a stub that is not there: the library shows nothing for that.
TEST(Dispatch, PreparationTellsItsFailuresApart) {
    TempDirectory temp;
    ASSERT_TRUE(WriteWholeFile(temp / "stub.exe", "MZ"));
    const std::string tooLong = temp / std::string(300, 's');
    struct Case {
        const char* what;
        std::string stubOption;  // empty: no stub
        Result expected;
        bool warned;
    } cases[] = {
        {"no stub", "", Result::done, false},
        {"a stub that is there", "-s" + (temp / "stub.exe"), Result::done, false},
        {"a stub that is not there", "-s" + (temp / "missing.exe"), Result::failed, false},
        {"a stub name that does not fit", "-s" + tooLong, Result::failed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> tokens = {"c"};
        if (!c.stubOption.empty()) tokens.push_back(c.stubOption);
        tokens.insert(tokens.end(), {temp / "a.kq5", "a.txt"});
        ScriptedInteraction user;
        PreparedCommand prepared;
        EXPECT_EQ(c.expected, PrepareCommand(ReadCommandLine(tokens), user, prepared));
        EXPECT_EQ(c.warned, !user.Texts("warning").empty());
        if (c.warned) {
            EXPECT_TRUE(StartsWith(user.Texts("warning")[0],
                                   TextBeforeFields(JapaneseFormat(MessageId::NameTooLong))));
        }
    }
}

TEST(Dispatch, ACancelOnceTheArchiveIsMadeAsideKeepsTheRequestedName) {
    TempDirectory temp;
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "line " + std::to_string(i % 40) + "\n";
    ASSERT_TRUE(WriteWholeFile(temp / "notes.txt", text));
    ASSERT_TRUE(WriteWholeFile(temp / "other.kq5", "the older archive"));
    AttachLibrary(nullptr);
    ASSERT_STRNE("", workDirectory.Text());

    // The update after the last status line of the creation reports the
    // cancel, as a signal that comes then does: the archive is made but
    // never takes the requested name, and the working directory stays empty.
    ScriptedInteraction user;
    user.cancelAfterStatus = "OutFile: ";
    CommandLine line = ReadCommandLine({"c", temp / "other.kq5", temp.Path(), "notes.txt"});
    PreparedCommand prepared;
    ASSERT_EQ(Result::done, PrepareCommand(line, user, prepared));
    EXPECT_EQ(Result::cancelled, DispatchCommand(line, prepared, user, [] {}));
    EXPECT_EQ("the older archive", ReadWholeFile(temp / "other.kq5"));
    EXPECT_TRUE(ListDirectory(workDirectory.Text()).empty()) << "the working copy stays";
    DetachLibrary();
}

}  // namespace
