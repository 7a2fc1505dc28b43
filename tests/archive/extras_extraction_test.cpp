// Extraction of what the record's extras add to the directory: modes under
// the umask, symbolic links made as links and never written through, times
// beyond 32 bits, the tree's directories (empty ones too) with their modes
// and times; compare of links. On Windows: a link comes out as a file that
// holds its target, with a notice, and the directories get their times.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include "win32/host_names.h"
#endif

#include "archive/disk/entry_writer.h"
#include "archive/disk/tree_directories.h"
#include "archive/format/entry_extras.h"
#include "archive/read/archive_reader.h"
#include "archive/read/entry_comparer.h"
#include "archive/read/extraction.h"
#include "archive_builder.h"
#include "scripted_interaction.h"
#include "test_files.h"
#include "util/crt_files.h"
#include "util/file_system.h"

namespace {

// Keeps the order of the calls and any repeats, so comparing the result with a whole vector also
// checks how many messages of that kind were given and that no other id slipped in.
std::vector<MessageId> Ids(const ScriptedInteraction& user, const std::string& kind) {
    std::vector<MessageId> ids;
    for (const InteractionCall& call : user.calls) {
        if (call.kind == kind) ids.push_back(call.message.id);
    }
    return ids;
}

// The extras of entries, one each, in entry order.
TreeExtras OfEntries(std::vector<EntryExtras> entries, std::vector<TreeDirectory> dirs = {}) {
    // The list of entries may be shorter than the archive's: several tests pass {} beside real
    // entries, and those are extracted as entries without extras. A longer list is refused on
    // opening.
    return {std::move(entries), std::move(dirs)};
}

// Sets the target alone. The mode and the time stay absent, so a link built here takes its time
// from the entry itself.
EntryExtras Link(const std::string& target) {
    return {.linkTarget = target};
}

EntryExtras Mode(uint16_t mode) {
    return {.mode = mode};
}

// Gives each test a temporary directory with an output directory below it. Archives are written
// beside the output directory, not into it, so a listing of the output counts extracted names
// alone.
class ExtrasExtractionTest : public ::testing::Test {
  protected:
    void SetUp() override {
#ifndef _WIN32
        // Files without a mode come out as the process's umask has them.
        processMask = umask(022);
#endif
        // A failed ASSERT in SetUp keeps the test body from running, so no test works on an output
        // directory that was not made.
        ASSERT_TRUE(CreateDirectoryA((temp / "out").c_str(), nullptr));
    }
    // Runs before the fixture's members are destroyed, so the permissions are back while the
    // temporary directory still exists and before its own destructor runs.
    void TearDown() override {
#ifndef _WIN32
        // The umask belongs to the whole process, so without this the 022 from SetUp would leak
        // into whatever test runs next.
        umask(processMask);
        // Directories given no write permission must let the tree go.
        for (const std::string& locked : locked) chmod(Host(locked).c_str(), 0755);
#endif
    }
    // Builds the archive in memory and writes it under a numbered name: the first call gives
    // test1.kq5, the second test2.kq5, so a test may hold several archives at once. A failed write
    // is recorded with EXPECT because ASSERT cannot be used in a function that returns a value.
    std::string Archive(const std::vector<Entry>& entries, const TreeExtras& extras) {
        BuildOptions options;
        options.checkRecord = true;
        options.extras = &extras;
        const std::string path = temp / ("test" + std::to_string(++archives) + ".kq5");
        EXPECT_TRUE(WriteWholeFile(path, BuildArchive(entries, options)));
        return path;
    }
    // Extracts below into (a Windows path ending with "\"), all or the
    // selected entries, under modes, through a window of that many bytes
    // (0: the reader's own).
    Result Extract(const std::vector<Entry>& entries, const TreeExtras& extras,
                   ScriptedInteraction& user, const std::string& into, const ModeRules& modes = {},
                   const std::vector<bool>* selected = nullptr, uint32_t window = 0) {
        // Selection and window are set before Open. A failed Open returns the same Result::failed
        // as a failed extraction, so tests that expect a failure also check the warning's id to
        // tell which step refused.
        const std::string path = Archive(entries, extras);
        ArchiveReader reader(user);
        reader.Select(selected);
        if (window != 0) reader.LimitWindow(window);
        if (reader.Open(path.c_str()) != Result::done) return Result::failed;
        bool compared = false;
        return ExtractArchive(reader, user, into, path.c_str(), compared, modes);
    }
    // The names a compare of the archive at path with out finds differing.
    std::vector<std::string> Differing(ScriptedInteraction& user, const std::string& path) {
        // The archive must be open before the comparer is made, since its constructor takes the
        // file count and data size from the reader. With asking turned off the run goes through
        // all entries and the names are gathered in differing.
        ArchiveReader reader(user);
        EXPECT_EQ(Result::done, reader.Open(path.c_str()));
        EntryComparer comparer(user, out, reader.FileCount(), reader.DataSize());
        comparer.askOnDifference = false;
        EXPECT_EQ(Result::done, reader.DecodeEntries(path.c_str(), comparer));
        return comparer.differing;
    }
    // A directory of its own below the temporary one, ending with "\".
    std::string Fresh(const std::string& name) {
        // The name must be new within the test, as CreateDirectoryA fails on one that exists;
        // loops therefore add a number. The directory lies beside "out", which lets a link such as
        // "../outside" lead from one fresh directory to another.
        const std::string path = temp / name;
        EXPECT_TRUE(CreateDirectoryA(path.c_str(), nullptr));
        return path + "\\";
    }
#ifndef _WIN32
    // The code under test takes Windows paths with "\", while lstat, chmod, symlink and rename
    // need the host's form. Each path passed to a POSIX call here goes through this first.
    static std::string Host(const std::string& path) {
        std::string host;
        EXPECT_TRUE(win32::ToHostPath(path.c_str(), host)) << path;
        return host;
    }
    // Uses lstat, not stat, so a link shows its own type and time instead of those of its target,
    // and a dangling link can be examined too. On failure the zeroed struct is returned and the
    // test is marked failed.
    static struct stat Lstat(const std::string& path) {
        struct stat info = {};
        EXPECT_EQ(0, lstat(Host(path).c_str(), &info)) << path;
        return info;
    }
    static std::string Target(const std::string& path) {
        std::string target;
        EXPECT_TRUE(ReadLinkTarget(path.c_str(), target)) << path;
        return target;
    }
    mode_t processMask = 0;
    // Filled before the extraction that takes the permissions away, so TearDown can unlock them
    // even when an ASSERT ends the test early.
    std::vector<std::string> locked;
#endif

