// Archives built by hand for the reader's tests: the header, the directory
// block and a stream from our encoder, cut into the segments both ends use,
// optionally behind a stub and with a password.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/format/archive_format.h"
#include "archive/format/entry_extras.h"

struct Entry {
    std::string name;
    std::string data;
    int32_t time = 1000000000;  // 2001-09-09
};

struct BuildOptions {
    uint8_t flags = 0;     // kFlagLargeMode, kFlagFullUpdate; kFlagPassword comes with password
    std::string password;  // protects the stream when not empty
    bool selfExtracting = false;
    std::string stub = "MZ stub program";
    // Overrides of the header's fields, for damaged headers.
    const int32_t* totalSize = nullptr;
    const int32_t* directorySize = nullptr;
    const int32_t* fileCount = nullptr;
    std::string version = "05";  // header bytes 4-5
    // A directory block of its own instead of the entries' one.
    const std::string* directoryBlock = nullptr;
    // A stream of its own (before the password) instead of our encoder's.
    const std::string* stream = nullptr;
    // Flag bit 3 and the check record after the stream: the CRC-32 of the
    // directory block and of each file, its length, its own CRC, "kq5c".
    bool checkRecord = false;
    // With checkRecord: these bytes (before the password) in place of the record.
    const std::string* record = nullptr;
    // With checkRecord and entries, as creation writes it: flag bit 6 and the
    // extension before the record, with the segment index ("sidx": the bit
    // at which each data segment starts), its length, its own CRC, "kq5x".
    bool segmentIndex = false;
    // With segmentIndex: these starts in place of where the segments start.
    const std::vector<uint64_t>* segmentStarts = nullptr;
    // With segmentIndex: these bytes (before the password) in place of the
    // extension.
    const std::string* extension = nullptr;
    // With checkRecord: flag bit 6 and these extras in the extension (after
    // the segment index, when there is one), as EncodeTreeExtras writes them.
    const TreeExtras* extras = nullptr;
};

// The directory block of the entries.
std::string DirectoryBlock(const std::vector<Entry>& entries);
// A stream whose first segment is length zero bytes, in a few hundred bytes
// whatever the length: two literals, then one copy of the rest.
std::string ZeroFilledStream(uint32_t length);
// The whole archive file.
std::string BuildArchive(const std::vector<Entry>& entries, const BuildOptions& options = {});

// Hostile archives of a few hundred bytes.
// The directory block of the entries (three or more) whose first three sizes
// claim 1 GiB each, far beyond the data the header announces.
std::string GigabyteSizesBlock(const std::vector<Entry>& entries);
// An archive whose directory claims count empty names (9 bytes each, all
// zeros) and no data; options may add a stub or a password.
std::string EmptyNamesArchive(int32_t count, BuildOptions options = {});
