// The directories of one entry below the output directory, held open while
// its file is written. Each level is opened once, never through a link, and
// the file is then made, renamed and dated relative to the level that was
// checked: a name on the way that is swapped for a link meanwhile leads
// nowhere (Linux: a descriptor per level, openat; Windows: a handle per
// level that forbids renaming or deleting it while held). The chain stays
// open for the next entry, which mostly lies in the same directory.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "util/crt_files.h"

class OutputTree {
  public:
    // outputDir ends with "\" or is empty (the current directory); it may
    // itself be a link.
    explicit OutputTree(const std::string& outputDir);
    ~OutputTree();
    OutputTree(const OutputTree&) = delete;
    OutputTree& operator=(const OutputTree&) = delete;

    enum class Step { entered, link, mkdirFailed, openFailed };
    // A failure leaves its reason in PlatformErrno.
    struct Entered {
        Step step;
        std::string path;  // outputDir + the level concerned (or outputDir itself)
    };
    // Makes directory (an entry's directory part, ending with a separator,
    // or empty) the current level: the levels held already stay, the others
    // are opened, the missing ones made.
    Entered Enter(const std::string& directory);
    // Removes the levels made since the last Keep again, as far as they are
    // still empty, and leaves the chain at the level above them.
    void Abandon();
    // What was made so far stays.
    void Keep();
    // The first held level that is no longer where it was opened (moved
    // away, or swapped for a link: what is made in it then lies elsewhere),
    // as outputDir + the levels down to it; empty while all are in place.
    // On Windows the held handles keep every level where it is. (Linux:
    // one lookup of the whole chain; level by level only when that fails.)
    std::string MovedLevel() const;

    // Names directly in the current level. CreateTemporary makes a file
    // for writing and reading back under a free name of our own, which it sets (never one
    // that was there, nor through a link); INVALID_HANDLE_VALUE on failure,
    // with the reason in PlatformErrno.
    HANDLE CreateTemporary(std::string& name);
    bool Remove(const std::string& name);
    // Moves from to the name to only when nothing has that name, so that
    // nothing is replaced; false otherwise (or where the file system cannot
    // tell), and from stays.
    bool TakeFreeName(const std::string& from, const std::string& to);
    // Moves from over to, as MoveFileExA with MOVEFILE_REPLACE_EXISTING:
    // never over a directory or a read-only file, and a link there is
    // replaced, not followed.
    bool Replace(const std::string& from, const std::string& to);
    // Closes file, a handle CreateTemporary gave under name, with both its
    // times set to time: false when closing failed; *timeError is 0 or the
    // errno of the dating. (Linux dates the open descriptor, so no name is
    // looked up again; Windows the closed file by name.) Linux gives it mode
    // first, unless kKeepMode, before anyone can open it by its real name;
    // false when that fails. Windows has no modes.
    static constexpr int kKeepMode = -1;
    bool CloseDated(HANDLE file, const std::string& name, int64_t time, int* timeError,
                    int mode = kKeepMode);
    // The current level itself gets mode (unless kKeepMode; Linux only) and
    // both its times set to time (when dated), through what is held of it,
    // never by name: 0 or the errno of the failure.
    int SetLevelAttributes(int mode, bool dated, int64_t time);
#ifndef _WIN32
    // A symbolic link to target under a free temporary name of our own, as
    // CreateTemporary gives them, dated time: false when it cannot be made,
    // with the reason in errno; *timeError as for CloseDated.
    bool CreateLinkTemporary(const std::string& target, int64_t time, std::string& name,
                             int* timeError);
    // What the name is itself, a link not followed.
    bool LinkIdentity(const std::string& name, FileIdentity* identity);
#endif
    // What the name leads to, links followed; false when it is not there.
    bool Identity(const std::string& name, FileIdentity* identity);
    // What an open file of CreateTemporary is; it keeps that under any name.
    bool Identity(HANDLE file, FileIdentity* identity);
    // An open file of CreateTemporary written in order and read back at
    // any offset between the writes. Append writes count bytes at end, where
    // the writes before ended, with one call (*written: how many went out);
    // ReadAt reads count of the bytes written from offset on. False on
    // failure, with the reason in PlatformErrno.
    static bool Append(HANDLE file, int64_t end, const void* bytes, DWORD count, DWORD* written);
    static bool ReadAt(HANDLE file, int64_t offset, void* bytes, DWORD count);

  private:
    struct Level;
    bool OpenRoot();
    // Opens (or makes and opens) the level name below the current one.
    Entered Descend(const std::string& name, const std::string& path);
    void CloseFrom(size_t depth);
#ifdef _WIN32
    int SetModificationTime(const std::string& name, int64_t time);
    std::string Place(const std::string& name) const;  // the path of name in the current level
#else
    bool ChainInPlace() const;
#endif

    const std::string outputDir;
#ifdef _WIN32
    HANDLE root = INVALID_HANDLE_VALUE;
#else
    int root = -1;
#endif
    std::vector<Level> levels;
    uint32_t nextTemporary;
};

// The length of the names CreateTemporary gives for temporary files, so that
// a path can be checked before anything is written.
inline constexpr size_t kTemporaryNameLength = 15;  // "kq5" 8 hex digits ".tmp"