    TempDirectory temp;
    // Initialised from temp, and members are initialised in the order they are declared, so it has
    // to stay below temp.
    const std::string out = temp / "out\\";
    int archives = 0;
};

// The three cases break different rules. With one entry, a second mode has no file to belong to.
// In "d/../.." the first ".." undoes "d" and the second climbs above the output. An empty target
// names nothing. Each must stop Open with exactly one warning.
TEST_F(ExtrasExtractionTest, DamagedExtrasRefuseTheArchiveAsADamagedRecord) {
    const std::vector<Entry> entries = {{"a.txt", "a"}};
    const struct {
        const char* what;
        TreeExtras extras;
    } cases[] = {
        {"an entry past the file count", OfEntries({Mode(0644), Mode(0600)})},
        {"a directory leading out", OfEntries({}, {{.path = "d/../.."}})},
        {"a link to nothing", OfEntries({Link("")})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedInteraction user;
        ArchiveReader reader(user);
        EXPECT_EQ(Result::failed, reader.Open(Archive(entries, c.extras).c_str()));
        EXPECT_EQ(std::vector<MessageId>{MessageId::CheckRecordDamaged}, Ids(user, "warning"));
    }
    // Whole extras are read, and an archive without them has none.
    ScriptedInteraction user;
    // One reader opens both archives in turn, so this also checks that the second Open does not
    // leave the first archive's extras behind.
    ArchiveReader reader(user);
    ASSERT_EQ(Result::done, reader.Open(Archive(entries, OfEntries({Mode(0600)})).c_str()));
    ASSERT_NE(nullptr, reader.Extras());
    EXPECT_EQ(std::optional<uint16_t>(0600), reader.Extras()->entries.at(0).mode);
    ASSERT_EQ(Result::done, reader.Open(Archive(entries, TreeExtras()).c_str()));
    EXPECT_EQ(nullptr, reader.Extras());
}

#ifndef _WIN32

// The expected value is the recorded mode without its special bits, less the umask: 01777 becomes
// 0777 and under 022 gives 0755; 0777 under 027 gives 0750; 0666 under 027 gives 0640. With
// keepSetId 04755 stays whole. Without a mode a new file has the usual 0666 less 022, which is
// 0644.
TEST_F(ExtrasExtractionTest, ModesComeBackUnderTheUmaskWithoutSetIdUnlessAsked) {
    const struct {
        const char* what;
        std::optional<uint16_t> mode;
        ModeRules modes;
        mode_t expected;
    } cases[] = {
        {"an executable", 0755, {}, 0755},
        {"private", 0600, {}, 0600},
        {"no mode: as without a record", std::nullopt, {}, 0644},
        {"setuid and setgid dropped", 06755, {}, 0755},
        {"sticky dropped", 01777, {}, 0755},
        {"setuid kept when asked", 04755, {.keepSetId = true}, 04755},
        {"under a umask of 027", 0777, {.umask = 027}, 0750},
        {"umask 027 on a readable file", 0666, {.umask = 027}, 0640},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory for each case, so no file from the case before is overwritten and its
        // mode cannot influence the result.
        const std::string into = Fresh("modes" + std::to_string(++number));
        ScriptedInteraction user;
        ASSERT_EQ(Result::done,
                  Extract({{"d\\f", "data"}}, OfEntries({{.mode = c.mode}}), user, into, c.modes));
        // 07777 strips the file type but keeps setuid, setgid and sticky, so a special bit that
        // should have been dropped still shows up as a difference.
        EXPECT_EQ(c.expected, Lstat(into + "d\\f").st_mode & 07777);
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(into + "d\\f", bytes));
        EXPECT_EQ("data", bytes);
    }
}

TEST_F(ExtrasExtractionTest, LinksAreMadeAsLinksWithTheirTimes) {
    // A link's data is its target text, the same string that its extras hold. "to_file" and "late"
    // share the nine bytes "sub/a.txt", which gives the later one something to copy from, farther
    // back than the four-byte window reaches.
    const std::vector<Entry> entries = {
        {"sub\\a.txt", "alpha", 1000000000},
        {"to_file", "sub/a.txt", 1100000000},
        {"to_dir", "sub", 1200000000},
        {"dangling", "nowhere", 1300000000},
        {"absolute", "/nonexistent/kq5/target", 1400000000},
        // The 64-bit time wins over the directory's field.
        {"late", "sub/a.txt", 0},
    };
    const TreeExtras extras = OfEntries({{},
                                         Link("sub/a.txt"),
                                         Link("sub"),
                                         Link("nowhere"),
                                         Link("/nonexistent/kq5/target"),
                                         {.linkTarget = "sub/a.txt", .modified = 5000000000}});
    // Through a window smaller than a link's bytes too: they are read back
    // for the copies that come after them.
    for (const uint32_t window : {0u, 4u}) {
        SCOPED_TRACE(window);
        const std::string into = Fresh("window" + std::to_string(window));
        ScriptedInteraction user;
        ASSERT_EQ(Result::done, Extract(entries, extras, user, into, {}, nullptr, window));
        EXPECT_TRUE(user.Texts("warning").empty());
        // Starts at 1 because entry 0 is the ordinary file: it has no linkTarget, and the
        // dereference below needs one.
        for (size_t i = 1; i < entries.size(); ++i) {
            SCOPED_TRACE(entries[i].name);
            const struct stat info = Lstat(into + entries[i].name);
            EXPECT_TRUE(S_ISLNK(info.st_mode));
            EXPECT_EQ(*extras.entries[i].linkTarget, Target(into + entries[i].name));
            // For "late" the extras give 5000000000, beyond any 32-bit field, and the entry's 0 is
            // passed over. The other links have no time in their extras and must carry the entry's
            // own.
            EXPECT_EQ(extras.entries[i].modified.value_or(entries[i].time), info.st_mtime);
        }
        std::string bytes;
        // Reading through the link proves that the target resolves from the link's own directory,
        // not just that its text was stored.
        ASSERT_TRUE(ReadWholeFile(into + "to_file", bytes));
        EXPECT_EQ("alpha", bytes);
        // Nothing else: no temporary left beside them.
        EXPECT_EQ(6u, ListDirectory(into).size());
    }
}

// The targets are relative to the link: "l" sits directly in the output, so "../outside" reaches
// the sibling directory, while "d\l" is one level deeper and needs "../../outside". If a link were
// followed, the file or directory would turn up in "outside".
TEST_F(ExtrasExtractionTest, NothingIsWrittenBelowALinkEntryOrALinkOnDisk) {
    const std::string outside = Fresh("outside");
    const struct {
        const char* what;
        std::vector<Entry> entries;
        TreeExtras extras;
        // The output path the warning must name: the thing that would have gone through the link,
        // not the link itself.
        const char* named;
        const char* diskLink = nullptr;  // made first, leading to "outside"
    } cases[] = {
        {"an entry below it",
         {{"l", "../outside"}, {"l\\x", "x"}},
         OfEntries({Link("../outside"), {}}),
         "l\\x"},
        {"a deeper entry below it",
         {{"d\\l", "../../outside"}, {"d\\l\\e\\x", "x"}},
         OfEntries({Link("../../outside"), {}}),
         "d\\l\\e\\x"},
        {"a directory of the tree below it",
         {{"l", "../outside"}},
         OfEntries({Link("../outside")}, {{.path = "l/made"}}),
         "l\\made"},
        {"a directory of the tree below a link on disk",
         {{"a.txt", "a"}},
         OfEntries({}, {{.path = "l/made"}}),
         "l\\made",
         "l"},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string into = Fresh("below" + std::to_string(++number));
        if (c.diskLink) {
            // Made before extraction, so here the link comes from the disk and no entry of the
            // archive mentions it.
            ASSERT_EQ(0, symlink("../outside", Host(into + c.diskLink).c_str()));
        }
        ScriptedInteraction user;
        EXPECT_EQ(Result::failed, Extract(c.entries, c.extras, user, into));
        EXPECT_EQ(std::vector<MessageId>{MessageId::LinkOnTheWay}, Ids(user, "warning"));
        ASSERT_FALSE(user.calls.empty());
        // Looks at the last call of the run, so the refusal must also be the end of it, with no
        // finishing notice after the warning.
        EXPECT_EQ(c.named, user.calls.back().message.paths.at(0));
        // In the first three cases even the link entry is not made, though it comes first in the
        // archive: the conflict is found before writing starts. In the last case the one name is
        // the link put there by the test.
        EXPECT_EQ(c.diskLink ? 1u : 0u, ListDirectory(into).size()) << "nothing written";
        EXPECT_TRUE(ListDirectory(outside).empty());
    }
}

TEST_F(ExtrasExtractionTest, ALinkTakesThePlaceOfAFileOrALinkButNeverOfADirectory) {
    const std::string victim = Fresh("outside") + "victim";
    ASSERT_TRUE(WriteWholeFile(victim, "keep"));
    // linkToThisRun differs from link in that its target, "a.txt", has just been written by the
    // same extraction when "l" is reached. It must be replaced like any other link and not be
    // taken for a file written twice.
    enum class There { file, link, linkToThisRun, directory };
    const struct {
        const char* what;
        There there;
        Result result;
    } cases[] = {
        {"an old file", There::file, Result::done},
        {"a link to a file elsewhere", There::link, Result::done},
        {"a link to a file of this run", There::linkToThisRun, Result::done},
        {"a directory", There::directory, Result::failed},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string into = Fresh("place" + std::to_string(++number));
        const std::string place = into + "l";
        switch (c.there) {
            case There::file:
                ASSERT_TRUE(WriteWholeFile(place, "old"));
                break;
            case There::link:
                ASSERT_EQ(0, symlink(Host(victim).c_str(), Host(place).c_str()));
                break;
            case There::linkToThisRun:
                ASSERT_EQ(0, symlink("a.txt", Host(place).c_str()));
                break;
            case There::directory:
                ASSERT_TRUE(CreateDirectoryA(place.c_str(), nullptr));
                break;
        }
        ScriptedInteraction user;
        // Something already stands at "l" in each case, so the scripted user agrees to what is
        // asked and the outcome depends on what is there.
        user.yesToAll = true;
        // The file written first is the one a link there may lead to.
        EXPECT_EQ(c.result, Extract({{"a.txt", "a"}, {"l", "new/target"}},
                                    OfEntries({{}, Link("new/target")}), user, into));
        std::string bytes;
        // Checked in all four cases. Had the link at "l" been opened for writing instead of
        // replaced, "keep" would have been overwritten with the new target.
        ASSERT_TRUE(ReadWholeFile(victim, bytes));
        EXPECT_EQ("keep", bytes) << "a link there is replaced, never followed";
        if (c.result == Result::done) {
            EXPECT_EQ("new/target", Target(place));
            EXPECT_EQ(2u, ListDirectory(into).size());
        } else {
            EXPECT_EQ(std::vector<MessageId>{MessageId::OutputOpenFailed}, Ids(user, "warning"));
            // The directory must survive and stay empty: the link may neither replace it nor be
            // put inside it. The two names counted next are "l" and "a.txt", which was written
            // before the failure.
            EXPECT_TRUE(S_ISDIR(Lstat(place).st_mode));
            EXPECT_TRUE(ListDirectory(place + "\\").empty());
            EXPECT_EQ(2u, ListDirectory(into).size()) << "no temporary left";
        }
    }
}

// A directory with mode 0555 takes no new files, and adding a file changes its time, so modes and
// times can be set only after the contents are complete. The record lists "d" before its children
// but "e/f" before "e", so extraction has to find a working order itself.
TEST_F(ExtrasExtractionTest, TheTreesDirectoriesAreMadeAndGetTheirModesAndTimesAfterTheirContents) {
    const std::vector<Entry> entries = {{"d\\f.txt", "file", 1000000000},
                                        {"d\\sub\\g.txt", "deeper", 1000000000}};
    const TreeExtras extras =
        OfEntries({{.modified = 4102444800}, {}},
                  {{.path = "d", .mode = 0555, .modified = 1234567890},
                   {.path = "d/sub", .mode = 0700, .modified = 1111111111},
                   {.path = "d/empty", .mode = 0750, .modified = 1222222222},
                   {.path = "e/f", .modified = 1333333333},
                   {.path = "e", .modified = 1444444444},
                   // Not to be entered once its mode is set: its own come first.
                   {.path = "d/shut", .mode = 0644, .modified = 1555555555},
                   {.path = "d/shut/inner", .mode = 0700, .modified = 1666666666},
                   {.path = "bare"}});
    // Both lose the owner's write permission, and "d\shut" also loses the search permission needed
    // to reach "inner".
    locked = {out + "d", out + "d\\shut"};
    ScriptedInteraction user;
    ASSERT_EQ(Result::done, Extract(entries, extras, user, out));
    EXPECT_TRUE(user.Texts("warning").empty());
    EXPECT_TRUE(user.Texts("info").size() == 1) << "the finishing notice alone";
    const struct {
        const char* path;
        mode_t mode;
        time_t time;
    } expected[] = {
        {"d", 0555, 1234567890},    {"d\\sub", 0700, 1111111111}, {"d\\empty", 0750, 1222222222},
        {"e\\f", 0755, 1333333333}, {"e", 0755, 1444444444},      {"d\\shut", 0644, 1555555555},
    };
    // "e" and "e\f" have no mode in the record and come out as 0777 less the umask 022, which is
    // 0755. That "d" still has its old time shows that nothing was made in it after it was dated.
    for (const auto& e : expected) {
        SCOPED_TRACE(e.path);
        const struct stat info = Lstat(out + e.path);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(e.mode, info.st_mode & 07777);
        EXPECT_EQ(e.time, info.st_mtime);
    }
    // With 0644 nothing below "shut" can be looked up, so it is opened here, after its own mode
    // was checked, to see that "inner" was dated before the way to it closed.
    ASSERT_EQ(0, chmod(Host(out + "d\\shut").c_str(), 0755));
    EXPECT_EQ(1666666666, Lstat(out + "d\\shut\\inner").st_mtime);
    EXPECT_TRUE(S_ISDIR(Lstat(out + "bare").st_mode)) << "made without a mode or time";
    // 4102444800 is above 2147483647, the largest signed 32-bit number, so a time cut to that
    // width would show here.
    EXPECT_EQ(4102444800, Lstat(out + "d\\f.txt").st_mtime);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(out + "d\\sub\\g.txt", bytes));
    EXPECT_EQ("deeper", bytes);
}

