// The dispatch of a creation under another name than its input's: the
// archive is made beside the requested name and takes it only at the end.
#include "api/dispatch.h"

#include <gtest/gtest.h>

#include <string>

#include "api/library_state.h"
#include "scripted_interaction.h"
#include "test_files.h"

namespace {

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
    ASSERT_EQ(0, PrepareCommand(line, user, prepared));
    EXPECT_EQ(-2, DispatchCommand(line, prepared, user, [] {}));
    EXPECT_EQ("the older archive", ReadWholeFile(temp / "other.kq5"));
    EXPECT_TRUE(ListDirectory(workDirectory.Text()).empty()) << "the working copy stays";
    DetachLibrary();
}

}  // namespace
