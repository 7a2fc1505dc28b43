#include "list_command.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <optional>

#include "archive/disk/tree_directories.h"
#include "archive/format/archive_directory.h"
#include "archive/format/entry_extras.h"
#include "archive/read/archive_reader.h"
#include "ui/terminal_encoding.h"
#include "ui/terminal_signals.h"
#include "util/crt_files.h"
#include "util/path_toolkit.h"
#include "util/printable_name.h"

namespace {

// "YYYY-MM-DD HH:MM:SS" in local time.
std::string LocalTime(int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    char text[32] = "(unknown time)";
    if (const std::tm* local = std::localtime(&time)) {
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", local);
    }
    return text;
}

enum class Kind { file, link, dir };

// One line of the list: an entry or a directory of the record.
struct Listed {
    Kind kind;
    std::optional<uint16_t> storedMode;
    int64_t size;
    std::optional<int64_t> time;
    std::string name;  // as an entry's, "\" between components
    const std::string* linkTarget;
};

// "drwxr-xr-x" as ls and tar write it, setuid, setgid and sticky included.
std::string ModeText(Kind kind, int mode) {
    std::string text = kind == Kind::dir ? "d" : kind == Kind::link ? "l" : "-";
    static const char kLetters[] = "rwx";
    for (int bit = 8; bit >= 0; --bit) {
        text += (mode >> bit) & 1 ? kLetters[(8 - bit) % 3] : '-';
    }
    const auto idBit = [&](size_t at, int flag, char set, char unset) {
        if (mode & flag) text[at] = text[at] == 'x' ? set : unset;
    };
    idBit(3, 04000, 's', 'S');
    idBit(6, 02000, 's', 'S');
    idBit(9, 01000, 't', 'T');
    return text;
}

// The mode shown for people: the stored one, else what x makes without
// one (a link's own mode is always all bits).
int ShownMode(const Listed& listed, uint16_t umask) {
    if (listed.kind == Kind::link) return listed.storedMode.value_or(0777);
    if (listed.storedMode) return *listed.storedMode;
    return (listed.kind == Kind::dir ? 0777 : 0666) & ~umask;
}

// A link's target is the bytes of a host path: shown as a name when it has
// a Shift-JIS form, else with every byte beyond printable ASCII escaped. A
// backslash, which a name would show as "/", is escaped too.
std::string ShownTarget(const std::string& target, Printed printed, const Terminal& terminal) {
    std::string name;
    if (target.find('\\') == std::string::npos && PathFromUtf8(target, name)) {
        return ToTerminalEncoding(PrintableName(NameWithSlashes(name), printed), terminal.encoding);
    }
    std::string shown;
    for (const char byte : target) {
        const unsigned char value = static_cast<unsigned char>(byte);
        if (value < 0x20 || value >= 0x7F || byte == '\\') {
            shown += OctalEscapes(&byte, 1);
        } else {
            shown += byte;
        }
    }
    return shown;
}

void PrintListed(const Listed& listed, ListForm form, uint16_t umask, const Terminal& terminal) {
    const Printed printed = form == ListForm::Tabs ? Printed::tabField : Printed::name;
    // Both forms part the name into characters and convert it alike;
    // they differ only in how a tab and a line break are written.
    std::string shown =
        ToTerminalEncoding(PrintableName(NameWithSlashes(listed.name), printed), terminal.encoding);
    const std::string target =
        listed.linkTarget ? ShownTarget(*listed.linkTarget, printed, terminal) : "";
    if (form == ListForm::Tabs) {
        // Size, seconds since 1970-01-01 UTC, name, then the columns that
        // came later: the stored mode in octal, the kind, the link target.
        char mode[8] = "";
        if (listed.storedMode) std::snprintf(mode, sizeof mode, "%04o", *listed.storedMode);
        const char* kind = listed.kind == Kind::dir    ? "dir"
                           : listed.kind == Kind::link ? "link"
                                                       : "file";
        const std::string time = listed.time ? std::to_string(*listed.time) : "";
        std::printf("%" PRId64 "\t%s\t%s\t%s\t%s\t%s\n", listed.size, time.c_str(), shown.c_str(),
                    mode, kind, target.c_str());
        return;
    }
    // One line per entry, whatever bytes its name holds; a directory with
    // "/" after it and a link with its target, as tar tv shows them.
    if (listed.kind == Kind::dir) shown += "/";
    if (listed.kind == Kind::link) shown += " -> " + target;
    std::printf("%s %12" PRId64 "  %s  %s\n",
                ModeText(listed.kind, ShownMode(listed, umask)).c_str(), listed.size,
                listed.time ? LocalTime(*listed.time).c_str() : "(unknown time)", shown.c_str());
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
                   const char* archivePath, ListForm form, uint16_t umask,
                   const Terminal& terminal) {
    const ArchiveDirectory& directory = *reader.Directory();
    const TreeExtras* extras = reader.Extras();
    long long total = 0;
    long long count = 0;
    for (int32_t i = 0; i < directory.fileCount; ++i) {
        if (CancelRequested()) return Result::cancelled;
        const size_t at = static_cast<size_t>(i);
        if (!selected[at]) continue;
        const EntryExtras* entry =
            extras && !extras->entries.empty() ? &extras->entries[at] : nullptr;
        const bool link = entry && entry->linkTarget;
        PrintListed(
            {link ? Kind::link : Kind::file, entry ? entry->mode : std::nullopt, directory.sizes[i],
             entry && entry->modified ? *entry->modified : directory.times[i], directory.names[i],
             link ? &*entry->linkTarget : nullptr},
            form, umask, terminal);
        total += directory.sizes[i];
        ++count;
    }
    // The record's directories after the entries: the entries keep archive
    // order, which from level 1 on is not the tree's, so a directory could
    // not stand before all it holds; the record lists each before those
    // below it. With names, those on the way to an entry chosen.
    if (extras) {
        const bool all = std::find(selected.begin(), selected.end(), false) == selected.end();
        for (const ChosenDirectory& chosen :
             ChosenDirectories(*extras, directory, all ? nullptr : &selected)) {
            if (CancelRequested()) return Result::cancelled;
            PrintListed(
                {Kind::dir, chosen.record->mode, 0, chosen.record->modified, chosen.name, nullptr},
                form, umask, terminal);
        }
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
