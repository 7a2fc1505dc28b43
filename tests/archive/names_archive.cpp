// names_archive ARCHIVE [--mode OCTAL NAME | --link TARGET NAME | NAME]...:
// writes an archive with one small file for each name, the name's bytes as
// they are (control characters included), so that the tool's scripts can
// show what kq5 makes of names it cannot create. --mode gives the entry
// that mode in the record's extras; --link makes it a symbolic link to
// TARGET (its data the target, as for readers that know no record).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "archive/format/entry_extras.h"
#include "archive_builder.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs(
            "usage: names_archive ARCHIVE [--mode OCTAL NAME | --link TARGET NAME | NAME]...\n",
            stderr);
        return 2;
    }
    std::vector<Entry> entries;
    TreeExtras extras;
    for (int i = 2; i < argc; ++i) {
        const std::string word = argv[i];
        EntryExtras more;
        std::string data = "data of " + std::to_string(i);
        if ((word == "--mode" || word == "--link") && i + 2 < argc) {
            if (word == "--mode") {
                more.mode = static_cast<uint16_t>(std::strtoul(argv[i + 1], nullptr, 8));
            } else {
                more.linkTarget = data = argv[i + 1];
            }
            i += 2;
        }
        entries.push_back({argv[i], data});
        extras.entries.push_back(more);
    }
    // With its check record, as the tool writes archives.
    BuildOptions options;
    options.checkRecord = true;
    options.extras = &extras;
    const std::string archive = BuildArchive(entries, options);
    std::FILE* file = std::fopen(argv[1], "wb");
    if (!file) return 1;
    bool written = std::fwrite(archive.data(), 1, archive.size(), file) == archive.size();
    return std::fclose(file) == 0 && written ? 0 : 1;
}
