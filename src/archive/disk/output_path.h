// Where an entry lands on disk. The file system splits a path by the
// platform's lead bytes (CharNextA), so the levels of an entry's directory
// are found that way here (NextSeparator), whatever the format's reading of
// the name.
#pragma once

#include <string>

// The length of the name's directory part, its last separator included; 0
// for a name without one.
size_t DirectoryLength(const std::string& name);

// The levels between outputDir (ending with "\", or empty) and the entries,
// each looked at once for a run of entries that share it (entries come
// directory by directory), not once per entry.
class LevelsOnTheWay {
  public:
    explicit LevelsOnTheWay(const std::string& outputDir) : outputDir(outputDir) {}

    // What the levels of the entry's directory are: all there; one missing,
    // which ends the search (nothing deeper is there either); or one a
    // symbolic link or another reparse point, which Link then names as
    // outputDir + the level. outputDir itself may be a link.
    enum class Found { allThere, missingLevel, link };
    Found Look(const std::string& name);
    const std::string& Link() const { return link; }

  private:
    const std::string outputDir;
    std::string looked;               // the directory part looked at last
    size_t stop = std::string::npos;  // where its search ended: the end of that level
    Found found = Found::allThere;
    std::string link;
};
