// Creation: refusals, naming, the overwrite question, the password entry,
// the layout of what is written, progress, cancel and the failures that must
// leave an older output as it was.
#include "archive/create/creation.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "archive/create/creation_names.h"
#include "archive/create/file_list.h"
#include "archive/create/public_password.h"
#include "archive/read/archive_reader.h"
#include "archive/read/extraction.h"
#include "archive_builder.h"
#include "open_watch.h"
#include "scripted_interaction.h"
#include "test_files.h"
#include "ui/japanese_texts.h"
#include "util/crt_files.h"
#include "util/file_system.h"
#include "util/number_format.h"
#include "util/path_toolkit.h"
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "win32/host_names.h"
#include "win32/write_fault.h"
#endif

namespace {

#ifndef _WIN32
std::string Host(const std::string& path) {
    std::string host;
    EXPECT_TRUE(win32::ToHostPath(path.c_str(), host));
    return host;
}
#endif

// Lets an open of the FIFO at path for reading, if one waits, return: a
// writer opens it and goes at once.
void ReleaseFifo([[maybe_unused]] const std::string& path) {
#ifndef _WIN32
    const int writer = open(Host(path).c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) close(writer);
#endif
}

// Text that compresses well, so that no not-compressible question comes.
std::string Compressible(size_t size) {
    std::string text;
    for (int i = 0; text.size() < size; ++i)
        text += "line " + std::to_string(i % 50) + " of the text\n";
    return text.substr(0, size);
}

class CreationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* d : {"in", "out", "x"})
            ASSERT_TRUE(CreateDirectoryA((temp / d).c_str(), nullptr));
    }
    void Put(const std::string& name, const std::string& bytes, int64_t time = 1500000000) {
        std::string path = in + name;
        PathString directory(SplitDirectory(path).c_str());
        if (directory.Text()[0] != '\0') CreateDirectoryChain(directory);
        ASSERT_TRUE(WriteWholeFile(path, bytes));
        ASSERT_EQ(0, SetModificationTime(path.c_str(), time, time));
    }
    static std::string SplitDirectory(const std::string& path) {
        return path.substr(0, path.rfind('\\') + 1);
    }

    Result Create(const std::string& input, ScriptedInteraction& user,
                  PasswordMode passwordMode = PasswordMode::none, const char* stub = nullptr,
                  int fullUpdate = 0, int largeMode = 0, bool checkRecord = true) {
        request = CreationRequest();
        request.checkRecord = checkRecord;
        request.interaction = &user;
        request.outputDir = out.c_str();
        request.stubPath = stub;
        request.passwordMode = passwordMode;
        request.fullUpdate = fullUpdate;
        request.largeMode = largeMode;
        return CreateArchive(request, (in + input).c_str());
    }
    // Opens the archive with the password and extracts it into x\; 0 when
    // every file came out, -1 otherwise.
    Result ExtractWith(const std::string& archive, const std::string& password) {
        DeleteTree(PathString(x.substr(0, x.size() - 1).c_str()));
        CreateDirectoryA(x.c_str(), nullptr);
        ScriptedInteraction reader;
        reader.password = password;
        reader.yesToAll = true;
        ArchiveReader opened(reader);
        return OpenAndExtract(opened, archive.c_str(), x.c_str());
    }
    // The entries the reader must find: the input's files in the scan's order.
    std::vector<Entry> EntriesOf(const std::string& input) {
        ScriptedInteraction quiet;
        FileList list(quiet);
        EXPECT_EQ(Result::done, list.Gather(in + input, input));
        std::vector<Entry> entries;
        for (const FileList::Entry& entry : list.entries) {
            FileStatus status;
            EXPECT_EQ(0, FileStat(entry.path.c_str(), &status));
            entries.push_back(
                {entry.name, ReadWholeFile(entry.path), static_cast<int32_t>(status.modified)});
        }
        return entries;
    }
    void ExpectExtracted(const std::vector<Entry>& entries) {
        for (const Entry& e : entries) {
            SCOPED_TRACE(e.name);
            EXPECT_EQ(e.data, ReadWholeFile(x + e.name));
            FileStatus status;
            ASSERT_EQ(0, FileStat((x + e.name).c_str(), &status));
            EXPECT_EQ(e.time, status.modified);
        }
    }

    TempDirectory temp;
    const std::string in = temp / "in\\";
    const std::string out = temp / "out\\";
    const std::string x = temp / "x\\";
    CreationRequest request;
};

