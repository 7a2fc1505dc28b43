// The front end's core: the stub search, the names a create gives, and the
// output and input names of a create command read by either front end.
#include "api/front_end.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "archive/create/creation_names.h"
#include "archive/read/archive_reader.h"
#include "scripted_interaction.h"
#include "test_files.h"

namespace {

// A failed search must leave the caller's string alone, so each case checks the output argument
// against a marker as well as the StubSearch value. MAX_PATH letters after the temporary directory
// are over the limit whatever that directory is.
TEST(FrontEnd, FindsTheStubOrSaysWhyNot) {
    TempDirectory temp;
    ASSERT_TRUE(WriteWholeFile(temp / "stub.exe", "MZ"));
    struct Case {
        const char* what;
        std::string name;
        StubSearch expected;
    } cases[] = {
        {"there, by its full path", temp / "stub.exe", StubSearch::found},
        {"not there", temp / "missing.exe", StubSearch::notFound},
        {"a name that does not fit", temp / std::string(MAX_PATH, 's'), StubSearch::tooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string found = "untouched";
        EXPECT_EQ(c.expected, FindStub(c.name, found));
        EXPECT_EQ(c.expected == StubSearch::found ? c.name : "untouched", found);
    }
}

// The expected name is the directory, the input's last component without its last extension, then
// .kq5 or .exe. Thus C:\in\a.b.txt loses only .txt, while the double-byte name has no extension to
// drop and keeps its 0x2E before the added .kq5.
TEST(FrontEnd, NamesOfACreate) {
    struct Output {
        const char *directory, *input;
        bool selfExtracting;
        const char* expected;
    } outputs[] = {
        {"C:\\out\\", "C:\\in\\notes.txt", false, "C:\\out\\notes.kq5"},
        {"C:\\out\\", "C:\\in\\notes.txt", true, "C:\\out\\notes.exe"},
        {"C:\\out\\", "C:\\in\\a.b.txt", false, "C:\\out\\a.b.kq5"},  // the last extension only
        {"C:\\out\\", "C:\\in.d\\docs", false, "C:\\out\\docs.kq5"},  // a dot of the directory
        {"", "docs", false, "docs.kq5"},
        // 0x95 0x2E is one character: its trail byte is no dot.
        {"C:\\out\\", "C:\\in\\x\x95.", false, "C:\\out\\x\x95..kq5"},
    };
    for (const Output& c : outputs) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(c.expected, DefaultOutputName(c.directory, c.input, c.selfExtracting));
    }

    // The group keeps the archive's directory; the dot in out.d must not cut the path short.
    EXPECT_EQ("C:\\out\\arc", GroupOfArchive("C:\\out\\arc.zip"));
    EXPECT_EQ("C:\\out.d\\arc", GroupOfArchive("C:\\out.d\\arc"));

    // An empty item, one dot and two dots add nothing, not even a trailing backslash. Three dots
    // are an ordinary name and are kept.
    struct Below {
        const char *item, *expected;
    } below[] = {
        {"f.txt", "arc\\f.txt"},
        {"sub\\f.txt", "arc\\sub\\f.txt"},
        {"", "arc"},  // "sub\" gives its contents
        {".", "arc"},
        {"..", "arc"},
        {"...", "arc\\..."},
    };
    for (const Below& c : below) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(c.expected, NameBelowGroup("arc", c.item));
    }
}

// The names in the archive; the reader is gone, and the file closed, when
// they are returned.
std::vector<std::string> NamesIn(const std::string& archive) {
    ScriptedInteraction user;
    ArchiveReader reader(user);
    std::vector<std::string> names;
    // A failed open gives an empty list, so Directory() is read only after a good one and the
    // caller sees the failure as a mismatch of names.
    if (reader.Open(archive.c_str()) != Result::done) return names;
    for (int32_t i = 0; i < reader.Directory()->fileCount; ++i) {
        // Copied into a string of its own, because the result is used after the reader is
        // destroyed.
        names.push_back(reader.Directory()->names[i]);
    }
    return names;
}