TEST_F(ExtrasExtractionTest, WithASelectionOnlyTheDirectoriesOnItsWayAreRestored) {
    const std::vector<Entry> entries = {{"a\\x", "x"}, {"b\\y", "y"}};
    const TreeExtras extras = OfEntries({}, {{.path = "a", .modified = 1111111111},
                                             {.path = "b", .modified = 1222222222},
                                             {.path = "c"}});
    // Selects "a\x" alone. "b" is on the way to an entry that is not selected and "c" leads to no
    // entry at all, so both must be left out, though the record lists them.
    const std::vector<bool> selected = {true, false};
    ScriptedInteraction user;
    ASSERT_EQ(Result::done, Extract(entries, extras, user, out, {}, &selected));
    EXPECT_EQ(1111111111, Lstat(out + "a").st_mtime);
    EXPECT_EQ(std::vector<std::string>{"a"}, ListDirectory(out));
}

// A second entry where a link of this run stands, and a directory of the
// record where a link entry stands, are refused; the latter before
// anything is written.
TEST_F(ExtrasExtractionTest, ANameALinkEntryHasIsRefusedForAnythingElse) {
    {
        // Both entries are named "l". The user's yes to everything must not let the second replace
        // the link, and the warning shows that the refusal comes from the repeated name.
        ScriptedInteraction user;
        user.yesToAll = true;
        EXPECT_EQ(Result::failed, Extract({{"l", "/nowhere/x"}, {"l", "F"}},
                                          OfEntries({Link("/nowhere/x"), {}}), user, out));
        EXPECT_EQ(std::vector<MessageId>{MessageId::SameFileTwice}, Ids(user, "warning"));
        EXPECT_TRUE(S_ISLNK(Lstat(out + "l").st_mode)) << "the link stays";
    }
    {
        const std::string into = Fresh("dirs");
        const std::string outside = Fresh("outside");
        ScriptedInteraction user;
        // "d" is both a link entry and a directory of the record. If the directory were restored
        // through the link, "outside" would get mode 0700 and the time 5, which the last check
        // looks for.
        EXPECT_EQ(Result::failed,
                  Extract({{"d", "../outside"}, {"f", "F"}},
                          OfEntries({Link("../outside"), {}}, {{"d", 0700, 5}}), user, into));
        EXPECT_EQ(std::vector<MessageId>{MessageId::LinkOnTheWay}, Ids(user, "warning"));
        EXPECT_TRUE(ListDirectory(into).empty()) << "nothing written";
        EXPECT_NE(5, Lstat(outside).st_mtime);
    }
}