TEST_F(CreationTest, ATreeBecomesAnArchiveThatExtractsExactly) {
    Put("docs\\a.txt", Compressible(3000), 1400000000);
    Put("docs\\.hidden", "hidden files are archived too", 1400000002);
    Put("docs\\sub\\deep\\b.txt", Compressible(100), 1400000004);
    Put("docs\\empty.txt", "", 1400000006);
    for (int i = 0; i < 40; ++i) {
        std::string name = "docs\\many\\f";
        name += std::to_string(i);
        Put(name, Compressible(static_cast<size_t>(i) * 10));
    }
    ASSERT_TRUE(CreateDirectoryA((in + "docs\\nothing").c_str(), nullptr));
    const std::vector<Entry> entries = EntriesOf("docs");
    ASSERT_EQ(44u, entries.size());

    ScriptedInteraction user;
    ASSERT_EQ(Result::done, Create("docs", user));
    EXPECT_EQ(out + "docs.kq5", request.outputPath);
    ASSERT_EQ(Result::done, ExtractWith(request.outputPath, ""));
    ExpectExtracted(entries);
    EXPECT_FALSE(Exists(x + "docs\\nothing")) << "empty directories are not stored";

    int64_t sum = 0;
    for (const Entry& e : entries) sum += static_cast<int64_t>(e.data.size());
    std::vector<std::string> status = user.Texts("status");
    ASSERT_GE(status.size(), 46u);
    EXPECT_EQ(FormatText(JapaneseFormat(MessageId::InDirStatus), (in + "docs").c_str(), "44",
                         Thousands(sum).c_str()),
              status[0]);
    EXPECT_EQ(
        FormatText(JapaneseFormat(MessageId::InFileCountedStatus), 1, 44, entries[0].name.c_str(),
                   Thousands(static_cast<int64_t>(entries[0].data.size())).c_str()),
        status[1]);
    FileStatus archive;
    ASSERT_EQ(0, FileStat(request.outputPath.c_str(), &archive));
    const std::string ratio = FormatText("%2.1f%%", static_cast<double>(archive.size) / sum * 100);
    EXPECT_EQ(FormatText(JapaneseFormat(MessageId::OutFileRatioStatus), request.outputPath.c_str(),
                         ratio.c_str(), Thousands(archive.size).c_str()),
              status.back());
    EXPECT_EQ("0", user.calls[0].text) << "progress begun for coding";
    EXPECT_EQ("100", user.Texts("upper").back());
    EXPECT_EQ("100", user.Texts("lower").back());
    ASSERT_EQ(1u, user.Texts("info").size());
    EXPECT_TRUE(StartsWith(user.Texts("info")[0],
                           TextBeforeFields(JapaneseFormat(MessageId::CreationFinished))));
    EXPECT_TRUE(user.Texts("warning").empty());
    EXPECT_EQ(std::vector<std::string>{"docs.kq5"}, ListDirectory(out))
        << "no temporary file stays";
}

#ifndef _WIN32
// Names that only Windows refuses are archived whole; the notice names the
// first of them and counts them all.
TEST_F(CreationTest, NamesThatWindowsRefusesAreArchivedWithANotice) {
    Put("names\\12:00 notes.txt", Compressible(500));
    Put("names\\aux.c", Compressible(400));
    Put("names\\plain.txt", Compressible(300));
    Put("names\\sub\\ends with a dot.", Compressible(200));
    const std::vector<Entry> entries = EntriesOf("names");
    ASSERT_EQ(4u, entries.size());

    ScriptedInteraction user;
    ASSERT_EQ(Result::done, Create("names", user));
    std::vector<std::string> infos = user.Texts("info");
    ASSERT_EQ(2u, infos.size());
    EXPECT_EQ(
        FormatText(JapaneseFormat(MessageId::RefusedOnWindows), "names\\12:00 notes.txt", "3"),
        infos[0]);
    EXPECT_TRUE(user.Texts("warning").empty());
    ASSERT_EQ(Result::done, ExtractWith(request.outputPath, ""));
    ExpectExtracted(entries);

    ScriptedInteraction plain;
    Put("ordinary\\a.txt", Compressible(300));
    ASSERT_EQ(Result::done, Create("ordinary", plain));
    for (const std::string& info : plain.Texts("info"))
        EXPECT_FALSE(
            StartsWith(info, TextBeforeFields(JapaneseFormat(MessageId::RefusedOnWindows))))
            << info;
}
#endif

TEST_F(CreationTest, WhatIsWrittenIsExactlyTheFormatsLayout) {
    Put("one\\a.txt", Compressible(5000));
    Put("one\\b.bin", std::string("\0\xFF\x80 binary", 10));
    Put("one\\c", "");
    const std::vector<Entry> entries = EntriesOf("one");
    const std::string stub = "MZ the stub program\x01\x02";
    ASSERT_TRUE(WriteWholeFile(temp / "stub.exe", stub));
    const std::string stubPath = temp / "stub.exe";
    struct Case {
        const char* what;
        int fullUpdate, largeMode;
        PasswordMode passwordMode;
        const char* stub;
    } cases[] = {
        {"plain", 0, 0, PasswordMode::none, nullptr},
        {"full update", 1, 0, PasswordMode::none, nullptr},
        {"large mode", 0, 1, PasswordMode::none, nullptr},
        {"both modes, password", 1, 1, PasswordMode::given, nullptr},
        {"self-extracting", 0, 0, PasswordMode::none, stubPath.c_str()},
        {"self-extracting, stub unreadable", 0, 0, PasswordMode::none, "missing-stub.exe"},
    };
    for (const Case& c : cases) {
        for (bool checkRecord : {true, false}) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(checkRecord ? "with the check record" : "without the check record");
            ScriptedInteraction user;
            user.password = "pw";
            ASSERT_EQ(Result::done, Create("one", user, c.passwordMode, c.stub, c.fullUpdate,
                                           c.largeMode, checkRecord));
            BuildOptions options;
            options.checkRecord = checkRecord;
            options.segmentIndex = true;
            options.flags = static_cast<uint8_t>((c.fullUpdate ? kFlagFullUpdate : 0) |
                                                 (c.largeMode ? kFlagLargeMode : 0));
            options.password = c.passwordMode != PasswordMode::none ? "pw" : "";
            options.selfExtracting = c.stub != nullptr;
            options.stub = c.stub == stubPath.c_str() ? stub : "";
            EXPECT_EQ(BuildArchive(entries, options), ReadWholeFile(request.outputPath));
            ASSERT_EQ(Result::done, ExtractWith(request.outputPath, "pw"));
            ExpectExtracted(entries);
            FileRemove(request.outputPath.c_str());
        }
    }
}

