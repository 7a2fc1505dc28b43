/*
 * Decides which entries of an archive the typed names select. The constructor trims and keeps the
 * names; Of then brings each entry's name into the typed form with AsTyped and tries every name on
 * it with Matches. The const methods leave the names as they are, so one selection can serve
 * several directories. Matching follows the platform: PathMatchSpecA on Windows, fnmatch
 * elsewhere.
 */
#include "entry_selection.h"

#ifdef _WIN32
#include <shlwapi.h>
#include <windows.h>
#else
#include <fnmatch.h>
#endif

#include <utility>

#include "archive/format/archive_directory.h"
#include "ui/terminal_encoding.h"
#include "util/path_toolkit.h"

EntrySelection::EntrySelection(std::vector<std::string> typed, std::string encoding)
    : encoding(std::move(encoding)) {
    for (std::string& name : typed) {
        // "t1/" and "t1" name the same directory.
        while (name.size() > 1 && (name.back() == '/' || name.back() == '\\')) name.pop_back();
        names.push_back(std::move(name));
    }
}

std::string EntrySelection::AsTyped(const std::string& entryName) const {
#ifdef _WIN32
    // The arguments come in code page 932, as the names are.
    return NameWithSlashes(entryName);
#else
    return ToTerminalEncoding(NameWithSlashes(entryName), encoding);
#endif
}

bool EntrySelection::Matches(const std::string& name, const std::string& shownEntry) const {
    // Equality comes first so that a name with pattern characters still selects itself: to fnmatch
    // "a[1].txt" means "a1.txt".
    if (name == shownEntry) return true;
#ifdef _WIN32
    // The platform's wildcards; a directory selects what is below it.
    std::string entry = shownEntry, pattern = name;
    for (char& c : entry)
        if (c == '/') c = '\\';
    for (char& c : pattern)
        if (c == '/') c = '\\';
    return PathMatchSpecA(entry.c_str(), pattern.c_str()) ||
           PathMatchSpecA(entry.c_str(), (pattern + "\\*").c_str());
#else
    // FNM_LEADING_DIR: a name matches what is below it as well.
    return fnmatch(name.c_str(), shownEntry.c_str(), FNM_LEADING_DIR) == 0;
#endif
}

std::vector<bool> EntrySelection::Of(const ArchiveDirectory& directory,
                                     std::vector<std::string>& unmatched) const {
    // With no names typed every entry starts out selected and the loops change nothing.
    std::vector<bool> selected(static_cast<size_t>(directory.fileCount), names.empty());
    std::vector<bool> used(names.size(), false);
    for (int32_t i = 0; i < directory.fileCount; ++i) {
        const std::string shown = AsTyped(directory.names[static_cast<size_t>(i)]);
        for (size_t n = 0; n < names.size(); ++n) {
            // No break after a match: with "t1" and "t1/a" typed, the entry "t1/a" must mark both
            // as used, or one would be reported as unmatched.
            if (Matches(names[n], shown)) selected[static_cast<size_t>(i)] = used[n] = true;
        }
    }
    unmatched.clear();
    for (size_t n = 0; n < names.size(); ++n) {
        if (!used[n]) unmatched.push_back(names[n]);
    }
    return selected;
}