// The held levels date from the last entry: one moved away since must not
// take the record's directories, their modes or times outside.
TEST_F(ExtrasExtractionTest, TheTreesDirectoriesStayBelowTheOutputWhenALevelIsMovedAway) {
    const std::string outside = Fresh("outside");
    ScriptedInteraction user;
    // Drives the writer directly because the move has to happen between the last entry and
    // FinishTree, a moment that Extract gives no access to.
    EntryWriter writer(user, out, 1, 4, ModeRules{});
    const DecodedEntry entry{0, "a\\f", 1000000000, 4, 100};
    // Start, Piece and Finish write the four bytes of "a\f", which makes the level "a" that is
    // then moved away.
    ASSERT_EQ(Result::done, writer.Start(entry));
    ASSERT_EQ(Result::done, writer.Piece(reinterpret_cast<const uint8_t*>("data"), 4));
    ASSERT_EQ(Result::done, writer.Finish(entry));
    ASSERT_EQ(0, rename(Host(out + "a").c_str(), Host(outside + "a").c_str()));
    const TreeDirectory made{"a/new", 0700, 1234567890};
    const TreeDirectory above{"a", 0700, 1111111111};
    // Each item pairs the path in the output with a pointer to the record's directory, so made and
    // above must outlive the call. The child comes before its parent.
    const std::vector<ChosenDirectory> directories = {{"a\\new", &made}, {"a", &above}};
    EXPECT_EQ(Result::failed, writer.FinishTree(directories));
    EXPECT_EQ(std::vector<MessageId>{MessageId::LevelMoved}, Ids(user, "warning"));
    struct stat info;
    // The moved "a" now lies in "outside". A writer still working through its hold on that
    // directory would make "new" there, or give "a" the time 1111111111.
    EXPECT_NE(0, lstat(Host(outside + "a\\new").c_str(), &info)) << "made outside";
    EXPECT_NE(1111111111, Lstat(outside + "a").st_mtime) << "dated outside";
}

