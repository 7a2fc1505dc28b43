// The corpus files and stream modes the round-trip tests run over, as
// parameters (file, index into kAllModes), with readable test names.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <tuple>

#include "encoder_test_helpers.h"

using CorpusParam = std::tuple<const char*, int>;

inline std::string CorpusParamName(const testing::TestParamInfo<CorpusParam>& info) {
    std::string name = std::get<0>(info.param);
    name += '_';
    name += ModeName(kAllModes[std::get<1>(info.param)]);
    for (char& ch : name) {
        if (!isalnum(static_cast<unsigned char>(ch))) {
            ch = '_';
        }
    }
    return name;
}

// Files small enough for every build and every cut.
inline const char* const kSmallCorpusFiles[] = {
    "canterbury/alice29.txt", "canterbury/asyoulik.txt", "canterbury/cp.html",
    "canterbury/fields.c",    "canterbury/grammar.lsp",  "canterbury/kennedy.xls",
    "canterbury/lcet10.txt",  "canterbury/plrabn12.txt", "canterbury/ptt5",
    "canterbury/sum",         "canterbury/xargs.1",      "artificial/a.txt",
    "artificial/aaa.txt",     "artificial/alphabet.txt", "artificial/random.txt",
};

// The large files, run natively only (under Wine they take minutes).
inline const char* const kLargeCorpusFiles[] = {"large/bible.txt", "large/world192.txt",
                                                "misc/pi.txt"};