// The directory's time field is a signed 32-bit count of seconds. By default
// a later time keeps its low 32 bits, as the library always wrote it; on
// request it is held at the field's last second, with a notice naming the
// file. The field's last second itself is no time beyond it. (Times before
// 1901, the other end, are beyond what ext4 stores: time_field_test.cpp.)
TEST_F(CreationTest, TimesTheFieldCannotHoldAreKeptAtItsEndOnRequest) {
    const int64_t in2100 = INT64_C(4107542400);  // 2100-03-01
    const int64_t last = INT32_MAX;
#ifdef _WIN32
    const int64_t earlier = INT64_C(315532800);  // 1980: msvcrt sets no time before 1970
#else
    const int64_t earlier = INT64_C(-315619200);  // 1960-01-01, held as it is
#endif
    Put("dated\\future.txt", "late", in2100);
    Put("dated\\last.txt", "last", last);
    Put("dated\\next.txt", "next", last + 1);
    Put("dated\\old.txt", "early", earlier);
    const auto low32 = [](int64_t time) {
        return static_cast<int32_t>(static_cast<uint32_t>(time));
    };
    struct Case {
        const char* what;
        bool keepTimesInRange;
        std::map<std::string, int32_t> times;
        std::vector<std::string> notices;
    } cases[] = {
        {"low 32 bits",
         false,
         {{"dated\\future.txt", low32(in2100)},
          {"dated\\last.txt", INT32_MAX},
          {"dated\\next.txt", INT32_MIN},
          {"dated\\old.txt", low32(earlier)}},
         {}},
        {"kept in range",
         true,
         {{"dated\\future.txt", INT32_MAX},
          {"dated\\last.txt", INT32_MAX},
          {"dated\\next.txt", INT32_MAX},
          {"dated\\old.txt", low32(earlier)}},
         {FormatText(JapaneseFormat(MessageId::TimeOutOfRange), "dated\\future.txt",
                     "2038-01-19 03:14:07"),
          FormatText(JapaneseFormat(MessageId::TimeOutOfRange), "dated\\next.txt",
                     "2038-01-19 03:14:07")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedInteraction user;
        request = CreationRequest();
        request.interaction = &user;
        request.outputDir = out.c_str();
        request.keepTimesInRange = c.keepTimesInRange;
        ASSERT_EQ(Result::done, CreateArchive(request, (in + "dated").c_str()));

        std::vector<std::string> notices;
        for (const std::string& info : user.Texts("info"))
            if (StartsWith(info, TextBeforeFields(JapaneseFormat(MessageId::TimeOutOfRange))))
                notices.push_back(info);
        std::sort(notices.begin(), notices.end());
        EXPECT_EQ(c.notices, notices);

        ScriptedInteraction quiet;
        ArchiveReader reader(quiet);
        ASSERT_EQ(Result::done, reader.Open(request.outputPath.c_str()));
        const ArchiveDirectory& directory = *reader.Directory();
        std::map<std::string, int32_t> times;
        for (int32_t i = 0; i < directory.fileCount; ++i) {
            times[directory.names[i]] = directory.times[i];
        }
        EXPECT_EQ(c.times, times);
        FileRemove(request.outputPath.c_str());
    }
}

TEST_F(CreationTest, InputsThatCannotBeArchivedAreRefusedByTheirExtension) {
    const std::string stub = temp / "stub.exe";
    ASSERT_TRUE(WriteWholeFile(stub, "MZ"));
    struct Case {
        const char* input;
        bool withStub;
        const char* refusal;  // nullptr: archived
        const char* baseName;
        const char* extension;
    } cases[] = {
        {"a.kq5", false, JapaneseFormat(MessageId::Kq5InputRefused), "a", ".kq5"},
        {"b.KQ5", false, JapaneseFormat(MessageId::Kq5InputRefused), "b", ".KQ5"},
        {"c.Kq5", false, nullptr, "c", ".Kq5"},
        {"d.exe", true, JapaneseFormat(MessageId::ExeInputRefused), "d", ".exe"},
        {"e.EXE", true, JapaneseFormat(MessageId::ExeInputRefused), "e", ".EXE"},
        {"f.exe", false, nullptr, "f", ".exe"},
        {"g.kq5.txt", false, nullptr, "g.kq5", ".txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        Put(c.input, Compressible(2000));
        ScriptedInteraction user;
        Result result =
            Create(c.input, user, PasswordMode::none, c.withStub ? stub.c_str() : nullptr);
        if (c.refusal) {
            EXPECT_EQ(Result::failed, result);
            EXPECT_EQ(std::vector<std::string>{FormatText(c.refusal, c.baseName, c.extension)},
                      user.Texts("warning"));
            EXPECT_TRUE(user.Texts("status").empty());
        } else {
            EXPECT_EQ(Result::done, result);
            EXPECT_EQ(out + c.baseName + (c.withStub ? ".exe" : ".kq5"), request.outputPath);
            EXPECT_TRUE(Exists(request.outputPath));
        }
    }
}

// "纊" ends in the byte 0x5C and "埇" in 0x9A: the format's rule would take
// the one for a separator and the other for a lead byte. As the input's own
// name they are refused; in a directory above it they play no part.
TEST_F(CreationTest, AnInputNameThatTheFormatWouldReadOtherwiseIsRefused) {
    Put("\xfa\x5c.txt", Compressible(2000));
    Put("a\xfa\x9a", Compressible(2000));
    Put("\xfa\x5c\\c.txt", Compressible(2000));
    Put("one.txt", Compressible(2000));
    struct Case {
        std::string group;
        std::vector<CreationInput> inputs;
        const char* shown;  // nullptr: archived
    } cases[] = {
        {"\xfa\x5c.txt", {{in + "\xfa\x5c.txt", "\xfa\x5c.txt"}}, "<U+7E8A>.txt"},
        {"a\xfa\x9a", {{in + "a\xfa\x9a", "a\xfa\x9a"}}, "a<U+57C7>"},
        {"\xfa\x5c",
         {{in + "one.txt", "\xfa\x5c\\one.txt"}, {in + "\xfa\x5c\\c.txt", "\xfa\x5c\\c.txt"}},
         "<U+7E8A>"},
        {"\xfa\x5c\\c.txt", {{in + "\xfa\x5c\\c.txt", "c.txt"}}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        ScriptedInteraction user;
        request = CreationRequest();
        request.interaction = &user;
        request.outputDir = out.c_str();
        const Result result = CreateArchive(request, (in + c.group).c_str(), c.inputs);
        if (c.shown) {
            EXPECT_EQ(Result::failed, result);
            EXPECT_EQ(std::vector<std::string>{FormatText(
                          JapaneseFormat(MessageId::NameWithoutForm), (in + c.shown).c_str())},
                      user.Texts("warning"));
            EXPECT_TRUE(ListDirectory(out).empty());
        } else {
            ASSERT_EQ(Result::done, result);
            EXPECT_EQ(out + "c.kq5", request.outputPath);
            ASSERT_EQ(Result::done, ExtractWith(request.outputPath, ""));
            EXPECT_EQ(Compressible(2000), ReadWholeFile(x + "c.txt"));
        }
    }
}

TEST_F(CreationTest, AnExistingOutputIsReplacedOnlyWhenTheUserSaysSo) {
    Put("a.txt", Compressible(4000));
    ASSERT_TRUE(WriteWholeFile(out + "a.kq5", "the older archive"));
    ScriptedInteraction no;
    no.answers = {Answer::No};
    EXPECT_EQ(Result::failed, Create("a.txt", no));
    EXPECT_EQ(std::vector<std::string>{FormatText(JapaneseFormat(MessageId::OutputExists),
                                                  (out + "a.kq5").c_str())},
              no.Texts("question"));
    EXPECT_EQ(std::vector<std::string>{FormatText(JapaneseFormat(MessageId::FileNotOutput),
                                                  (out + "a.kq5").c_str())},
              no.Texts("info"));
    EXPECT_EQ("the older archive", ReadWholeFile(out + "a.kq5"));

    ScriptedInteraction yes;
    EXPECT_EQ(Result::done, Create("a.txt", yes));
    EXPECT_EQ(Result::done, ExtractWith(out + "a.kq5", ""));
    EXPECT_EQ(Compressible(4000), ReadWholeFile(x + "a.txt"));
    EXPECT_EQ(std::vector<std::string>{"a.kq5"}, ListDirectory(out));
}

TEST_F(CreationTest, WhatDoesNotGetSmallerIsKeptOnlyOnYes) {
    ASSERT_TRUE(CreateDirectoryA((in + "void").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((in + "void\\also-empty").c_str(), nullptr));
    for (Answer answer : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(answer == Answer::Yes ? "Yes" : "No");
        ScriptedInteraction user;
        user.answers = {answer};
        EXPECT_EQ(answer == Answer::Yes ? Result::done : Result::failed, Create("void", user));
        const std::string output = out + "void.kq5";
        ASSERT_EQ(1u, user.Texts("question").size());
        EXPECT_EQ(FormatText(JapaneseFormat(MessageId::NotCompressible), output.c_str()),
                  user.Texts("question")[0]);
        // No bytes at all: the ratio is a fixed text.
        EXPECT_TRUE(StartsWith(user.Texts("status").back(),
                               FormatText(JapaneseFormat(MessageId::OutFileNotCompressibleStatus),
                                          output.c_str(), "0.0%", "")
                                   .substr(0, output.size() + 22)));
        EXPECT_NE(std::string::npos, user.Texts("status").back().find("0.0%"));
        if (answer == Answer::Yes) {
            EXPECT_TRUE(user.Texts("info").empty());
            ArchiveReader reader(user);
            ASSERT_EQ(Result::done, reader.Open(output.c_str()));
            EXPECT_EQ(0, reader.FileCount());
        } else {
            EXPECT_EQ(std::vector<std::string>{FormatText(JapaneseFormat(MessageId::FileNotOutput),
                                                          output.c_str())},
                      user.Texts("info"));
            EXPECT_TRUE(ListDirectory(out).empty());
        }
    }
}

TEST_F(CreationTest, WithoutTheQuestionWhatDoesNotGetSmallerIsKeptWithANotice) {
    Put("one", "x");
    ScriptedInteraction user;
    user.answers = {Answer::No};  // would decline, were it asked
    request.interaction = &user;
    request.outputDir = out.c_str();
    request.askWhenLarger = false;
    ASSERT_EQ(Result::done, CreateArchive(request, (in + "one").c_str()));
    const std::string output = out + "one.kq5";
    EXPECT_TRUE(user.Texts("question").empty());
    EXPECT_EQ(std::vector<std::string>{FormatText(JapaneseFormat(MessageId::LargerOutputKept),
                                                  output.c_str())},
              user.Texts("info"));
    EXPECT_EQ(Result::done, ExtractWith(output, ""));
    EXPECT_EQ("x", ReadWholeFile(x + "one"));
}

TEST_F(CreationTest, PasswordEntryAndThePasswordThatOpensTheArchive) {
    Put("p.txt", Compressible(6000));
    const std::string japanese = "秘密の言葉";
    const std::string publicOfSecret = MakePublicPassword(DeriveKey("secret", 6));
    const std::string notice =
        FormatText(JapaneseFormat(MessageId::ExtractionPasswordNotice), publicOfSecret.c_str());
    struct Case {
        const char* what;
        PasswordMode mode;
        std::deque<std::string> typed;
        std::deque<Answer> answers;
        Result result;
        std::vector<std::string> infos;  // besides the finishing text
        size_t requests;
        std::string opens;  // the password that opens it
        std::string doesNotOpen;
    } cases[] = {
        {"-p",
         PasswordMode::given,
         {"secret", "secret"},
         {},
         Result::done,
         {},
         2,
         "secret",
         "other"},
        {"-p, retyped",
         PasswordMode::given,
         {"secret", "typo", "secret", "secret"},
         {Answer::Yes},
         Result::done,
         {},
         4,
         "secret",
         "typo"},
        {"-p, differing, given up",
         PasswordMode::given,
         {"secret", "typo"},
         {Answer::No},
         Result::failed,
         {JapaneseFormat(MessageId::PasswordEntryCancelled)},
         2,
         "",
         ""},
        {"-p, nothing entered",
         PasswordMode::given,
         {""},
         {},
         Result::failed,
         {JapaneseFormat(MessageId::PasswordNotEntered)},
         1,
         "",
         ""},
        {"-p, no confirmation",
         PasswordMode::given,
         {"secret", ""},
         {},
         Result::failed,
         {JapaneseFormat(MessageId::PasswordNotEntered)},
         2,
         "",
         ""},
        {"-p, Japanese",
         PasswordMode::given,
         {japanese, japanese},
         {},
         Result::done,
         {},
         2,
         japanese,
         "secret"},
        {"-P",
         PasswordMode::publicDerived,
         {"secret", "secret"},
         {},
         Result::done,
         {notice},
         2,
         publicOfSecret,
         "secret"},
        {"-p with a public password",
         PasswordMode::given,
         {publicOfSecret, publicOfSecret},
         {},
         Result::done,
         {},
         2,
         "secret",
         publicOfSecret},
        {"-P with a public password",
         PasswordMode::publicDerived,
         {publicOfSecret, publicOfSecret},
         {},
         Result::done,
         {},
         2,
         "secret",
         publicOfSecret},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileRemove((out + "p.kq5").c_str());
        ScriptedInteraction user;
        user.passwords = c.typed;
        user.answers = c.answers;
        EXPECT_EQ(c.result, Create("p.txt", user, c.mode));
        std::vector<std::string> requests = user.Texts("password");
        ASSERT_EQ(c.requests, requests.size());
        for (size_t i = 0; i < requests.size(); ++i) {
            EXPECT_EQ(i % 2 == 0 ? JapaneseFormat(MessageId::PasswordPrompt)
                                 : JapaneseFormat(MessageId::PasswordConfirmPrompt),
                      requests[i]);
        }
        std::vector<std::string> infos = user.Texts("info");
        if (c.result == Result::done) {
            ASSERT_FALSE(infos.empty());
            EXPECT_TRUE(StartsWith(infos.back(),
                                   TextBeforeFields(JapaneseFormat(MessageId::CreationFinished))));
            infos.pop_back();
        }
        EXPECT_EQ(c.infos, infos);
        if (c.result != Result::done) {
            EXPECT_TRUE(ListDirectory(out).empty());
            continue;
        }
        EXPECT_EQ(Result::failed, ExtractWith(out + "p.kq5", c.doesNotOpen));
        ASSERT_EQ(Result::done, ExtractWith(out + "p.kq5", c.opens));
        EXPECT_EQ(Compressible(6000), ReadWholeFile(x + "p.txt"));
    }
}

TEST_F(CreationTest, CancelAtEitherBarLeavesTheOlderOutputAlone) {
    Put("big.txt", Compressible(300000));
    ScriptedInteraction full;
    ASSERT_EQ(Result::done, Create("big.txt", full));
    // Where the bars were updated, in the order of all progress calls.
    std::vector<std::string> bars;
    for (const InteractionCall& call : full.calls) {
        if (call.kind == "upper" || call.kind == "lower") bars.push_back(call.kind);
    }
    ASSERT_TRUE(WriteWholeFile(out + "big.kq5", "the older archive"));
    const size_t firstUpper = std::find(bars.begin(), bars.end(), "upper") - bars.begin();
    const size_t firstLower = std::find(bars.begin(), bars.end(), "lower") - bars.begin();
    ASSERT_LT(std::max(firstUpper, firstLower), bars.size());
    // The first update of either bar, and the last update of all, once the
    // archive is complete but has not taken its name yet.
    for (size_t at : {firstUpper, firstLower, bars.size() - 1}) {
        SCOPED_TRACE(at);
        ScriptedInteraction user;
        user.cancelAt = static_cast<int>(at) + 1;
        EXPECT_EQ(Result::cancelled, Create("big.txt", user));
        EXPECT_TRUE(user.Texts("warning").empty());
        EXPECT_EQ("the older archive", ReadWholeFile(out + "big.kq5"));
        EXPECT_EQ(std::vector<std::string>{"big.kq5"}, ListDirectory(out));
    }
}

// A file that is not, by the time it is read, the one the scan met fails
// the run by its name, whatever took its place: before it is opened (a
// file grown in place, another file of its size, a FIFO, whose open must
// not wait for a writer, a link to a file outside) or while it is read
// (grown or shrunk). Nothing is written and the older archive stays. At
// level 2 the sample for the stream modes opens the swapped file first.
TEST_F(CreationTest, AFileChangedAfterTheScanFailsTheRunByItsName) {
    const std::string z = in + "d\\z.txt";
    const std::string outside = temp / "outside.txt";
    ASSERT_TRUE(WriteWholeFile(outside, "SECR"));  // of z.txt's size
    struct Case {
        const char* what;
        // Swapped at z.txt's status line, once it is open; else just before
        // its one open.
        bool whileRead;
        std::function<bool()> swap;
    };
    const Case cases[] = {
        {"grown to 10 MB", false, [&] { return WriteWholeFile(z, std::string(10 << 20, 'g')); }},
        {"another file of its size", false,
         [&] {
             const std::string other = temp / "other.txt";
             return WriteWholeFile(other, "DATA") &&
                    MoveFileExA(other.c_str(), z.c_str(), MOVEFILE_REPLACE_EXISTING);
         }},
        {"grown while read", true, [&] { return WriteWholeFile(z, "data and more"); }},
        {"shrunk while read", true, [&] { return WriteWholeFile(z, "da"); }},
#ifndef _WIN32
        {"a FIFO", false,
         [&] { return FileRemove(z.c_str()) == 0 && mkfifo(Host(z).c_str(), 0600) == 0; }},
        {"a link to a file outside", false,
         [&] {
             return FileRemove(z.c_str()) == 0 &&
                    symlink(Host(outside).c_str(), Host(z).c_str()) == 0;
         }},
#endif
    };
    ASSERT_TRUE(WriteWholeFile(out + "d.kq5", "the older archive"));
    for (int level : {0, 2}) {
        for (const Case& c : cases) {
            // From level 1 on the kind check reads a small file whole at its
            // open: nothing comes between the open and the read.
            if (c.whileRead && level > 0) continue;
            SCOPED_TRACE(std::string(c.what) + " at level " + std::to_string(level));
            FileRemove(z.c_str());
            Put("d\\a.txt", Compressible(3000));
            Put("d\\z.txt", "data");
            ScriptedInteraction user;
            bool swapped = false;
            user.onStatus = [&](const std::string& line) {
                const bool now = c.whileRead && StartsWith(line, "InFile(") &&
                                 line.find("z.txt") != std::string::npos;
                if (now && !swapped) swapped = c.swap();
            };
            const OpenWatch watch([&](const std::string& path) {
                if (!c.whileRead && path == z && !swapped) swapped = c.swap();
            });
            request = CreationRequest();
            request.interaction = &user;
            request.outputDir = out.c_str();
            request.level = level;
            std::future<Result> run = std::async(
                std::launch::async, [&] { return CreateArchive(request, (in + "d").c_str()); });
            // An open that waits for a writer of the FIFO would never
            // return: after a while one comes and goes, and the run ends.
            if (run.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
                ReleaseFifo(z);
            }
            EXPECT_EQ(Result::failed, run.get());
            EXPECT_TRUE(swapped);
            EXPECT_EQ(std::vector<std::string>{FormatText(JapaneseFormat(MessageId::EntryChanged),
                                                          z.c_str(), "")},
                      user.Texts("warning"));
            EXPECT_EQ("the older archive", ReadWholeFile(out + "d.kq5"));
            EXPECT_EQ(std::vector<std::string>{"d.kq5"}, ListDirectory(out)) << "no temporary file";
        }
    }
}

TEST_F(CreationTest, EachInputIsOpenedOnceAtEveryLevel) {
    Put("t\\a.txt", Compressible(3000));
    Put("t\\b.txt", Compressible(200));
    Put("t\\empty.txt", "");
    Put("t\\packed.dat", std::string("\x1f\x8b\x08") + Compressible(500));  // by its bytes
    Put("t\\named.gz", Compressible(700));                                  // by its name
    Put("t\\long.txt", Compressible(700 << 10));  // longer than a piece of the sample
    const std::vector<Entry> entries = EntriesOf("t");
    for (int level : {0, 1, 2, 9}) {
        SCOPED_TRACE("level " + std::to_string(level));
        std::map<std::string, int> opens;
        ScriptedInteraction user;
        request = CreationRequest();
        request.interaction = &user;
        request.outputDir = out.c_str();
        request.level = level;
        {
            const OpenWatch watch([&](const std::string& path) { ++opens[path]; });
            ASSERT_EQ(Result::done, CreateArchive(request, (in + "t").c_str()));
        }
        std::map<std::string, int> once;
        for (const Entry& e : entries) once[in + e.name] = 1;
        EXPECT_EQ(once, opens);
        ASSERT_EQ(Result::done, ExtractWith(out + "t.kq5", ""));
        ExpectExtracted(entries);
        FileRemove((out + "t.kq5").c_str());
    }
}

TEST_F(CreationTest, AnInputThatCannotBeReadStopsWithItsMessage) {
    ScriptedInteraction user;
    EXPECT_EQ(Result::failed, Create("missing.txt", user));
    EXPECT_EQ(std::vector<std::string>{FormatText(JapaneseFormat(MessageId::InputStatFailed),
                                                  (in + "missing.txt").c_str())},
              user.Texts("warning"));
    EXPECT_TRUE(ListDirectory(out).empty());
    ScriptedInteraction blocked;
    request.outputDir = nullptr;
    Put("a.txt", Compressible(3000));
    CreationRequest intoMissing;
    intoMissing.interaction = &blocked;
    const std::string nowhere = temp / "no\\such\\dir\\";
    intoMissing.outputDir = nowhere.c_str();
    EXPECT_EQ(Result::failed, CreateArchive(intoMissing, (in + "a.txt").c_str()));
    EXPECT_EQ(std::vector<std::string>{FormatText(JapaneseFormat(MessageId::OutputOpenFailed),
                                                  (nowhere + "a.kq5").c_str())},
              blocked.Texts("warning"));
}

TEST_F(CreationTest, SeveralInputsGiveTheArchiveOfOneDirectoryHoldingThem) {
    // The same files twice: as inputs of their own, and inside "ab".
    for (const std::string& at : {std::string(), std::string("ab\\")}) {
        Put(at + "B.txt", Compressible(3000), 1400000000);
        Put(at + "a.txt", Compressible(2000), 1400000002);
        Put(at + "c\\.hidden", Compressible(1000), 1400000004);
        Put(at + "c\\d\\e.txt", Compressible(500), 1400000006);
        Put(at + "f.txt", Compressible(700), 1400000008);
    }
    ScriptedInteraction one;
    ASSERT_EQ(Result::done, Create("ab", one));
    const std::string expected = ReadWholeFile(request.outputPath);
    FileRemove(request.outputPath.c_str());

    // In command order, "c" and "f.txt" written as the contents of a
    // directory of their own would be.
    ScriptedInteraction several;
    request = CreationRequest();
    request.interaction = &several;
    request.outputDir = out.c_str();
    const std::vector<CreationInput> inputs = {{in + "f.txt", "ab\\f.txt"},
                                               {in + "c", "ab\\c"},
                                               {in + "a.txt", "ab\\a.txt"},
                                               {in + "B.txt", "ab\\B.txt"}};
    ASSERT_EQ(Result::done, CreateArchive(request, (in + "ab").c_str(), inputs));
    EXPECT_EQ(out + "ab.kq5", request.outputPath);
    EXPECT_EQ(expected, ReadWholeFile(request.outputPath));
    EXPECT_EQ(one.Texts("status"), several.Texts("status"));
    EXPECT_TRUE(several.Texts("warning").empty());
}

TEST_F(CreationTest, SeveralInputPathsAreNamedBelowTheGroup) {
    Put("ab\\f.txt", Compressible(700), 1400000008);
    Put("ab\\c\\e.txt", Compressible(500), 1400000006);
    // x's files also in "ab": the tree the inputs are named as.
    for (const std::string& at : {std::string("ab\\"), std::string("x\\")}) {
        Put(at + "a.txt", Compressible(2000), 1400000002);
        Put(at + "B.txt", Compressible(3000), 1400000000);
    }
    ScriptedInteraction one;
    ASSERT_EQ(Result::done, Create("ab", one));
    const std::string expected = ReadWholeFile(out + "ab.kq5");
    FileRemove((out + "ab.kq5").c_str());

    // A file and a directory by their names, "x\\" by its contents.
    ScriptedInteraction several;
    CreationRequest request;
    request.interaction = &several;
    request.outputDir = out.c_str();
    std::vector<CreationInput> inputs;
    for (const std::string& path : {in + "ab\\f.txt", in + "ab\\c", in + "x\\"}) {
        inputs.push_back({path, NameBelowGroup("ab", SplitPath(path).fileName)});
    }
    ASSERT_EQ(Result::done, CreateArchive(request, (in + "ab").c_str(), inputs));
    EXPECT_EQ(out + "ab.kq5", request.outputPath);
    EXPECT_EQ(expected, ReadWholeFile(request.outputPath));
    EXPECT_TRUE(several.Texts("warning").empty());
}

TEST_F(CreationTest, AnOutputThatIsAnInputOrNotAFileIsRefusedBeforeAnythingIsWritten) {
    Put("a.txt", Compressible(3000));
    Put("docs\\old.kq5", "an older archive inside the input");
    Put("docs\\b.txt", Compressible(3000));
    ASSERT_TRUE(CreateDirectoryA((out + "directory").c_str(), nullptr));
    struct Case {
        const char* what;
        std::string input, output;
        std::string warning;
        std::string finalOutput = {};  // where the output goes in the end
    } cases[] = {
        {"its own input", "a.txt", in + "a.txt",
         FormatText(JapaneseFormat(MessageId::ExeInputRefused), (in + "a.txt").c_str(), "")},
        {"a file of the input tree", "docs", in + "docs\\old.kq5",
         FormatText(JapaneseFormat(MessageId::ExeInputRefused), (in + "docs\\old.kq5").c_str(),
                    "")},
        {"a directory", "a.txt", out + "directory",
         FormatText(JapaneseFormat(MessageId::OutputNotARegularFile), (out + "directory").c_str())},
        {"on its way to a file of the input tree", "docs", out + "way.kq5",
         FormatText(JapaneseFormat(MessageId::ExeInputRefused), (in + "docs\\b.txt").c_str(), ""),
         in + "docs\\b.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = ReadWholeFile(c.output);
        const std::vector<std::string> listed = ListDirectory(out);
        ScriptedInteraction user;
        request = CreationRequest();
        request.interaction = &user;
        request.outputFile = c.output.c_str();
        FileIdentity finalOutput;
        if (!c.finalOutput.empty()) {
            ASSERT_TRUE(GetFileIdentity(c.finalOutput.c_str(), &finalOutput));
            request.finalOutput = &finalOutput;
        }
        EXPECT_EQ(Result::failed, CreateArchive(request, (in + c.input).c_str()));
        EXPECT_EQ(std::vector<std::string>{c.warning}, user.Texts("warning"));
        EXPECT_TRUE(user.Texts("question").empty()) << "refused before the question";
        EXPECT_EQ(before, ReadWholeFile(c.output));
        EXPECT_EQ(listed, ListDirectory(out));
    }
}

// What the scan refuses comes before the question about the older output;
// a read that fails later ends the writing. Either way the older output stays.
TEST_F(CreationTest, WhatCannotBeArchivedWholeLeavesTheOlderOutput) {
    Put("one\\a.txt", Compressible(3000));
    Put("two\\a.txt", Compressible(3000));
    Put("big.txt", Compressible(300000));
    ASSERT_TRUE(WriteWholeFile(out + "ab.kq5", "the older archive"));
    struct Case {
        const char* what;
        std::vector<CreationInput> inputs;
        std::string warning;
        bool removedWhileWriting;  // "big.txt" goes once the writing has begun
    } cases[] = {
        {"a missing input",
         {{in + "one", "ab\\one"}, {in + "gone", "ab\\gone"}},
         FormatText(JapaneseFormat(MessageId::InputStatFailed), (in + "gone").c_str()),
         false},
        {"two of one name",
         {{in + "one\\", "ab"}, {in + "two\\", "ab"}},
         FormatText(JapaneseFormat(MessageId::SameArchiveName), (in + "one\\a.txt").c_str(),
                    (in + "two\\a.txt").c_str(), "ab\\a.txt"),
         false},
        {"an input that cannot be read",
         {{in + "one", "ab\\one"}, {in + "big.txt", "ab\\big.txt"}},
         FormatText(JapaneseFormat(MessageId::EntryOpenFailed), (in + "big.txt").c_str(), ""),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedInteraction user;
        // After the scan and the question, before the file is opened.
        user.onStatus = [&](const std::string& line) {
            if (c.removedWhileWriting && StartsWith(line, "InDir:")) {
                FileRemove((in + "big.txt").c_str());
            }
        };
        request = CreationRequest();
        request.interaction = &user;
        request.outputDir = out.c_str();
        EXPECT_EQ(Result::failed, CreateArchive(request, (in + "ab").c_str(), c.inputs));
        EXPECT_EQ(std::vector<std::string>{c.warning}, user.Texts("warning"));
        EXPECT_EQ(c.removedWhileWriting ? 1u : 0u, user.Texts("question").size());
        EXPECT_EQ("the older archive", ReadWholeFile(out + "ab.kq5"));
        EXPECT_EQ(std::vector<std::string>{"ab.kq5"}, ListDirectory(out)) << "no temporary file";
    }
}

#ifndef _WIN32
// A full disk: the stand-in's WriteFile runs out of room (natively only).
TEST_F(CreationTest, AShortWriteIsReportedAndLeavesNoFile) {
    Put("a.txt", Compressible(50000));
    ASSERT_TRUE(WriteWholeFile(out + "a.kq5", "the older archive"));
    for (int64_t room : {0, 10, 21, 300}) {
        SCOPED_TRACE(room);
        ScriptedInteraction user;
        win32::writeFileBudget = room;
        Result result = Create("a.txt", user);
        win32::writeFileBudget = -1;
        EXPECT_EQ(Result::failed, result);
        EXPECT_EQ(std::vector<std::string>{FormatText(JapaneseFormat(MessageId::OutputWriteFailed),
                                                      (out + "a.kq5").c_str())},
                  user.Texts("warning"));
        EXPECT_EQ("the older archive", ReadWholeFile(out + "a.kq5"));
        EXPECT_EQ(std::vector<std::string>{"a.kq5"}, ListDirectory(out));
    }
}

// Sizes the format cannot hold, in sparse files (natively only).
TEST_F(CreationTest, TotalsOfTwoGigabytesAreRefusedBeforeAnythingIsWritten) {
    auto sparse = [&](const std::string& name, int64_t size) {
        FILE* file = FileOpen((in + name).c_str(), "wb");
        ASSERT_NE(nullptr, file);
        ASSERT_EQ(0, fseeko(file, size - 1, SEEK_SET));
        ASSERT_EQ('x', std::fputc('x', file));
        ASSERT_EQ(0, std::fclose(file));
    };
    sparse("huge.bin", INT64_C(0x80000000));
    ASSERT_TRUE(CreateDirectoryA((in + "halves").c_str(), nullptr));
    sparse("halves\\1", INT64_C(0x40000000));
    sparse("halves\\2", INT64_C(0x40000000));
    struct Case {
        const char* input;
        int64_t total;
    } cases[] = {
        {"huge.bin", INT64_C(0x80000000) + 8 + 9},
        {"halves", INT64_C(0x80000000) + 16 + 2 * 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        ScriptedInteraction user;
        EXPECT_EQ(Result::failed, Create(c.input, user));
        EXPECT_EQ(std::vector<std::string>{FormatText(JapaneseFormat(MessageId::InputTooLarge),
                                                      (in + c.input).c_str(),
                                                      Thousands(c.total).c_str())},
                  user.Texts("warning"));
        EXPECT_TRUE(ListDirectory(out).empty());
    }
}
#endif

}  // namespace
