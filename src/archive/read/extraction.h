// Extraction of an opened archive: every name checked first, then the files
// written below the output directory, or compared with the files already
// there when the user will not overwrite them.
#pragma once

#include <string>

class ArchiveReader;
class Interaction;
class ArchiveDirectory;

// Every name safe on this host, a path the host takes, and no link on the
// way to it below outputDir ("\"-terminated or empty): 0, else -1 after a
// warning naming it.
int CheckEntryPaths(const ArchiveDirectory& entries, Interaction& interaction,
                    const std::string& outputDir);

// outputDir ends with "\" or is empty. 0 done, -1 after a message, -2
// cancelled at the progress bar; compared tells whether it compared.
int ExtractArchive(ArchiveReader& reader, Interaction& interaction, const std::string& outputDir,
                   const char* archivePath, bool& compared);

// Opens the archive and extracts or compares it as ExtractArchive does,
// through the reader's interaction. outputDir ends with "\"; null: the
// archive's own directory. compared, when given, tells whether it compared.
int OpenAndExtract(ArchiveReader& reader, const char* archivePath, const char* outputDir,
                   bool* compared = nullptr);
