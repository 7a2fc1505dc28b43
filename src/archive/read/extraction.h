// Extraction of an opened archive: every name checked first, then the files
// written below the output directory, or compared with the files already
// there when the user will not overwrite them.
#pragma once

#include <string>

#include "archive/disk/entry_writer.h"
#include "archive/report/result.h"

class ArchiveReader;
class Interaction;
class ArchiveDirectory;

// Every name safe on this host, a path the host takes, and no link on the
// way to it below outputDir ("\"-terminated or empty); failed after a
// warning naming the first that is not.
Result CheckEntryPaths(const ArchiveDirectory& entries, Interaction& interaction,
                       const std::string& outputDir);

// outputDir ends with "\" or is empty; compared tells whether it compared.
// The record's modes come back under modes.
Result ExtractArchive(ArchiveReader& reader, Interaction& interaction, const std::string& outputDir,
                      const char* archivePath, bool& compared, const ModeRules& modes = {});

// Opens the archive and extracts or compares it as ExtractArchive does,
// through the reader's interaction. outputDir ends with "\"; null: the
// archive's own directory. compared, when given, tells whether it compared.
Result OpenAndExtract(ArchiveReader& reader, const char* archivePath, const char* outputDir,
                      bool* compared = nullptr);
