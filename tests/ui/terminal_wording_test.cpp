// The tool's own words for the drivers' messages (without a catalogue:
// the English message ids).
#include "ui/terminal_wording.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "archive/report/message_parts.h"

namespace {

const WordingContext kContext{"\\home\\user", "UTF-8"};

std::string Utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

TEST(TerminalWording, PathsAreShownAsTyped) {
    struct Case {
        std::string path;
        std::string shown;
    } cases[] = {
        {"\\home\\user\\out\\a.txt", "out/a.txt"},
        {"out\\a.txt", "out/a.txt"},
        {"\\tmp\\a.kq5", "/tmp/a.kq5"},
        // Only a whole component of the current directory is taken off.
        {"\\home\\username\\a", "/home/username/a"},
        {"\\home\\user", "/home/user"},
        // A trail byte "\" stays part of its character; controls are escaped.
        {"\\home\\user\\表\\示.txt", Utf8(u8"表/示.txt")},
        {"\\home\\user\\\x1b[2J", "\\033[2J"},
        // What does not convert, byte for byte; a lead byte before "/" alone.
        {"x\xa0y\\\x85\x40\\\x81/z", "x\\240y/\\205\\100/\\201/z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.shown, ShownPath(c.path, kContext));
    }
}

TEST(TerminalWording, FailuresSayTheOperationAndTheSystemsReason) {
    struct Case {
        Message message;
        std::string worded;
    } cases[] = {
        {{.id = MessageId::OutputOpenFailed,
          .paths = {"\\home\\user\\out\\a.txt"},
          .error = ENOENT},
         std::string("cannot open out/a.txt for writing: ") + std::strerror(ENOENT)},
        {{.id = MessageId::ArchiveOpenFailed, .archive = "a.kq5", .error = EACCES},
         std::string("cannot open a.kq5 for reading: ") + std::strerror(EACCES)},
        {{.id = MessageId::MkdirFailed, .paths = {"f\\t1"}, .error = ENOTDIR},
         std::string("cannot create the directory f/t1: ") + std::strerror(ENOTDIR)},
        // Reads that came short without an error of the system's.
        {{.id = MessageId::ArchiveReadFailed, .archive = "a.kq5"},
         "cannot read a.kq5: the file ends too early"},
        {{.id = MessageId::EntryReadFailed, .paths = {"in\\b.txt"}},
         "cannot read in/b.txt: the file ends too early"},
        // Fields beyond the Japanese text's.
        {{.id = MessageId::AreaExceededExtract, .archive = "a.kq5"},
         "a.kq5 is damaged: a code refers beyond the data"},
        {{.id = MessageId::EntryDamaged, .paths = {"t1\\b.txt"}, .archive = "a.kq5"},
         "the contents of t1/b.txt in a.kq5 are damaged: they do not match their CRC-32"},
        // Numbers in the forms of the Japanese texts.
        {{.id = MessageId::FilesExist, .numbers = {1234}},
         "1,234 of the files exist already. Overwrite them?"},
        {{.id = MessageId::CompareContent, .paths = {"a"}, .numbers = {1234567, 0x41, 0xfe}},
         "a differs at byte 1,234,567: [0x41] [0xFE] (archive, disk). Go on comparing?"},
        {{.id = MessageId::CompareFinishedEqual, .numbers = {1230}},
         "The files are the same as in the archive (1.23 s)."},
        // The prompts of the password requests.
        {{.id = MessageId::PasswordPrompt}, "Password:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.worded);
        EXPECT_EQ(c.worded, WordedMessage(c.message, kContext));
    }
}

TEST(TerminalWording, AFailureInARunSaysWhereItStoppedAndWhatWasDone) {
    struct Case {
        RunKind run;
        int32_t entry;
        std::string line;
    } cases[] = {
        {RunKind::extracting, 3,
         "It stopped at t1/d.txt (file 4 of 5). 3 files were written before it."},
        {RunKind::extracting, 1,
         "It stopped at t1/d.txt (file 2 of 5). 1 file was written before it."},
        {RunKind::comparing, 0,
         "It stopped at t1/d.txt (file 1 of 5). 0 files were compared before it."},
        {RunKind::testing, 4, "It stopped at t1/d.txt (file 5 of 5)."},
        {RunKind::creating, 2, "It stopped at t1/d.txt (file 3 of 5). No archive was written."},
        // Before the run, or about no entry: nothing to add.
        {RunKind::none, 3, ""},
        {RunKind::extracting, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(c.line, StoppedAtLine(c.run, c.entry, "t1\\d.txt", 5, kContext));
    }
}

}  // namespace
