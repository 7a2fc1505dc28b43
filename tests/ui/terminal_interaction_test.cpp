// The terminal front of the command-line tool, driven through replaced
// streams: what it writes, what it reads, and when it refuses to wait.
#include "ui/terminal_interaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "archive/report/message_parts.h"
#include "test_files.h"
#include "ui/japanese_texts.h"
#include "util/crt_files.h"

namespace {

std::vector<bool> echoCalls;
void RecordEcho(std::FILE*, bool on) {
    echoCalls.push_back(on);
}

long long clockNow = 0;
long long TestClock() {
    return clockNow;
}

// Expected output is spelled as UTF-8 literals, independent of the
// conversion under test (the other literals are code page 932).
std::string Utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

const Message kOverwrite{.id = MessageId::OutputExists, .paths = {"a.kq5"}};
const Message kPasswordPrompt{.id = MessageId::PasswordPrompt};
const Message kReadingA{.id = MessageId::InFileStatus, .paths = {"a"}, .numbers = {1}};

class TerminalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Reset();
        terminal.inputIsTerminal = true;
        terminal.outputIsTerminal = false;
        terminal.encoding = "UTF-8";
        terminal.columns = 80;
        terminal.setEcho = RecordEcho;
        terminal.milliseconds = TestClock;
        echoCalls.clear();
        clockNow = 1000;
    }
    void TearDown() override { Close(); }

    // Fresh, empty streams: files of the test's own directory.
    void Reset() {
        Close();
        input = FileOpen((directory / "input").c_str(), "w+b");
        output = FileOpen((directory / "output").c_str(), "w+b");
        ASSERT_TRUE(input && output);
        terminal.input = input;
        terminal.output = output;
    }
    void Close() {
        if (input) std::fclose(input);
        if (output) std::fclose(output);
        input = output = nullptr;
    }
    // What the user types, read from the start.
    void Type(const std::string& text) {
        std::fwrite(text.data(), 1, text.size(), input);
        std::rewind(input);
    }
    // Everything written so far.
    std::string Written() {
        std::fflush(output);
        long end = std::ftell(output);
        std::string text(static_cast<size_t>(end), '\0');
        std::rewind(output);
        text.resize(std::fread(&text[0], 1, text.size(), output));
        std::fseek(output, 0, SEEK_END);
        return text;
    }
    // What nobody read.
    std::string Unread() {
        std::string rest;
        int c;
        while ((c = std::getc(input)) != EOF) rest += static_cast<char>(c);
        return rest;
    }

    TempDirectory directory;
    std::FILE* input = nullptr;
    std::FILE* output = nullptr;
    Terminal terminal;
};

