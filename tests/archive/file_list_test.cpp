// Gathering the files of the creation's inputs: names below each input's
// archive name, depth first, files only, hidden ones included, never
// looping; and every name or kind of entry that cannot be archived whole
// refused by the name the user sees.
#include "archive/create/file_list.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "scripted_interaction.h"
#include "test_files.h"
#include "ui/japanese_texts.h"
#include "util/number_format.h"
#include "wide_files.h"
#ifndef _WIN32
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "win32/host_names.h"
#endif

namespace {

class FileListTest : public ::testing::Test {
  protected:
    void Make(const std::vector<std::string>& files, const std::vector<std::string>& directories) {
        for (const std::string& d : directories)
            ASSERT_TRUE(CreateDirectoryA((temp / d).c_str(), nullptr));
        for (const std::string& f : files) ASSERT_TRUE(WriteWholeFile(temp / f, f));
    }
    // Natively the stand-in delivers entries sorted; Wine in the host's
    // order, so there the order is not compared.
    static std::vector<std::string> InOrder(std::vector<std::string> names) {
#ifdef _WIN32
        std::sort(names.begin(), names.end());
#endif
        return names;
    }
    static std::vector<std::string> Names(const FileList& list) {
        std::vector<std::string> names;
        for (const FileList::Entry& entry : list.entries) names.push_back(entry.name);
        return names;
    }
    // Gathers one input of the test's directory under its own name.
    Result Gather(FileList& list, const std::string& input) {
        return list.Gather(temp / input, input);
    }
#ifndef _WIN32
    std::string Host(const std::string& name) {
        std::string host;
        EXPECT_TRUE(win32::ToHostPath((temp / name).c_str(), host));
        return host;
    }
#endif
    TempDirectory temp;
    WideNamedFiles wide;  // goes before the directory
    ScriptedInteraction user;
};

TEST_F(FileListTest, AFileIsItsOwnOnlyName) {
    Make({"docs.txt"}, {});
    FileList list(user);
    ASSERT_EQ(Result::done, Gather(list, "docs.txt"));
    ASSERT_EQ(1u, list.entries.size());
    EXPECT_EQ("docs.txt", list.entries[0].name);
    EXPECT_EQ(temp / "docs.txt", list.entries[0].path);
}

TEST_F(FileListTest, ATreeGivesItsFilesDepthFirstWithoutEmptyDirectories) {
    Make({"docs\\a.txt", "docs\\.hidden", "docs\\sub\\b.txt", "docs\\sub\\deep\\c.txt",
          "docs\\z.txt"},
         {"docs", "docs\\sub", "docs\\sub\\deep", "docs\\empty"});
    FileList list(user);
    ASSERT_EQ(Result::done, Gather(list, "docs"));
    EXPECT_EQ(InOrder({"docs\\.hidden", "docs\\a.txt", "docs\\sub\\b.txt", "docs\\sub\\deep\\c.txt",
                       "docs\\z.txt"}),
              InOrder(Names(list)));
    for (const FileList::Entry& entry : list.entries) EXPECT_EQ(temp / entry.name, entry.path);
    EXPECT_TRUE(user.calls.empty());
}

TEST_F(FileListTest, ManyFilesAndAnEmptyDirectory) {
    std::vector<std::string> files, expected;
    for (int i = 0; i < 70; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "many\\f%03d", i);
        files.push_back(name);
    }
    Make(files, {"many", "none"});
    FileList list(user);
    ASSERT_EQ(Result::done, Gather(list, "many"));
    EXPECT_EQ(InOrder(files), InOrder(Names(list)));
    FileList empty(user);
    ASSERT_EQ(Result::done, Gather(empty, "none"));
    EXPECT_TRUE(empty.entries.empty());
}

// A file whose full name is MAX_PATH bytes or more. Windows makes it only
// through the long form of the name ("\\?\" and the wide call).
bool MakeLongFile(const std::string& path) {
#ifdef _WIN32
    std::wstring wide = L"\\\\?\\" + std::wstring(path.begin(), path.end());
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    return file != INVALID_HANDLE_VALUE && CloseHandle(file);
#else
    return WriteWholeFile(path, "x");
#endif
}

void RemoveLongFile(const std::string& path) {
#ifdef _WIN32
    std::wstring wide = L"\\\\?\\" + std::wstring(path.begin(), path.end());
    DeleteFileW(wide.c_str());
#else
    DeleteFileA(path.c_str());
#endif
}

