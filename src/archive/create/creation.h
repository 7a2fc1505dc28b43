// Creation of one archive, plain or self-extracting, from one input (a file
// or a directory tree) or from several gathered under one name.
#pragma once

#include <string>
#include <vector>

#include "archive/create/password_mode.h"
#include "archive/report/result.h"
#include "codec/stream_encoder.h"
#include "util/crt_files.h"

class Interaction;

// What the command dispatch hands the creation driver.
struct CreationRequest {
    // Set by the driver before anything is written: the file it writes.
    std::string outputPath;
    Interaction* interaction = nullptr;
    // Where the output goes, ending with "\"; null: the input's directory.
    const char* outputDir = nullptr;
    // The output itself, when the caller names it; null: outputDir + the
    // input's base name + ".exe" or ".kq5". When the caller names it and the
    // user declines to replace an existing file, nothing more is said.
    const char* outputFile = nullptr;
    // How messages name the output; null: by its path (a caller that copies
    // the file elsewhere names that place).
    const char* shownOutput = nullptr;
    // Where the archive goes in the end when outputFile is only a way
    // station (the tool's standard output, when that is a file): an input
    // that is this file is refused as the output itself is. Null: nowhere.
    const FileIdentity* finalOutput = nullptr;
    // The self-extractor stub; null makes a plain archive.
    const char* stubPath = nullptr;
    PasswordMode passwordMode = PasswordMode::none;
    // The stream modes, where the level does not choose them.
    int fullUpdate = 0;
    int largeMode = 0;
    // 0 to 9: what each does is in compression_level.h.
    int level = 0;
    // At the levels of the cost parse, how many segments are parsed at once,
    // each on a thread of its own (at most kParseAhead, and no more than the
    // memory for their input allows); the archive is the same for any number.
    // The library runs on its caller's thread alone: 1.
    int parseWorkers = 1;
    // A data segment larger than this is coded from a window of this many
    // of its bytes, the rest read again from its files where the coding
    // needs them (with cost passes, in blocks of a quarter of it); tests
    // make it small.
    uint32_t segmentWindow = kSegmentWindowBytes;
    // Whether the check record (check_record.h) follows the stream; without
    // it the archive is written exactly as by the format's first writers.
    bool checkRecord = true;
    // A modification time the directory's 32-bit field cannot hold (before
    // 1901-12-13 20:45:52 or after 2038-01-19 03:14:07 UTC): false keeps its
    // low 32 bits, as the format's first writers did, so 2100 reads back as
    // 1964; true stores the nearest time the field holds and names the file
    // in a notice.
    bool keepTimesInRange = false;
    // Whether the check record also carries what the directory cannot say
    // (entry_extras.h), where the tree has any of it: each file's mode when
    // it is not 0644, a time beyond the field (then kept without the notice
    // above), and the directories with their modes and times when there is
    // anything else or a directory is empty, so that an ordinary tree's
    // archive stays as it was. Without a check record there is none. The
    // Linux tool keeps them; the library, whose platform has no such modes,
    // does not.
    bool keepTreeExtras = false;
    // With the extras: false keeps a symbolic link inside a tree as a link
    // (its target as its bytes), true follows it as without them. An input
    // given itself is followed either way.
    bool followLinks = true;
    // Whether an output larger than its input is kept only when the user
    // says so; otherwise it is kept with a notice (for callers that run
    // without anybody to answer).
    bool askWhenLarger = true;
};

// One input of several: a file or a directory on disk, and its name in the
// archive.
struct CreationInput {
    std::string path;
    std::string name;
};

// Done when written, also when the user keeps an output larger than its
// input. inputPath is the full path of a file or a directory. Nothing is
// written unless every file found is archived whole, and an existing output
// stays unless a complete archive replaces it.
Result CreateArchive(CreationRequest& request, const char* inputPath);

// The same for several inputs, archived as if they were the contents of the
// directory groupPath (which need not exist): it names the output and the
// input in messages, and the inputs' names begin with its last component.
// Their entries stand in the order one listing of them all would give.
Result CreateArchive(CreationRequest& request, const char* groupPath,
                     const std::vector<CreationInput>& inputs);
