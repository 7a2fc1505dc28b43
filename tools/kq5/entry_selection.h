// The entries that NAME arguments select: an entry by its name, every entry
// below a directory, or those a shell pattern matches ("*" and "?" match
// "/" too, as tar's wildcards do by default).
#pragma once

#include <string>
#include <vector>

class ArchiveDirectory;

class EntrySelection {
  public:
    // names as typed, in the terminal's encoding with "/"; none selects all.
    EntrySelection(std::vector<std::string> names, std::string encoding);

    // The entries selected, by index; and the names that select none.
    std::vector<bool> Of(const ArchiveDirectory& directory,
                         std::vector<std::string>& unmatched) const;

  private:
    // The entry's name in the form the names were typed in.
    std::string AsTyped(const std::string& entryName) const;
    bool Matches(const std::string& name, const std::string& shownEntry) const;
    std::vector<std::string> names;
    std::string encoding;
};
