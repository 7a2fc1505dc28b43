// Testing an archive: every entry decoded and checked, nothing written;
// each named as it passes.
#pragma once

#include "archive/report/result.h"

class ArchiveReader;

// The archive the reader opened: done when intact.
Result TestOpenedArchive(ArchiveReader& reader, const char* archivePath);

// The same after opening it.
Result TestArchive(ArchiveReader& reader, const char* archivePath);
