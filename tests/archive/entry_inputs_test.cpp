// The inputs of a create run, each opened once: what the kind check and the
// sample read first is kept or the file held open, and the read for the
// archive gets every byte of the file as its one open found it, or what
// went wrong on the way.
#include "archive/create/entry_inputs.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "open_watch.h"
#include "scripted_interaction.h"
#include "test_files.h"
#include "util/crt_files.h"

namespace {

struct Scanned {
    std::vector<FileList::Entry> entries;
    // A name that was not scanned records a failure without ending the test; index 0 is then
    // returned, because a function with a result cannot use the ASSERT macros.
    size_t IndexOf(const std::string& name) const {
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].name == "d\\" + name) return i;
        ADD_FAILURE() << name;
        return 0;
    }
};

class EntryInputsTest : public ::testing::Test {
  protected:
    Scanned Scan() {
        ScriptedInteraction quiet;
        FileList list(quiet);
        EXPECT_EQ(Result::done, list.Gather(temp / "d", "d"));
        // The entries are copied out, as the list and its interaction end with this call.
        return {list.entries};
    }
    // The buffer takes its size from the scan, so the inputs passed in must have been built from
    // the entries now in scanned. Open has to succeed before the read, also where the read itself
    // is expected to report something other than ok.
    std::string ReadAll(EntryInputs& inputs, size_t index, EntryInputs::Read expected) {
        std::string bytes(static_cast<size_t>(scanned.entries[index].scanned.size), '\0');
        int error = -1;
        EXPECT_EQ(InputFile::Opened::ok, inputs.Open(index, &error));
        EXPECT_EQ(expected,
                  inputs.ReadAll(index, reinterpret_cast<uint8_t*>(bytes.data()), &error));
        return bytes;
    }
    TempDirectory temp;
    Scanned scanned;
};

// The text repeats after 23 characters, so Text(10, 'b') is "bcdefghijk" and Text(3000, 'a') runs
// through a to w. Files of different seeds differ from their first byte on, which shows up a read
// that takes the wrong file.
std::string Text(size_t size, char seed) {
    std::string text;
    for (size_t i = 0; i < size; ++i) text += static_cast<char>(seed + i % 23);
    return text;
}