TEST_F(TerminalTest, MessagesFollowTheQuietAndInfoRules) {
    const Message warning{.id = MessageId::NotAnArchive, .archive = "a.kq5"};
    const Message compared{.id = MessageId::CompareFinishedEqual, .numbers = {1000}};
    const Message extracted{.id = MessageId::ExtractionFinished, .numbers = {1000}};
    const Message created{.id = MessageId::CreationFinished, .numbers = {1000, 1, 1, 1}};
    const Message password{.id = MessageId::ExtractionPasswordNotice, .text = "PASS"};
    struct Case {
        bool warning;
        const Message& message;
        bool quiet;
        bool shown;
    } cases[] = {
        {true, warning, false, true},     {true, warning, true, false},
        {false, compared, false, true},   {false, compared, true, false},
        {false, extracted, false, false}, {false, created, false, false},
        {false, password, true, true},    {false, password, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(JapaneseFormat(c.message.id));
        Reset();
        TerminalInteraction shown(terminal);
        shown.quiet = c.quiet;
        if (c.warning) {
            shown.ShowWarning(c.message);
        } else {
            shown.ShowInfo(c.message);
        }
        std::string written = Written();
        EXPECT_EQ(c.shown, !written.empty());
        if (c.shown) {
            EXPECT_EQ('\n', written.back());
        }
    }
}

TEST_F(TerminalTest, MessagesAreConvertedToTheTerminalEncoding) {
    TerminalInteraction utf8(terminal);
    utf8.ShowWarning({.id = MessageId::NotAnArchive, .archive = "表.kq5"});
    utf8.ShowInfo({.id = MessageId::ExtractionPasswordNotice, .text = "AB"});
    EXPECT_EQ(Utf8(u8"kq5: 表.kq5 is not a KQ5 archive\n"
                   u8"kq5: The password for extracting this archive is\n\nAB\n\nKeep it.\n"),
              Written());
}

#ifndef _WIN32
TEST_F(TerminalTest, MessagesReachAnEucJpTerminal) {
    terminal.encoding = "EUC-JP";
    TerminalInteraction euc(terminal);
    euc.ShowWarning({.id = MessageId::NotAnArchive, .archive = "警告"});
    EXPECT_EQ(std::string("kq5: \xb7\xd9\xb9\xf0 is not a KQ5 archive\n"), Written());
}
#endif

TEST_F(TerminalTest, QuestionIsAnsweredOnTheTerminal) {
    struct Case {
        const char* typed;
        Answer answer;
        size_t prompts;
    } cases[] = {
        {"y\n", Answer::Yes, 1}, {"yes\r\n", Answer::Yes, 1},      {"n\n", Answer::No, 1},
        {"No\n", Answer::No, 1}, {"maybe\n\ny\n", Answer::Yes, 3}, {"", Answer::No, 1},
        {"x", Answer::No, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Reset();
        Type(c.typed);
        TerminalInteraction asking(terminal);
        // Quiet leaves questions alone.
        asking.quiet = true;
        EXPECT_EQ(c.answer, asking.AskYesNo(kOverwrite));
        std::string written = Written();
        EXPECT_EQ(0u, written.find("a.kq5 exists already. Overwrite it? (y/n) "));
        size_t prompts = 0;
        for (size_t at = written.find("(y/n)"); at != std::string::npos;
             at = written.find("(y/n)", at + 1)) {
            ++prompts;
        }
        EXPECT_EQ(c.prompts, prompts);
    }
}

TEST_F(TerminalTest, YesToAllAnswersWithoutReading) {
    for (bool inputIsTerminal : {true, false}) {
        Reset();
        terminal.inputIsTerminal = inputIsTerminal;
        Type("n\n");
        TerminalInteraction yes(terminal);
        yes.yesToAll = true;
        EXPECT_EQ(Answer::Yes, yes.AskYesNo(kOverwrite));
        EXPECT_EQ("", Written());
        EXPECT_EQ("n\n", Unread());
    }
}

TEST_F(TerminalTest, WithoutATerminalTheQuestionIsAnsweredNoWithAMessage) {
    terminal.inputIsTerminal = false;
    Type("y\n");
    TerminalInteraction asking(terminal);
    EXPECT_EQ(Answer::No, asking.AskYesNo(kOverwrite));
    std::string written = Written();
    EXPECT_TRUE(Contains(written, "a.kq5 exists already. Overwrite it?\n"));
    EXPECT_TRUE(Contains(written, "the answer is No"));
    EXPECT_EQ("y\n", Unread());
}

TEST_F(TerminalTest, PasswordIsReadWithEchoOffAndConverted) {
    Type(Utf8(u8"パスワード\nnext\n"));
    TerminalInteraction asking(terminal);
    std::string password = asking.AskPassword(kPasswordPrompt);
    EXPECT_EQ("パスワード", password);  // code page 932 bytes
    EXPECT_EQ((std::vector<bool>{false, true}), echoCalls);
    // The tool's own prompt for the driver's request.
    EXPECT_EQ("Password: \n", Written());
    EXPECT_EQ("next\n", Unread());

    // The creation's second request.
    Reset();
    Type("x\n");
    TerminalInteraction other(terminal);
    other.AskPassword({.id = MessageId::PasswordConfirmPrompt});
    EXPECT_EQ("Password again: \n", Written());
}

TEST_F(TerminalTest, PasswordKeepsAtMost255BytesOfWholeCharacters) {
    struct Case {
        std::string typed;
        std::string expected;
    } cases[] = {
        {std::string(300, 'a'), std::string(255, 'a')},
        {std::string(255, 'b'), std::string(255, 'b')},
        // The two bytes of "あ" would end at byte 256: it is left out whole.
        {std::string(254, 'c') + Utf8(u8"あ"), std::string(254, 'c')},
        {std::string(253, 'd') + Utf8(u8"あ"), std::string(253, 'd') + "あ"},
        {"", ""},
    };
    for (const Case& c : cases) {
        Reset();
        Type(c.typed + "\n");
        TerminalInteraction asking(terminal);
        EXPECT_EQ(c.expected, std::string(asking.AskPassword(kPasswordPrompt)));
    }
}

TEST_F(TerminalTest, PresetPasswordIsUsedUnlessEmpty) {
    Type("typed\n");
    TerminalInteraction preset(terminal);
    preset.presetPassword = "given";
    EXPECT_STREQ("given", preset.AskPassword(kPasswordPrompt));
    EXPECT_EQ("", Written());
    preset.presetPassword = "";
    EXPECT_STREQ("typed", preset.AskPassword(kPasswordPrompt));
}

TEST_F(TerminalTest, PasswordFailsWithAMessageInsteadOfWaiting) {
    struct Case {
        bool inputIsTerminal;
        std::string typed;
        std::string message;
    } cases[] = {
        {false, "secret\n", "no password can be typed"},
        // Bytes that are no UTF-8 text have no code page 932 form.
        {true, "\xff\xfe\n", "has no Shift-JIS form"},
    };
    for (const Case& c : cases) {
        Reset();
        terminal.inputIsTerminal = c.inputIsTerminal;
        Type(c.typed);
        TerminalInteraction asking(terminal);
        EXPECT_STREQ("", asking.AskPassword(kPasswordPrompt));
        EXPECT_TRUE(Contains(Written(), c.message)) << Written();
    }
}

class TerminalProgressTest : public TerminalTest {
  protected:
    void SetUp() override {
        TerminalTest::SetUp();
        terminal.outputIsTerminal = true;
    }
    // The statuses as the reader and the consumers give them.
    static void ReadingArchive(Interaction& user, int32_t count) {
        user.ShowStatus({.id = MessageId::InFileStatus,
                         .paths = {"a.kq5"},
                         .archive = "a.kq5",
                         .numbers = {100, count, 1000}});
    }
    static void FileStatus(Interaction& user, MessageId id, int32_t index, int32_t count,
                           const std::string& name) {
        EntryStatus(user, id, index, count, name, 1);
    }
    // The last line drawn in place.
    std::string LastLine() {
        std::string written = Written();
        size_t at = written.rfind('\r');
        return at == std::string::npos ? written : written.substr(at + 1);
    }
};

TEST_F(TerminalProgressTest, TheLineIsRedrawnInPlaceAtMostTenTimesASecond) {
    terminal.columns = 100;
    TerminalInteraction progress(terminal);
    progress.BeginProgress(1);
    EXPECT_EQ("\rextracting   0% [....................] ", Written());

    ReadingArchive(progress, 2);
    EXPECT_EQ(Progress::Go, progress.SetUpperProgress(100));
    clockNow += 99;
    EXPECT_EQ(Progress::Go, progress.SetLowerProgress(45));
    FileStatus(progress, MessageId::OutFileStatus, 0, 2, "t1\\日本語.txt");
    std::string written = Written();
    EXPECT_EQ(1, std::count(written.begin(), written.end(), '\r'));

    // Extraction follows the lower bar; the name has "/" between its parts.
    clockNow += 1;
    EXPECT_EQ(Progress::Go, progress.SetLowerProgress(50));
    EXPECT_EQ(Utf8(u8"extracting  50% [##########..........] 1/2 t1/日本語.txt"), LastLine());
    EXPECT_EQ(std::string::npos, Written().find('\n'));
}

TEST_F(TerminalProgressTest, TheLabelAndTheBarFollowTheRun) {
    struct Case {
        int decoding;
        bool testing;
        MessageId fileStatus;
        std::string line;
    } cases[] = {
        // Creation follows the upper bar (the files read), decoding the lower.
        {0, false, MessageId::InFileCountedStatus, "creating  20% [####................] 1/3 a"},
        {1, false, MessageId::OutFileStatus, "extracting  60% [############........] 1/3 a"},
        {1, false, MessageId::CompFileStatus, "comparing  60% [############........] 1/3 a"},
        {1, true, MessageId::TestFileStatus, "testing  60% [############........] 1/3 a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Reset();
        TerminalInteraction progress(terminal);
        progress.testing = c.testing;
        progress.BeginProgress(c.decoding);
        progress.SetUpperProgress(20);
        progress.SetLowerProgress(60);
        clockNow += 100;
        FileStatus(progress, c.fileStatus, 0, 3, "a");
        EXPECT_EQ(c.line, LastLine());
        clockNow += 100;
    }
}

TEST_F(TerminalProgressTest, MessagesClearTheLineAndCloseLeavesNothingBehind) {
    TerminalInteraction progress(terminal);
    progress.BeginProgress(0);
    progress.ShowStatus(
        {.id = MessageId::OutFileRatioStatus, .paths = {"a.kq5"}, .numbers = {1, 2}});
    clockNow += 100;
    progress.SetUpperProgress(10);
    std::string drawn = LastLine();
    progress.ShowWarning({.id = MessageId::CodeTableFailed});
    std::string blank = "\r" + std::string(drawn.size(), ' ') + "\r";
    EXPECT_TRUE(Contains(Written(), blank + "kq5: cannot build the code tables"));

    // Right after a message the line comes back at once.
    progress.SetUpperProgress(20);
    EXPECT_TRUE(Contains(LastLine(), " 20% [####"));
    std::string before = Written();
    progress.CloseProgress();
    std::string closing = Written().substr(before.size());
    EXPECT_EQ(0u, closing.find("\r     "));
    EXPECT_EQ('\r', closing.back());
    // A closed display reports a cancellation, as a closed window does.
    EXPECT_EQ(Progress::Cancel, progress.SetUpperProgress(30));
    progress.ShowStatus(kReadingA);
    EXPECT_EQ(Written().size(), before.size() + closing.size());
}

TEST_F(TerminalProgressTest, UpdatesWithoutAnOpenDisplay) {
    struct Case {
        bool quiet;
        bool outputIsTerminal;
        bool begin;
        Progress result;
    } cases[] = {
        {false, true, false, Progress::Cancel},  // never begun
        {true, true, true, Progress::Go},        // quiet: nothing drawn, never cancelled
        {true, true, false, Progress::Go},
        {false, false, true, Progress::Go},  // not a terminal: nothing drawn
    };
    for (const Case& c : cases) {
        Reset();
        terminal.outputIsTerminal = c.outputIsTerminal;
        TerminalInteraction progress(terminal);
        progress.quiet = c.quiet;
        if (c.begin) progress.BeginProgress(1);
        progress.ShowStatus(kReadingA);
        clockNow += 1000;
        EXPECT_EQ(c.result, progress.SetUpperProgress(50));
        EXPECT_EQ(c.result, progress.SetLowerProgress(50));
        EXPECT_EQ("", Written());
    }
}

// Names that come from an archive: control characters never reach the
// terminal, the line breaks of a message do.
TEST_F(TerminalTest, TextsReachTheTerminalWithTheirControlCharactersEscaped) {
    struct Case {
        const char* name;
        std::string shown;
    } cases[] = {
        {"ファイル(\x1b]0;title\x07)", Utf8(u8"ファイル(\\033]0;title\\007)")},
        {"a\rb\x7f\x1b[2J", "a\\015b\\177\\033[2J"},
        // A lone 0x80 would become U+0080, a C1 control.
        {"x\x80y", "x\\200y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        TerminalInteraction shown(terminal);
        shown.ShowWarning({.id = MessageId::NameTooLong, .paths = {c.name}});
        EXPECT_EQ("kq5: the name " + c.shown + " is too long\n", Written());

        Reset();
        Type("n\n");
        TerminalInteraction asking(terminal);
        EXPECT_EQ(
            Answer::No,
            asking.AskYesNo({.id = MessageId::CompareTime, .paths = {c.name}, .numbers = {0, 0}}));
        const std::string written = Written();
        EXPECT_EQ(0u, written.find(c.shown + " differs: its modification time is another.\n"
                                             "on disk:    "))
            << written;
        EXPECT_EQ(" (y/n) ", written.substr(written.size() - 7));
    }
}

TEST_F(TerminalProgressTest, TheStatusLineCarriesNoControlCharacter) {
    terminal.columns = 200;
    TerminalInteraction progress(terminal);
    progress.BeginProgress(1);
    clockNow += 100;
    FileStatus(progress, MessageId::OutFileStatus, 0, 2, "\x1b]0;T\x07\x80\x81\x1b\n.txt");
    const std::string line = LastLine();
    EXPECT_TRUE(Contains(line, "1/2 \\033]0;T\\007\\200")) << line;
    EXPECT_TRUE(Contains(line, "012.txt")) << line;
    for (size_t i = 0; i < line.size(); ++i) {
        auto byte = static_cast<unsigned char>(line[i]);
        auto next = static_cast<unsigned char>(i + 1 < line.size() ? line[i + 1] : 0);
        EXPECT_FALSE(byte < 0x20 || byte == 0x7F || (byte == 0xC2 && next >= 0x80 && next < 0xA0))
            << "byte " << i << " of " << line;
    }
}

// The signals that cancel, as the tool gets them; the handler the test sets
// stands for whatever the program had before.
std::vector<int> CancellingSignals() {
#ifdef SIGHUP
    return {SIGINT, SIGTERM, SIGHUP};
#else
    return {SIGINT, SIGTERM};
#endif
}

void HandlerBefore(int) {}

TEST_F(TerminalProgressTest, ASignalCancelsAtTheNextUpdateWhenEverItCame) {
    for (int signal : CancellingSignals()) {
        for (bool quiet : {false, true}) {
            for (bool beforeProgress : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << signal << " quiet " << quiet << " before " << beforeProgress);
                Reset();
                std::signal(signal, HandlerBefore);
                {
                    TerminalInteraction progress(terminal);
                    progress.quiet = quiet;
                    // Before: while scanning, asking or writing one file.
                    if (beforeProgress) std::raise(signal);
                    progress.BeginProgress(0);
                    if (!beforeProgress) {
                        EXPECT_EQ(Progress::Go, progress.SetUpperProgress(10));
                        std::raise(signal);
                    }
                    progress.ShowStatus(
                        {.id = MessageId::InFileStatus, .paths = {"late"}, .numbers = {1}});
                    EXPECT_EQ(Progress::Cancel, progress.SetLowerProgress(20));
                    EXPECT_EQ(Progress::Cancel, progress.SetUpperProgress(30));
                    std::string written = Written();
                    EXPECT_FALSE(Contains(written, "late"));
                    // The cancelled display is gone from the screen.
                    if (!quiet) {
                        EXPECT_EQ('\r', written.back());
                    }
                }
                // The signal goes back to whoever had it before.
                EXPECT_EQ(HandlerBefore, std::signal(signal, SIG_DFL));
            }
        }
    }
}

TEST_F(TerminalTest, AfterASignalNothingIsAskedAndNothingIsRead) {
    Type("y\nsecret\n");
    TerminalInteraction asking(terminal);
    std::raise(SIGTERM);
    EXPECT_EQ(Answer::No, asking.AskYesNo(kOverwrite));
    EXPECT_STREQ("", asking.AskPassword(kPasswordPrompt));
    EXPECT_EQ("", Written());
    EXPECT_TRUE(echoCalls.empty());
    EXPECT_EQ("y\nsecret\n", Unread());
    // The preset password is no question.
    asking.presetPassword = "given";
    EXPECT_STREQ("given", asking.AskPassword(kPasswordPrompt));
}

}  // namespace

namespace {

// Messages come in the tool's words; a failure during the
// run says where it stopped, and a finished run ends with a summary line on
// a terminal only.
TEST_F(TerminalProgressTest, AFailureInTheRunSaysWhatWasWritten) {
    TerminalInteraction user(terminal);
    user.BeginProgress(1);
    ReadingArchive(user, 5);
    FileStatus(user, MessageId::OutFileStatus, 2, 5, "t1\\c.txt");
    user.ShowWarning({.id = MessageId::OutputWriteFailed,
                      .paths = {"t1\\c.txt"},
                      .error = ENOSPC,
                      .entry = 2,
                      .entryName = "t1\\c.txt"});
    const std::string written = Written();
    EXPECT_TRUE(Contains(written, std::string("kq5: cannot write t1/c.txt: ") +
                                      std::strerror(ENOSPC) +
                                      "\nIt stopped at t1/c.txt (file 3 of 5). 2 files were "
                                      "written before it.\n"))
        << written;
}

TEST_F(TerminalProgressTest, AFinishedRunEndsWithASummaryOnATerminalOnly) {
    for (bool onTerminal : {true, false}) {
        for (bool quiet : {false, true}) {
            SCOPED_TRACE(testing::Message() << "terminal " << onTerminal << " quiet " << quiet);
            Reset();
            terminal.outputIsTerminal = onTerminal;
            TerminalInteraction user(terminal);
            user.quiet = quiet;
            user.BeginProgress(1);
            ReadingArchive(user, 2);
            user.ShowInfo({.id = MessageId::ExtractionFinished, .numbers = {250}});
            const bool summary = Contains(Written(),
                                          "extracted 2 files, 1,000 bytes (archive 100 "
                                          "bytes, 10.0%) in 0.25 s\n");
            EXPECT_EQ(onTerminal && !quiet, summary) << Written();
            // The driver's finishing notice itself is never shown.
            EXPECT_FALSE(Contains(Written(), "finished")) << Written();
        }
    }
}

}  // namespace
