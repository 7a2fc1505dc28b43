// Extraction of an opened archive: every name checked first, then the files
// written below the output directory, or compared with the files already
// there when the user will not overwrite them.
#pragma once

#include <string>

class ArchiveReader;
class Interaction;

// outputDir ends with "\" or is empty. 0 done, -1 after a message, -2
// cancelled at the progress bar; compared tells whether it compared.
int ExtractArchive(ArchiveReader& reader, Interaction& interaction, const std::string& outputDir,
                   const char* archivePath, bool& compared);