TEST_F(FileListTest, ANameThatDoesNotFitIsRefusedNeverCut) {
    // Each directory fits; the file below them does not: beyond MAX_PATH on
    // Windows; on Linux, which takes longer paths, beyond the name buffers.
#ifdef _WIN32
    const size_t limit = MAX_PATH;
#else
    const size_t limit = 1024;
#endif
    const std::string level(100, 'd');
    std::string directory = "long";
    Make({}, {directory});
    while ((temp / directory).size() + 1 + 150 < limit) {
        directory += "\\" + level;
        Make({}, {directory});
    }
    const std::string file = directory + "\\" + std::string(150, 'f');
    const std::string full = temp / file;
    ASSERT_GE(full.size(), limit);
    ASSERT_TRUE(MakeLongFile(full));
    FileList list(user);
    EXPECT_EQ(Result::failed, Gather(list, "long"));
    EXPECT_EQ(
        std::vector<std::string>{FormatText(JapaneseFormat(MessageId::NameTooLong), full.c_str())},
        user.Texts("warning"));
    RemoveLongFile(full);
}

TEST_F(FileListTest, NamesWithAFaithfulFormAreKeptExactly) {
    // "～" is the code page's own, "表" ends in the byte 0x5C, "髙" and "﨑"
    // have lead bytes the format reads as single bytes, harmlessly.
    ASSERT_TRUE(CreateDirectoryA((temp / "kept").c_str(), nullptr));
    for (const std::u16string name : {u"\uFF5E.txt", u"\u8868.txt", u"\u9AD9\uFA11.txt"}) {
        ASSERT_TRUE(wide.File(temp / "kept\\", name, "bytes"));
    }
    FileList list(user);
    ASSERT_EQ(Result::done, Gather(list, "kept"));
    EXPECT_EQ(InOrder({"kept\\\x81\x60.txt", "kept\\\x95\x5c.txt", "kept\\\xfb\xfc\xfa\xb1.txt"}),
              InOrder(Names(list)));
    EXPECT_TRUE(user.calls.empty());
}

TEST_F(FileListTest, NamesWithoutAFaithfulFormAreRefusedByTheNameTheUserSees) {
    struct Case {
        std::u16string directory;  // made first, when not empty
        std::u16string file;
        std::string shown;  // what the warning names below the input
    } cases[] = {
        {u"", u"na\u00EFve-\u00FC.txt", "na<U+00EF>ve-<U+00FC>.txt"},
        {u"", u"\U0001F600.txt", "<U+1F600>.txt"},
        {u"dir-\u00FC", u"dir-\u00FC/inner.txt", "dir-<U+00FC>"},
        // One code for two characters: "〜" and "¥" convert to the codes of
        // "～" and "\", which come back as those.
        {u"", u"\u301C.txt", "<U+301C>.txt"},
        {u"", u"x\u00A5y.txt", "x<U+00A5>y.txt"},
        // The format's rule would take the trail byte 0x5C of "纊" for a
        // separator, and the trail byte 0x9A of "埇" for a lead byte.
        {u"", u"\u7E8A.txt", "<U+7E8A>.txt"},
        {u"", u"a\u57C7", "a<U+57C7>"},
#ifndef _WIN32
        // Linux names that Windows cannot have: a "\" and bytes that are
        // not UTF-8.
        {u"", u"x\\y.txt", "x<U+005C>y.txt"},
        {u"", u"bad\xDCFF", "bad<U+DCFF>"},
#endif
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        std::string input = "t";
        input += std::to_string(n++);
        Make({input + "\\plain.txt"}, {input});
        if (!c.directory.empty()) {
            ASSERT_TRUE(wide.Directory(temp / input + "\\", c.directory));
        }
        ASSERT_TRUE(wide.File(temp / input + "\\", c.file, "bytes"));
        ScriptedInteraction warned;
        FileList list(warned);
        EXPECT_EQ(Result::failed, Gather(list, input));
        EXPECT_EQ(std::vector<std::string>{FormatText(JapaneseFormat(MessageId::NameWithoutForm),
                                                      (temp / input + "\\" + c.shown).c_str())},
                  warned.Texts("warning"));
    }
}

