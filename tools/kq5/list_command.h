// The l command: the files of an archive in archive order, then the
// directories its record keeps, for people (mode, size, time, name, then a
// line of totals and of the archive's kind) or for programs (tab-separated,
// names escaped).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/report/result.h"
#include "ui/terminal.h"

class ArchiveReader;

enum class ListForm { Human, Tabs };

// Lists the selected entries of the archive open in reader, whose file is
// archivePath, on stdout: done, or cancelled by the signal. A mode the
// archive does not keep is shown as x would make it under umask.
Result ListArchive(const ArchiveReader& reader, const std::vector<bool>& selected,
                   const char* archivePath, ListForm form, uint16_t umask,
                   const Terminal& terminal);

// t's last line: "OK: 2 files, 11 bytes", of the selected entries.
void PrintTested(const ArchiveReader& reader, const std::vector<bool>& selected);

// "1 file", "2 files".
std::string FileCount(long long count);
