// Creation on Linux of what the directory block cannot say: modes, symbolic
// links, times beyond its field and the directories, carried as extras in
// the check record; and an ordinary tree, whose archive stays as it was.
#ifndef _WIN32
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "archive/create/creation.h"
#include "archive/format/archive_format.h"
#include "archive/format/check_record.h"
#include "archive/format/entry_extras.h"
#include "archive/read/archive_reader.h"
#include "archive/read/extraction.h"
#include "scripted_interaction.h"
#include "test_files.h"
#include "ui/japanese_texts.h"
#include "win32/host_names.h"

namespace {

constexpr int64_t kFileTime = 1500000000;
constexpr int64_t kIn2100 = INT64_C(4107542400);  // beyond the field's 2038
constexpr int64_t kIn1960 = INT64_C(-315619200);  // before 1970, the field holds it

std::string Host(const std::string& path) {
    std::string host;
    EXPECT_TRUE(win32::ToHostPath(path.c_str(), host));
    return host;
}

// What an archive says beyond its directory block.
struct Written {
    uint8_t flags = 0;
    int32_t fileCount = 0;
    std::vector<std::string> names;
    TreeExtras extras;
};

// The header's flags, the names and the extras of the archive's record, read
// from its bytes (no password): the extension stands before the fixed record.
bool ReadWritten(const std::string& path, Written& written) {
    std::string file;
    if (!ReadWholeFile(path, file) || file.size() < kHeaderSize + kCheckRecordTail) return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
    const ArchiveHeader header = DecodeHeader(bytes);
    written.flags = header.flags;
    written.fileCount = header.fileCount;
    ScriptedInteraction quiet;
    ArchiveReader reader(quiet);
    if (reader.Open(path.c_str()) != Result::done) return false;
    const ArchiveDirectory& directory = *reader.Directory();
    for (int32_t i = 0; i < directory.fileCount; ++i)
        written.names.push_back(directory.names[static_cast<uint32_t>(i)]);
    if (!(header.flags & kFlagCheckExtension)) return true;
    const int64_t record = CheckRecordLength(bytes + file.size() - kCheckRecordTail);
    if (record <= 0 || static_cast<size_t>(record) + kCheckRecordTail > file.size()) return false;
    const size_t extensionEnd = file.size() - static_cast<size_t>(record);
    const int64_t extension = CheckExtensionLength(bytes + extensionEnd - kCheckRecordTail);
    if (extension <= 0 || static_cast<size_t>(extension) > extensionEnd) return false;
    CheckRecord check;
    return DecodeCheckExtension(bytes + extensionEnd - extension, static_cast<size_t>(extension),
                                check) &&
           DecodeTreeExtras(check.otherFields, header.fileCount, written.extras);
}

class CreationKindsTest : public ::testing::Test {
  protected:
    // A file of the tree (Windows path below in\) with its mode and time.
    void File(const std::string& name, const std::string& bytes, mode_t mode,
              int64_t time = kFileTime) {
        ASSERT_TRUE(WriteWholeFile(in + name, bytes));
        ASSERT_EQ(0, chmod(Host(in + name).c_str(), mode));
        ASSERT_EQ(0, SetModificationTime((in + name).c_str(), time, time));
    }
    void Directory(const std::string& name, mode_t mode) {
        ASSERT_EQ(0, mkdir(Host(in + name).c_str(), mode));
        ASSERT_EQ(0, chmod(Host(in + name).c_str(), mode));  // whatever the umask
    }
    void Link(const std::string& name, const std::string& target) {
        ASSERT_EQ(0, symlink(target.c_str(), Host(in + name).c_str()));
        const struct timespec times[2] = {{kFileTime, 0}, {kFileTime, 0}};
        ASSERT_EQ(0, utimensat(AT_FDCWD, Host(in + name).c_str(), times, AT_SYMLINK_NOFOLLOW));
    }
    // Directory times last: what is made inside changes them.
    void Date(const std::string& name, int64_t time) {
        ASSERT_EQ(0, SetModificationTime((in + name).c_str(), time, time));
    }

    // The tree of every kind: "kinds" holds an executable, a 0600 file, a
    // setuid one, a plain one, three links, a file of 2100 and one of 1960,
    // an empty directory, one of 0700 and an ordinary one.
    void MakeKindsTree() {
        Directory("kinds", 0755);
        File("kinds\\run.sh", "#!/bin/sh\necho run\n", 0755);
        File("kinds\\secret.txt", "secret", 0600);
        File("kinds\\setuid", "set", 04755);
        File("kinds\\plain.txt", "plain", 0644);
        File("kinds\\future.txt", "late", 0644, kIn2100);
        File("kinds\\old.txt", "early", 0644, kIn1960);
        Directory("kinds\\sub", 0755);
        File("kinds\\sub\\f.txt", "in sub", 0644);
        Directory("kinds\\private", 0700);
        File("kinds\\private\\inner.txt", "inner", 0644);
        Directory("kinds\\empty", 0755);
        Link("kinds\\to-file", "plain.txt");
        Link("kinds\\to-dir", "sub");
        Link("kinds\\dangling", "../nowhere");
        Date("kinds\\sub", 1400000001);
        Date("kinds\\private", 1400000002);
        Date("kinds\\empty", 1400000003);
        Date("kinds", 1400000004);
    }