#ifndef _WIN32
// What Linux has besides files and directories (natively only). None of it
// is opened: the FIFO has a writer of the test's own, so that a wrong open
// would not block.
TEST_F(FileListTest, WhatIsNeitherAFileNorADirectoryIsRefusedUnopened) {
    Make({"target.txt"}, {});
    int fifoWriter = -1;
    struct Case {
        const char* name;
        const char* refusal;
        std::function<bool(const std::string& host)> make;
    } cases[] = {
        {"fifo", JapaneseFormat(MessageId::NotARegularFile),
         [&](const std::string& host) {
             if (mkfifo(host.c_str(), 0600) != 0) return false;
             fifoWriter = open(host.c_str(), O_RDWR | O_NONBLOCK);
             return fifoWriter >= 0;
         }},
        {"socket", JapaneseFormat(MessageId::NotARegularFile),
         [](const std::string& host) {
             sockaddr_un address = {};
             address.sun_family = AF_UNIX;
             if (host.size() >= sizeof address.sun_path) return false;
             std::copy(host.begin(), host.end(), address.sun_path);
             int s = socket(AF_UNIX, SOCK_STREAM, 0);
             bool bound =
                 s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
             if (s >= 0) close(s);
             return bound;
         }},
        {"device", JapaneseFormat(MessageId::NotARegularFile),
         [](const std::string& host) { return symlink("/dev/null", host.c_str()) == 0; }},
        {"dangling", JapaneseFormat(MessageId::InputStatFailed),
         [](const std::string& host) { return symlink("nothing-here", host.c_str()) == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tree = std::string("tree-") + c.name;
        Make({tree + "\\plain.txt"}, {tree});
        ASSERT_TRUE(c.make(Host(tree + "\\" + c.name)));
        ASSERT_TRUE(c.make(Host(c.name)));
        // Below a directory, and as the input itself.
        for (const std::string& input : {tree, std::string(c.name)}) {
            ScriptedInteraction warned;
            FileList list(warned);
            EXPECT_EQ(Result::failed, Gather(list, input));
            const std::string named = input == tree ? temp / tree + "\\" + c.name : temp / c.name;
            EXPECT_EQ(std::vector<std::string>{FormatText(c.refusal, named.c_str())},
                      warned.Texts("warning"));
        }
    }
    if (fifoWriter >= 0) close(fifoWriter);

    // A link to a file is followed.
    Make({}, {"linked"});
    ASSERT_EQ(0, symlink("../target.txt", Host("linked\\to-file").c_str()));
    FileList list(user);
    ASSERT_EQ(Result::done, Gather(list, "linked"));
    EXPECT_EQ(std::vector<std::string>{"linked\\to-file"}, Names(list));
}

// A link back to an ancestor is not descended (natively: symlink(2)), in a
// single input as in one of several.
TEST_F(FileListTest, ALinkBackUpThePathIsNotFollowed) {
    Make({"loop\\a.txt", "loop\\sub\\b.txt", "other.txt"}, {"loop", "loop\\sub"});
    ASSERT_EQ(0, symlink("..", Host("loop\\sub\\back").c_str()));
    ASSERT_EQ(0, symlink(".", Host("loop\\self").c_str()));
    FileList one(user);
    ASSERT_EQ(Result::done, Gather(one, "loop"));
    EXPECT_EQ((std::vector<std::string>{"loop\\a.txt", "loop\\sub\\b.txt"}), Names(one));

    FileList several(user);
    ASSERT_EQ(Result::done, several.Gather(temp / "other.txt", "ab\\other.txt"));
    ASSERT_EQ(Result::done, several.Gather(temp / "loop", "ab\\loop"));
    EXPECT_EQ(
        (std::vector<std::string>{"ab\\other.txt", "ab\\loop\\a.txt", "ab\\loop\\sub\\b.txt"}),
        Names(several));
    EXPECT_TRUE(user.calls.empty());
}

TEST_F(FileListTest, ADirectoryThatCannotBeListedIsRefused) {
    Make({"closed\\inner.txt"}, {"closed"});
    ASSERT_EQ(0, chmod(Host("closed").c_str(), 0));
    // Reading is refused to anyone but the superuser.
    const bool listable = access(Host("closed").c_str(), R_OK) == 0;
    FileList list(user);
    EXPECT_EQ(listable ? Result::done : Result::failed, Gather(list, "closed"));
    if (!listable) {
        EXPECT_EQ(std::vector<std::string>{FormatText(
                      JapaneseFormat(MessageId::DirectoryListFailed), (temp / "closed").c_str())},
                  user.Texts("warning"));
    }
    chmod(Host("closed").c_str(), 0700);
}
#endif

TEST_F(FileListTest, SeveralInputsStandBelowOneNameInTheOrderOfOneListing) {
    Make({"alpha\\.hidden", "alpha\\.git\\config", "alpha\\sub\\x.txt", "alpha\\z.txt",
          "beta\\m.txt", "beta\\nested\\n.txt", "c.txt"},
         {"alpha", "alpha\\.git", "alpha\\sub", "beta", "beta\\nested"});
    FileList list(user);
    // In command order; "beta\" gives its contents.
    ASSERT_EQ(Result::done, list.Gather(temp / "c.txt", "ab\\c.txt"));
    ASSERT_EQ(Result::done, list.Gather(temp / "beta\\", "ab"));
    ASSERT_EQ(Result::done, list.Gather(temp / "alpha", "ab\\alpha"));
    ASSERT_EQ(Result::done, list.CheckNamesAreDistinct());
    list.SortAsOneTree();
    const std::vector<std::string> names = {
        "ab\\alpha\\.git\\config", "ab\\alpha\\.hidden", "ab\\alpha\\sub\\x.txt",
        "ab\\alpha\\z.txt",        "ab\\c.txt",          "ab\\m.txt",
        "ab\\nested\\n.txt"};
    const std::vector<std::string> paths = {
        temp / "alpha\\.git\\config", temp / "alpha\\.hidden", temp / "alpha\\sub\\x.txt",
        temp / "alpha\\z.txt",        temp / "c.txt",          temp / "beta\\m.txt",
        temp / "beta\\nested\\n.txt"};
    EXPECT_EQ(names, Names(list));
    for (size_t i = 0; i < list.entries.size() && i < paths.size(); ++i) {
        EXPECT_EQ(paths[i], list.entries[i].path);
    }
    EXPECT_TRUE(user.calls.empty());
}

TEST_F(FileListTest, TwoEntriesOfOneNameAreRefused) {
    Make({"f.txt", "other\\f.txt", "one\\x", "two\\x\\y", "two\\f.txt"},
         {"other", "one", "two", "two\\x"});
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> inputs;  // path in temp, name
        std::string first, second, name;
    } cases[] = {
        {"one file twice",
         {{"f.txt", "ab\\f.txt"}, {"f.txt", "ab\\f.txt"}},
         "f.txt",
         "f.txt",
         "ab\\f.txt"},
        {"two files",
         {{"f.txt", "ab\\f.txt"}, {"other\\f.txt", "ab\\f.txt"}},
         "f.txt",
         "other\\f.txt",
         "ab\\f.txt"},
        {"contents meet a file",
         {{"f.txt", "ab\\f.txt"}, {"two\\", "ab"}},
         "f.txt",
         "two\\f.txt",
         "ab\\f.txt"},
        {"a file and a directory",
         {{"one\\x", "ab\\x"}, {"two\\x", "ab\\x"}},
         "one\\x",
         "two\\x",
         "ab\\x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedInteraction warned;
        FileList list(warned);
        for (const auto& input : c.inputs) {
            ASSERT_EQ(Result::done, list.Gather(temp / input.first, input.second));
        }
        EXPECT_EQ(Result::failed, list.CheckNamesAreDistinct());
        EXPECT_EQ(std::vector<std::string>{FormatText(JapaneseFormat(MessageId::SameArchiveName),
                                                      (temp / c.first).c_str(),
                                                      (temp / c.second).c_str(), c.name.c_str())},
                  warned.Texts("warning"));
    }
}

TEST_F(FileListTest, RecordedDirectoriesOfTwoInputsMeetInOneAndNoFileTakesTheirName) {
    Make({"full\\d\\f.txt", "x"}, {"empty", "empty\\d", "full", "full\\d", "bare", "bare\\d"});
    struct Case {
        const char* what;
        std::vector<std::string> inputs;  // each gathered as g\d
        bool empty;
    } cases[] = {
        {"an empty one and one with a file", {"empty\\d", "full\\d"}, false},
        {"two empty ones", {"empty\\d", "bare\\d"}, true},
        {"one alone", {"bare\\d"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileList list(user);
        list.recordDirectories = true;
        for (const std::string& input : c.inputs)
            ASSERT_EQ(Result::done, list.Gather(temp / input, "g\\d"));
        ASSERT_EQ(Result::done, list.CheckNamesAreDistinct());
        ASSERT_EQ(1u, list.directories.size());
        EXPECT_EQ("g\\d", list.directories[0].name);
        EXPECT_EQ(temp / c.inputs[0], list.directories[0].path);
        EXPECT_EQ(c.empty, list.directories[0].empty);
    }
    FileList clash(user);
    clash.recordDirectories = true;
    ASSERT_EQ(Result::done, clash.Gather(temp / "empty\\d", "g\\d"));
    ASSERT_EQ(Result::done, clash.Gather(temp / "x", "g\\d"));
    EXPECT_EQ(Result::failed, clash.CheckNamesAreDistinct());
    EXPECT_EQ(std::vector<std::string>{FormatText(JapaneseFormat(MessageId::SameArchiveName),
                                                  (temp / "x").c_str(), (temp / "empty\\d").c_str(),
                                                  "g\\d")},
              user.Texts("warning"));
}

}  // namespace