TEST_F(EntryInputsTest, EveryFileReadWholeInAnyOrderWhateverTheLimits) {
    const std::map<std::string, std::string> files = {{"a.txt", Text(3000, 'a')},
                                                      {"b.txt", Text(10, 'b')},
                                                      {"c.txt", Text(5000, 'c')},
                                                      {"e.txt", ""}};
    ASSERT_TRUE(CreateDirectoryA((temp / "d").c_str(), nullptr));
    for (const auto& [name, bytes] : files) ASSERT_TRUE(WriteWholeFile(temp / "d\\" + name, bytes));
    struct Case {
        const char* what;
        int64_t keptBytes;
        int heldOpen;
        bool spillFails;  // no temporary directory to spill to
    };
    // The four files hold 3000, 10, 5000 and 0 bytes. A limit of 3100 has room for a.txt and b.txt
    // together (3010) but not for c.txt as well, while 1 << 20 exceeds the sum of 8010, and 4
    // places are enough to hold each file open.
    const Case cases[] = {
        {"all kept", 1 << 20, 0, false},
        {"all held open", 0, 4, false},
        {"some kept, some held", 3100, 1, false},
        {"past both limits: spilled", 0, 1, false},
        {"past both limits, no spill: held beyond the limit", 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scanned = Scan();
        // The directory "missing" is never made, so a spill has nowhere to go in that case. The
        // object needs its name: it has to live until the reads of this pass are over.
        const TemporaryDirectoryOf spillTo(c.spillFails ? temp / "missing" : std::string());
        std::map<std::string, int> opens;
        // The watch starts after the files were written and scanned, so the counts begin with the
        // opens made for the inputs. The map is declared before it and therefore outlives it.
        const OpenWatch watch([&](const std::string& path) { ++opens[path]; });
        EntryInputs inputs(scanned.entries, c.keptBytes, c.heldOpen);
        // The kind check on every file, then a sample of c.txt longer than
        // its head, then the reads in an order of their own.
        for (size_t i = 0; i < scanned.entries.size(); ++i) {
            const uint8_t* head;
            const std::string& bytes = files.at(scanned.entries[i].name.substr(2));
            // For e.txt the expected count is 0: an empty file is a valid peek and no error.
            ASSERT_EQ(std::min<size_t>(8, bytes.size()), inputs.Peek(i, &head, 8));
            EXPECT_EQ(bytes.substr(0, 8),
                      std::string(head, head + std::min<size_t>(8, bytes.size())));
            // Hold comes after the head was compared; the pointer from Peek is not used again past
            // this point.
            inputs.Hold(i);
        }
        const uint8_t* sample;
        // The file was peeked at 8 bytes before. The longer sample must again begin at the first
        // byte, although the file may be kept, held or spilled by now.
        ASSERT_EQ(4000u, inputs.Peek(scanned.IndexOf("c.txt"), &sample, 4000));
        EXPECT_EQ(files.at("c.txt").substr(0, 4000), std::string(sample, sample + 4000));
        // This order differs from that of the scan. b.txt is left out because it is read in pieces
        // below.
        for (const char* name : {"c.txt", "e.txt", "a.txt"}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(files.at(name),
                      ReadAll(inputs, scanned.IndexOf(name), EntryInputs::Read::ok));
        }
        // As a segment too large to hold reads it: by position, the end
        // first (b.txt is spilled once past both limits).
        const size_t b = scanned.IndexOf("b.txt");
        int error = -1;
        ASSERT_EQ(InputFile::Opened::ok, inputs.Open(b, &error));
        std::string pieces(10, '\0');
        uint8_t* at = reinterpret_cast<uint8_t*>(pieces.data());
        EXPECT_EQ(EntryInputs::Read::ok, inputs.ReadAt(b, 4, at + 4, 6, &error));
        EXPECT_EQ(EntryInputs::Read::ok, inputs.ReadAt(b, 0, at, 4, &error));
        // Release ends the reading by position, after the last piece. The files read whole above
        // are not released by the test.
        inputs.Release(b);
        EXPECT_EQ(files.at("b.txt"), pieces);
        // Four paths, each counted once: the kind check, the longer sample and the final read
        // together cost one open per file, also for the empty one.
        EXPECT_EQ(4u, opens.size());
        for (const auto& [path, count] : opens) EXPECT_EQ(1, count) << path;
    }
}

TEST_F(EntryInputsTest, WhatWentWrongIsToldAtTheFilesTurn) {
    ASSERT_TRUE(CreateDirectoryA((temp / "d").c_str(), nullptr));
    const std::string z = temp / "d\\z.txt";
    const std::string data = "longer than its head";
    struct Case {
        const char* what;
        int64_t keptBytes;  // 0: the file stays open after its kind check
        std::function<bool()> beforeOpen, afterKindCheck;
        InputFile::Opened opened;
        EntryInputs::Read read;  // when opened
        std::string archived;    // when read
    };
    const auto nothing = [] { return true; };
    // This makes 29 bytes out of the 20 that were scanned, so the size alone gives the change
    // away.
    const auto grow = [&] { return WriteWholeFile(z, data + " and more"); };
    const Case cases[] = {
        {"removed",
         1 << 20,
         [&] { return FileRemove(z.c_str()) == 0; },
         nothing,
         InputFile::Opened::failed,
         {},
         {}},
        {"another file of its size",
         1 << 20,
         [&] {
             // The replacement has the same 20 bytes of length as the original, so a comparison of
             // sizes would not notice it; the open must still report the file as changed.
             const std::string other = temp / "other.txt";
             return WriteWholeFile(other, "LONGER THAN ITS HEAD") &&
                    MoveFileExA(other.c_str(), z.c_str(), MOVEFILE_REPLACE_EXISTING);
         },
         nothing,
         InputFile::Opened::changed,
         {},
         {}},
        {"grown before its open", 1 << 20, grow, nothing, InputFile::Opened::changed, {}, {}},
        {"grown once kept", 1 << 20, nothing, grow, InputFile::Opened::ok, EntryInputs::Read::ok,
         data},
        {"grown while held open",
         0,
         nothing,
         grow,
         InputFile::Opened::ok,
         EntryInputs::Read::changed,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The earlier case may have removed, replaced or lengthened the file. The result is
        // ignored because there may be nothing to remove.
        FileRemove(z.c_str());
        ASSERT_TRUE(WriteWholeFile(z, data));
        scanned = Scan();
        EntryInputs inputs(scanned.entries, c.keptBytes, 1);
        ASSERT_TRUE(c.beforeOpen());
        const uint8_t* head;
        // The result of Peek is left alone on purpose: when the file is gone or changed, the
        // trouble has to wait for Open, where the case expects it.
        inputs.Peek(0, &head, 8);
        inputs.Hold(0);
        ASSERT_TRUE(c.afterKindCheck());
        int error = 0;
        ASSERT_EQ(c.opened, inputs.Open(0, &error));
        if (c.opened == InputFile::Opened::failed) {
            EXPECT_NE(0, error);
        }
        if (c.opened != InputFile::Opened::ok) continue;
        // The buffer has the scanned size of 20 bytes, also when the file has grown to 29.
        std::string bytes(data.size(), '\0');
        EXPECT_EQ(c.read, inputs.ReadAll(0, reinterpret_cast<uint8_t*>(bytes.data()), &error));
        // The bytes count only after a read that went well; after "changed" nothing is asked of
        // the buffer.
        if (c.read == EntryInputs::Read::ok) {
            EXPECT_EQ(c.archived, bytes);
        }
    }
}

}  // namespace
