// Creation of one archive, plain or self-extracting, from one input: a file
// or a directory tree.
#pragma once

#include <string>

class Interaction;

// What the command dispatch hands the creation driver.
struct CreationRequest {
    // Set by the driver before anything is written: the file it writes.
    std::string outputPath;
    Interaction* interaction = nullptr;
    // Where the output goes, ending with "\"; null: the input's directory.
    const char* outputDir = nullptr;
    // The self-extractor stub; null makes a plain archive.
    const char* stubPath = nullptr;
    // 0 no password, 1 the password entered ("-p"), 2 a public password made
    // from it and shown ("-P").
    int passwordMode = 0;
    int fullUpdate = 0;
    int largeMode = 0;
};

// 0 written (also when the user keeps an output larger than its input), -1
// after a message, -2 cancelled at a progress bar. inputPath is the full
// path of a file or a directory.
int CreateArchive(CreationRequest& request, const char* inputPath);
