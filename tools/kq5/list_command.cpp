#include "list_command.h"

#include <cinttypes>
#include <cstdio>
#include <ctime>

#include "archive/read/archive_reader.h"
#include "ui/terminal_encoding.h"
#include "ui/terminal_signals.h"
#include "util/crt_files.h"
#include "util/path_toolkit.h"
#include "util/printable_name.h"

namespace {

// "YYYY-MM-DD HH:MM:SS" in local time.
std::string LocalTime(int32_t seconds) {
    std::time_t time = seconds;
    char text[32] = "(unknown time)";
    if (const std::tm* local = std::localtime(&time)) {
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", local);
    }
    return text;
}

// What the archive is: its arrangement, password, stream modes, record.
std::string ArchiveKind(const ArchiveReader& reader) {
    std::string kind = reader.StubSize() > 0 ? "self-extracting (stub " +
                                                   std::to_string(reader.StubSize()) + " bytes)"
                                             : "plain archive";
    if (reader.HasPassword()) kind += ", password";
    if (reader.LargeMode()) kind += ", largeMode";
    if (reader.FullUpdate()) kind += ", fullUpdate";
    kind += reader.AnnouncesCheckRecord() ? ", with check record (CRC-32)" : ", no check record";
    return kind;
}

// "2 files, 11 bytes, packed 150 bytes (1363.6%); plain archive, ...". The
// packed size is the archive's without the stub: the files share one
// stream, so no file has a packed size of its own.
std::string Totals(const ArchiveReader& reader, const char* archivePath, long long count,
                   long long total) {
    std::string line = FileCount(count) + ", " + std::to_string(total) + " bytes";
    FileStatus status;
    if (FileStat(archivePath, &status) == 0) {
        const long long packed = status.size - reader.StubSize();
        line += ", packed " + std::to_string(packed) + " bytes";
        if (total > 0) {
            char ratio[32];
            std::snprintf(ratio, sizeof ratio, " (%.1f%%)", 100.0 * packed / total);
            line += ratio;
        }
    }
    return line + "; " + ArchiveKind(reader);
}

}  // namespace

std::string FileCount(long long count) {
    return std::to_string(count) + (count == 1 ? " file" : " files");
}

Result ListArchive(const ArchiveReader& reader, const std::vector<bool>& selected,
                   const char* archivePath, ListForm form, const Terminal& terminal) {
    const ArchiveDirectory& directory = *reader.Directory();
    long long total = 0;
    long long count = 0;
    for (int32_t i = 0; i < directory.fileCount; ++i) {
        if (CancelRequested()) return Result::cancelled;
        if (!selected[static_cast<size_t>(i)]) continue;
        // Both forms part the name into characters and convert it alike;
        // they differ only in how a tab and a line break are written.
        const std::string shown = ToTerminalEncoding(
            PrintableName(NameWithSlashes(directory.names[static_cast<size_t>(i)]),
                          form == ListForm::Tabs ? Printed::tabField : Printed::name),
            terminal.encoding);
        if (form == ListForm::Tabs) {
            // Size, seconds since 1970-01-01 UTC, name.
            std::printf("%" PRId32 "\t%" PRId32 "\t%s\n", directory.sizes[i], directory.times[i],
                        shown.c_str());
        } else {
            // One line per entry, whatever bytes its name holds.
            std::printf("%12" PRId32 "  %s  %s\n", directory.sizes[i],
                        LocalTime(directory.times[i]).c_str(), shown.c_str());
        }
        total += directory.sizes[i];
        ++count;
    }
    if (form == ListForm::Human) {
        std::printf("%s\n", Totals(reader, archivePath, count, total).c_str());
    }
    return Result::done;
}

void PrintTested(const ArchiveReader& reader, const std::vector<bool>& selected) {
    const ArchiveDirectory& directory = *reader.Directory();
    long long total = 0;
    long long count = 0;
    for (int32_t i = 0; i < directory.fileCount; ++i) {
        if (!selected[static_cast<size_t>(i)]) continue;
        total += directory.sizes[i];
        ++count;
    }
    std::printf("OK: %s, %lld bytes\n", FileCount(count).c_str(), total);
}