    // The archive of in\input as the Linux tool makes it (-n: checkRecord
    // false; -h: followLinks true), or as the library does without extras.
    Result Create(const std::string& input, bool extras, bool followLinks = false,
                  bool checkRecord = true, int level = 0) {
        request = CreationRequest();
        request.level = level;
        request.interaction = &user;
        request.outputDir = out.c_str();
        request.checkRecord = checkRecord;
        request.keepTimesInRange = true;
        request.keepTreeExtras = extras;
        request.followLinks = followLinks;
        request.askWhenLarger = false;  // small files: larger archives
        user.calls.clear();
        return CreateArchive(request, (in + input).c_str());
    }

    // The extras of each entry by name.
    static std::map<std::string, EntryExtras> ByName(const Written& written) {
        std::map<std::string, EntryExtras> byName;
        for (size_t i = 0; i < written.names.size(); ++i) {
            byName[written.names[i]] =
                written.extras.entries.empty() ? EntryExtras{} : written.extras.entries[i];
        }
        return byName;
    }

    void SetUp() override {
        ASSERT_TRUE(CreateDirectoryA(in.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA(out.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA(x.c_str(), nullptr));
    }

    TempDirectory temp;
    const std::string in = temp / "in\\";
    const std::string out = temp / "out\\";
    const std::string x = temp / "x\\";
    CreationRequest request;
    ScriptedInteraction user;
};

TEST_F(CreationKindsTest, EachKindModeAndTimeGoesIntoTheRecordAndLinksAreSmallFiles) {
    MakeKindsTree();
    struct stat setuid;
    ASSERT_EQ(0, stat(Host(in + "kinds\\setuid").c_str(), &setuid));
    const bool hasSetuid = (setuid.st_mode & S_ISUID) != 0;  // a nosuid mount drops it

    struct Case {
        const char* name;
        EntryExtras extras;
        const char* data;  // what a reader of the directory alone extracts
    };
    std::vector<Case> cases = {
        {"kinds\\run.sh", {.mode = 0755}, "#!/bin/sh\necho run\n"},
        {"kinds\\secret.txt", {.mode = 0600}, "secret"},
        {"kinds\\plain.txt", {}, "plain"},
        {"kinds\\future.txt", {.modified = kIn2100}, "late"},
        {"kinds\\old.txt", {}, "early"},
        {"kinds\\sub\\f.txt", {}, "in sub"},
        {"kinds\\private\\inner.txt", {}, "inner"},
        {"kinds\\to-file", {.linkTarget = "plain.txt"}, "plain.txt"},
        {"kinds\\to-dir", {.linkTarget = "sub"}, "sub"},
        {"kinds\\dangling", {.linkTarget = "../nowhere"}, "../nowhere"},
    };
    if (hasSetuid) cases.push_back({"kinds\\setuid", {.mode = 04755}, "set"});
    const std::vector<TreeDirectory> directories = {
        {"kinds", 0755, 1400000004},
        {"kinds/empty", 0755, 1400000003},
        {"kinds/private", 0700, 1400000002},
        {"kinds/sub", 0755, 1400000001},
    };
    // Level 2 reorders the entries: each keeps its own extras.
    for (int level : {0, 2}) {
        SCOPED_TRACE(level);
        const std::string into = x + std::to_string(level) + "\\";
        ASSERT_TRUE(CreateDirectoryA(into.c_str(), nullptr));
        ASSERT_EQ(Result::done, Create("kinds", true, false, true, level));
        Written written;
        ASSERT_TRUE(ReadWritten(request.outputPath, written));
        EXPECT_TRUE(written.flags & kFlagCheckRecord);
        EXPECT_TRUE(written.flags & kFlagCheckExtension);

        const std::map<std::string, EntryExtras> byName = ByName(written);
        EXPECT_EQ(cases.size() + (hasSetuid ? 0 : 1), byName.size()) << "no entry below to-dir";

        // A reader that follows only the directory gets each link as a small
        // file holding its target; ours makes the link.
        const std::string linked = x + std::to_string(level) + "-linked\\";
        ASSERT_TRUE(CreateDirectoryA(linked.c_str(), nullptr));
        ScriptedInteraction reader;
        ArchiveReader plain(reader);
        plain.VerifyCheckRecord(false);
        ASSERT_EQ(Result::done, OpenAndExtract(plain, request.outputPath.c_str(), into.c_str()));
        ArchiveReader ours(reader);
        ASSERT_EQ(Result::done, OpenAndExtract(ours, request.outputPath.c_str(), linked.c_str()));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            ASSERT_EQ(1u, byName.count(c.name));
            EXPECT_EQ(c.extras, byName.at(c.name));
            EXPECT_EQ(c.data, ReadWholeFile(into + c.name));
            std::string target;
            EXPECT_EQ(c.extras.linkTarget.has_value(),
                      ReadLinkTarget((linked + c.name).c_str(), target));
            if (c.extras.linkTarget) {
                EXPECT_EQ(*c.extras.linkTarget, target);
            }
        }
        std::vector<TreeDirectory> got = written.extras.directories;
        std::sort(got.begin(), got.end(),
                  [](const auto& a, const auto& b) { return a.path < b.path; });
        EXPECT_EQ(directories, got);
        for (const std::string& info : user.Texts("info")) {
            EXPECT_FALSE(
                StartsWith(info, TextBeforeFields(JapaneseFormat(MessageId::TimeOutOfRange))))
                << "the record keeps the time whole: " << info;
        }
    }
}

TEST_F(CreationKindsTest, WhatNeedsNoExtrasIsWrittenAsWithout) {
    Directory("plain", 0755);
    File("plain\\a.txt", "alpha", 0644);
    Directory("plain\\sub", 0755);
    File("plain\\sub\\b.txt", "beta", 0644, kIn1960);
    Directory("lonely", 0755);
    Directory("lonely\\nothing", 0755);
    Date("lonely\\nothing", 1400000005);
    Date("lonely", 1400000006);
    MakeKindsTree();
    ASSERT_EQ(0, unlink(Host(in + "kinds\\dangling").c_str()));  // -n follows every link

    struct Case {
        const char* what;
        const char* input;
        bool checkRecord;
        bool same;  // as the archive without extras
        std::vector<TreeDirectory> directories;
    } cases[] = {
        {"files 0644, directories 0755, times the field holds", "plain", true, true, {}},
        {"-n: links followed, no modes", "kinds", false, true, {}},
        {"an empty directory, and no file at all",
         "lonely",
         true,
         false,
         {{"lonely", 0755, 1400000006}, {"lonely/nothing", 0755, 1400000005}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Result::done, Create(c.input, false, true, c.checkRecord));
        const std::string without = ReadWholeFile(request.outputPath);
        ASSERT_FALSE(without.empty());
        ASSERT_EQ(Result::done, Create(c.input, true, false, c.checkRecord));
        const std::string with = ReadWholeFile(request.outputPath);
        EXPECT_EQ(c.same, with == without);
        Written written;
        ASSERT_TRUE(ReadWritten(request.outputPath, written));
        // The extension comes with the segment index, or for the extras
        // alone (no file, so no index, in the empty tree).
        const bool indexed = c.checkRecord && written.fileCount > 0;
        EXPECT_EQ(indexed || !c.same, (written.flags & kFlagCheckExtension) != 0);
        EXPECT_TRUE(written.extras.entries.empty());
        EXPECT_EQ(c.directories, written.extras.directories);
    }
}

TEST_F(CreationKindsTest, FollowingLinksStoresWhatTheyNameAndAnInputLinkIsAlwaysFollowed) {
    MakeKindsTree();
    // -h: to-file is the file, to-dir the directory; a dangling one is refused.
    ASSERT_EQ(Result::failed, Create("kinds", true, true));
    const std::vector<std::string> warnings = user.Texts("warning");
    ASSERT_EQ(1u, warnings.size());
    EXPECT_TRUE(
        StartsWith(warnings[0], TextBeforeFields(JapaneseFormat(MessageId::InputStatFailed))));
    EXPECT_NE(std::string::npos, warnings[0].find("kinds\\dangling")) << warnings[0];
    ASSERT_EQ(0, unlink(Host(in + "kinds\\dangling").c_str()));
    ASSERT_EQ(Result::done, Create("kinds", true, true));
    Written written;
    ASSERT_TRUE(ReadWritten(request.outputPath, written));
    const std::map<std::string, EntryExtras> byName = ByName(written);
    EXPECT_EQ(1u, byName.count("kinds\\to-dir\\f.txt"));
    for (const auto& [name, extras] : byName) EXPECT_FALSE(extras.linkTarget) << name;
    ScriptedInteraction reader;
    ArchiveReader opened(reader);
    ASSERT_EQ(Result::done, OpenAndExtract(opened, request.outputPath.c_str(), x.c_str()));
    EXPECT_EQ("plain", ReadWholeFile(x + "kinds\\to-file"));
    EXPECT_EQ("in sub", ReadWholeFile(x + "kinds\\to-dir\\f.txt"));

    // An input that is a link: followed, its directory named by the link.
    Link("linked", "kinds/sub");
    File("kinds\\sub\\tool", "x", 0700);
    ASSERT_EQ(Result::done, Create("linked", true));
    Written viaLink;
    ASSERT_TRUE(ReadWritten(request.outputPath, viaLink));
    EXPECT_EQ((std::vector<std::string>{"linked\\f.txt", "linked\\tool"}), viaLink.names);
    ASSERT_EQ(2u, viaLink.extras.entries.size());
    EXPECT_EQ(EntryExtras{.mode = 0700}, viaLink.extras.entries[1]);
    ASSERT_EQ(1u, viaLink.extras.directories.size());
    EXPECT_EQ("linked", viaLink.extras.directories[0].path);
}

}  // namespace
#endif
