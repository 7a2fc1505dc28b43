// The tool's commands on the drivers: each returns the driver's result,
// which outcome.h turns into the exit status.
#pragma once

#include <string>
#include <vector>

#include "archive/disk/entry_writer.h"
#include "archive/report/result.h"
#include "tool_options.h"

class ArchiveReader;
class TerminalInteraction;
struct Terminal;

// The typed argument as a path of the library: code page 932, "\" between
// the components. False after a complaint when it has no faithful form.
bool ToLibraryPath(const std::string& typed, const Terminal& terminal, std::string& path);

// c: the archive written under the name typed, or to standard output.
Result CreateCommand(const ToolOptions& options, const Terminal& terminal,
                     TerminalInteraction& user);

// An archive opened for x, d, l or t: where it is read from, the directory
// to write or compare below ("\"-terminated, or empty), and the entries the
// names select (every entry when none is named).
struct OpenedArchive {
    std::string path;
    std::string outputDir;
    std::vector<bool> selected;
};
// Opens it in reader (standard input first copied to the file of
// stdinCopy, made here), resolves DIR and the names, and sets the reader's
// selection to opened.selected.
Result OpenCommandArchive(const ToolOptions& options, const Terminal& terminal,
                          ArchiveReader& reader, OpenedArchive& opened,
                          class PrivateTemp& stdinCopy);

// x, d and t on the opened archive; x restores the record's modes under
// modes.
Result ExtractCommand(ArchiveReader& reader, const OpenedArchive& opened, TerminalInteraction& user,
                      const ModeRules& modes);
Result CompareCommand(ArchiveReader& reader, const OpenedArchive& opened, TerminalInteraction& user,
                      const Terminal& terminal);
Result TestCommand(ArchiveReader& reader, const OpenedArchive& opened, TerminalInteraction& user);
