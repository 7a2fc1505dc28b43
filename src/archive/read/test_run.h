// Testing an archive: every entry decoded and checked, nothing written;
// each named as it passes.
#pragma once

class ArchiveReader;

// The archive the reader opened: 0 intact, -1 after a message, -2
// cancelled at the progress bar.
int TestOpenedArchive(ArchiveReader& reader, const char* archivePath);

// The same after opening it.
int TestArchive(ArchiveReader& reader, const char* archivePath);