// A time the record keeps whole is the time extraction gave the file: a
// compare after it finds them the same.
TEST_F(ExtrasExtractionTest, CompareTakesTheWholeTimeTheRecordKeeps) {
    // The entry's own field holds 2147483647, the largest signed 32-bit time, while the extras
    // hold 5000000000. A compare that used the field would report the file as differing from what
    // was just extracted.
    const std::vector<Entry> entries = {{"late", "x", 2147483647}};
    const TreeExtras extras = OfEntries({{.modified = 5000000000}});
    ScriptedInteraction user;
    ASSERT_EQ(Result::done, Extract(entries, extras, user, out));
    ASSERT_EQ(5000000000, Lstat(out + "late").st_mtime);
    EXPECT_TRUE(Differing(user, Archive(entries, extras)).empty());
}

TEST_F(ExtrasExtractionTest, CompareTellsLinksApartByTheirTargets) {
    ASSERT_TRUE(WriteWholeFile(out + "file", "t"));
    ASSERT_TRUE(WriteWholeFile(out + "plain", "p"));
    // Matches the time of the single entry in the compare at the end, which reaches this file
    // through "is_link".
    ASSERT_EQ(0, SetModificationTime((out + "plain").c_str(), 1000000000, 1000000000));
    const struct {
        const char* name;
        const char* onDisk;  // the disk's link target, or null: as made above
    } disk[] = {{"same", "t"}, {"other", "u"}, {"is_link", "plain"}};
    for (const auto& d : disk) {
        ASSERT_EQ(0, symlink(d.onDisk, Host(out + d.name).c_str()));
    }
    const std::vector<Entry> entries = {{"file", "t"},  {"is_link", "p"}, {"missing", "t"},
                                        {"other", "t"}, {"plain", "p"},   {"same", "t"}};
    // "file" is a link in the archive and a file on disk, "is_link" the reverse.
    const TreeExtras extras = OfEntries({Link("t"), {}, Link("t"), Link("t"), {}, Link("t")});
    ScriptedInteraction user;
    // "file" holds "t" on disk, the same bytes as the link's target, yet differs because it is no
    // link. "is_link" leads to a file with the right "p" and differs because it is one. "other"
    // leads to "u" instead of "t", and "missing" is not on disk. "same" agrees although its target
    // does not exist, so the target's text is what counts.
    EXPECT_EQ((std::vector<std::string>{"file", "is_link", "missing", "other"}),
              Differing(user, Archive(entries, extras)));
    EXPECT_TRUE(user.Texts("warning").empty());

    // Without extras a link on disk is compared by what it leads to, as
    // such an archive was made from.
    EXPECT_TRUE(Differing(user, Archive({{"is_link", "p", 1000000000}}, TreeExtras())).empty());
}