// A create command under each naming: the file written and the names in it.
TEST(FrontEnd, ACreateCommandNamesItsOutputAndInputs) {
    TempDirectory temp;
    const std::string in = temp / "in\\";
    ASSERT_TRUE(CreateDirectoryA(in.c_str(), nullptr));
    ASSERT_TRUE(WriteWholeFile(in + "notes.txt", std::string(300, 'n')));
    ASSERT_TRUE(WriteWholeFile(in + "b.txt", std::string(300, 'b')));
    ASSERT_TRUE(CreateDirectoryA((in + "sub").c_str(), nullptr));
    ASSERT_TRUE(WriteWholeFile(in + "sub\\c.txt", std::string(300, 'c')));
    ASSERT_TRUE(WriteWholeFile(temp / "stub.exe", "MZ"));
    // The request holds a bare pointer to this text, so the string lives outside the loop, through
    // every RunCreate.
    const std::string stub = temp / "stub.exe";
    struct Case {
        const char* what;
        // For several inputs, library turns arc.zip into arc.kq5 while asGiven writes arc.zip as
        // it stands. The group loses the extension under both, hence arc\notes.txt.
        OutputNaming naming;
        std::string archive;  // in the output directory
        std::vector<CreationInput> inputs;
        bool selfExtracting;
        std::string written;  // in the output directory
        // In the archive's order, not that of the inputs: notes.txt is given before b.txt, yet
        // arc\b.txt comes first.
        std::vector<std::string> names;
    } cases[] = {
        {"library, one input under its own name",
         OutputNaming::library,
         "notes.kq5",
         {{in + "notes.txt", "notes.txt"}},
         false,
         "notes.kq5",
         {"notes.txt"}},
        // The same file by the library's comparison: written in place, under
        // the name the driver gives.
        {"library, its own name in other case",
         OutputNaming::library,
         "NOTES.kq5",
         {{in + "notes.txt", "notes.txt"}},
         false,
         "notes.kq5",
         {"notes.txt"}},
        {"library, one input under another name",
         OutputNaming::library,
         "other.kq5",
         {{in + "notes.txt", "notes.txt"}},
         false,
         "other.kq5",
         {"notes.txt"}},
        {"library, self-extracting under the archive's name",
         OutputNaming::library,
         "notes.kq5",
         {{in + "notes.txt", "notes.txt"}},
         true,
         "notes.kq5",
         {"notes.txt"}},
        {"library, several: the extension given is replaced",
         OutputNaming::library,
         "arc.zip",
         {{in + "notes.txt", "notes.txt"}, {in + "b.txt", "b.txt"}},
         false,
         "arc.kq5",
         {"arc\\b.txt", "arc\\notes.txt"}},
        {"as given, one input",
         OutputNaming::asGiven,
         "NOTES.kq5",
         {{in + "notes.txt", "kept\\notes.txt"}},
         false,
         "NOTES.kq5",
         {"kept\\notes.txt"}},
        {"as given, several: below the archive's name",
         OutputNaming::asGiven,
         "arc.zip",
         {{in + "notes.txt", "notes.txt"}, {in + "sub", ""}},
         true,
         "arc.zip",
         {"arc\\c.txt", "arc\\notes.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = temp / "out\\";
        // Made anew for each case, since notes.kq5 and NOTES.kq5 would be the same file on Windows
        // and a leftover would upset the listing below.
        ASSERT_TRUE(CreateDirectoryA(out.c_str(), nullptr));
        ScriptedInteraction user;
        CreationCommand command;
        command.archive = out + c.archive;
        command.naming = c.naming;
        command.inputs = c.inputs;
        command.request.interaction = &user;
        command.request.askWhenLarger = false;
        command.request.stubPath = c.selfExtracting ? stub.c_str() : nullptr;
        ASSERT_EQ(Result::done, RunCreate(command));
        EXPECT_TRUE(user.Texts("warning").empty());
        // The whole listing is compared, so a temporary file left beside the archive fails the
        // case, and so does a name in the wrong case.
        EXPECT_EQ(std::vector<std::string>{c.written}, ListDirectory(out));

        EXPECT_EQ(c.names, NamesIn(out + c.written));
        // NamesIn has closed the archive by now. The file must go before its directory, as
        // RemoveDirectoryA refuses one that is not empty, and a directory left behind would make
        // the next case's CreateDirectoryA fail.
        ASSERT_TRUE(DeleteFileA((out + c.written).c_str()));
        ASSERT_TRUE(RemoveDirectoryA(out.c_str()));
    }
}

// The tool's standard output: several inputs go below "archive", whatever
// the file the archive is made in.
TEST(FrontEnd, AGroupOfItsOwnNamesTheInputs) {
    TempDirectory temp;
    ASSERT_TRUE(WriteWholeFile(temp / "a.txt", "a"));
    ASSERT_TRUE(WriteWholeFile(temp / "b.txt", "b"));
    ScriptedInteraction user;
    CreationCommand command;
    command.archive = temp / "made.tmp";
    // Takes the place of the group that the path would give, which for made.tmp would be made.
    command.group = "archive";
    command.inputs = {{temp / "a.txt", "a.txt"}, {temp / "b.txt", "b.txt"}};
    command.request.interaction = &user;
    command.request.askWhenLarger = false;
    ASSERT_EQ(Result::done, RunCreate(command));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<std::string>{"archive\\a.txt", "archive\\b.txt"}),
              NamesIn(temp / "made.tmp"));
}

}  // namespace
