// Whole corpus sets archived by the creation driver and extracted by the
// reader, in every combination of the stream modes. The large sets run
// natively only, so that the Wine run stays short.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "archive/create/creation.h"
#include "archive/read/archive_reader.h"
#include "archive/read/extraction.h"
#include "scripted_interaction.h"
#include "test_files.h"

namespace {

struct CorpusSet {
    const char* name;
    std::vector<const char*> files;
};

const CorpusSet kSets[] = {
    {"canterbury",
     {"alice29.txt", "asyoulik.txt", "cp.html", "fields.c", "grammar.lsp", "kennedy.xls",
      "lcet10.txt", "plrabn12.txt", "ptt5", "sum", "xargs.1"}},
    {"artificial", {"a.txt", "aaa.txt", "alphabet.txt", "random.txt"}},
#ifndef _WIN32
    {"large", {"bible.txt", "world192.txt"}},
    {"misc", {"pi.txt"}},
#endif
};

class CorpusRoundTrip : public ::testing::TestWithParam<CorpusSet> {};

TEST_P(CorpusRoundTrip, EveryModeGivesBackEveryFile) {
    const CorpusSet& set = GetParam();
    TempDirectory temp;
    const std::string input = temp / set.name;
    ASSERT_TRUE(CreateDirectoryA(input.c_str(), nullptr));
    for (const char* file : set.files) {
        std::string bytes = ReadCorpusFile(std::string(set.name) + "/" + file);
        ASSERT_FALSE(bytes.empty()) << file;
        ASSERT_TRUE(WriteWholeFile(input + "\\" + file, bytes));
    }
    for (int modes = 0; modes < 4; ++modes) {
        SCOPED_TRACE(modes);
        ScriptedInteraction user;
        CreationRequest request;
        request.interaction = &user;
        request.fullUpdate = modes & 1;
        request.largeMode = modes & 2;
        ASSERT_EQ(Result::done, CreateArchive(request, input.c_str()));
        EXPECT_TRUE(user.Texts("warning").empty());

        const std::string out = temp / ("out" + std::to_string(modes) + "\\");
        ASSERT_TRUE(CreateDirectoryA(out.c_str(), nullptr));
        ScriptedInteraction reader;
        ArchiveReader archive(reader);
        ASSERT_EQ(Result::done, OpenAndExtract(archive, request.outputPath.c_str(), out.c_str()));
        for (const char* file : set.files) {
            EXPECT_TRUE(ReadWholeFile(out + set.name + "\\" + file) ==
                        ReadWholeFile(input + "\\" + file))
                << file;
        }
        DeleteFileA(request.outputPath.c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusRoundTrip, ::testing::ValuesIn(kSets),
                         [](const ::testing::TestParamInfo<CorpusSet>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