#else

// The link's target becomes the bytes of an ordinary file. The record also holds modes, but this
// test checks only the bytes, the notices and the directories' times.
TEST_F(ExtrasExtractionTest, ALinkIsWrittenAsAFileHoldingItsTargetAndDirectoriesGetTheirTimes) {
    const std::vector<Entry> entries = {{"d\\f.txt", "file", 1000000000},
                                        {"d\\l", "f.txt", 1100000000}};
    const TreeExtras extras =
        OfEntries({Mode(0600), Link("f.txt")}, {{.path = "d", .mode = 0555, .modified = 1234567890},
                                                {.path = "d/empty", .modified = 1222222222}});
    ScriptedInteraction user;
    ASSERT_EQ(Result::done, Extract(entries, extras, user, out));
    EXPECT_TRUE(user.Texts("warning").empty());
    // The order matters: the notice about the link comes while entries are written, the finishing
    // one after them. It is information and not a warning, so the extraction still counts as done.
    EXPECT_EQ((std::vector<MessageId>{MessageId::LinkWrittenAsFile, MessageId::ExtractionFinished}),
              Ids(user, "info"));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(out + "d\\l", bytes));
    EXPECT_EQ("f.txt", bytes);
    const struct {
        const char* path;
        int64_t time;
    } expected[] = {{"d", 1234567890}, {"d\\empty", 1222222222}};
    // "d" receives two files and the directory "empty", each of which would change its time, so
    // the recorded time is found here only if it was set last. No entry lies in "d\empty": it
    // exists because the record names it.
    for (const auto& e : expected) {
        SCOPED_TRACE(e.path);
        FileStatus status;
        ASSERT_EQ(0, FileStat((out + e.path).c_str(), &status));
        EXPECT_TRUE(status.isDirectory);
        EXPECT_EQ(e.time, status.modified);
    }
}

#endif

}  // namespace
