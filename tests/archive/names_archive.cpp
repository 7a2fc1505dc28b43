// names_archive ARCHIVE NAME...: writes an archive with one small file for
// each name, the name's bytes as they are (control characters included), so
// that the tool's scripts can show what kq5 makes of names it cannot create.
#include <cstdio>
#include <string>
#include <vector>

#include "archive_builder.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: names_archive ARCHIVE NAME...\n", stderr);
        return 2;
    }
    std::vector<Entry> entries;
    for (int i = 2; i < argc; ++i) entries.push_back({argv[i], "data of " + std::to_string(i)});
    // With its check record, as the tool writes archives.
    BuildOptions options;
    options.checkRecord = true;
    const std::string archive = BuildArchive(entries, options);
    std::FILE* file = std::fopen(argv[1], "wb");
    if (!file) return 1;
    bool written = std::fwrite(archive.data(), 1, archive.size(), file) == archive.size();
    return std::fclose(file) == 0 && written ? 0 : 1;
}
