// A file written under a temporary name of its own in a held directory and
// given its real name only when complete: no partial output ever takes the
// name, and an earlier file of that name survives every failure. The
// temporary is removed in one place, Discard, unless Commit named it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "util/crt_files.h"
#include "util/output_tree.h"

class OutputFile {
  public:
    OutputFile() = default;
    ~OutputFile() { Discard(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates a file under a free temporary name in the tree's current
    // level (OutputTree::CreateTemporary), which must outlive this file;
    // false on failure, with the reason in PlatformErrno.
    bool CreateTemporary(OutputTree& tree);
    // The temporary name in the tree's current level.
    const std::string& Name() const { return temporary; }
    // Writes count bytes after those written before with one call; false
    // when fewer went out.
    bool Write(const void* bytes, DWORD count);
    // Reads count of the bytes written so far from offset on back into
    // bytes; false when they cannot all be read, with the reason in
    // PlatformErrno.
    bool ReadAt(int64_t offset, void* bytes, DWORD count);
    // What the open file is on disk; it stays that under its name.
    bool Identity(FileIdentity* identity) const;
    // Closes the file and keeps the temporary; false when closing failed.
    bool Close();
    // The same, with both its times set to time: *timeError is 0 or the
    // errno of the dating; and its mode, unless kKeepMode
    // (OutputTree::CloseDated).
    bool Close(int64_t time, int* timeError, int mode = OutputTree::kKeepMode);
    // Linux only (Windows makes no links): the open temporary, whose bytes
    // were there to be read back, gives way to a symbolic link to target
    // under a temporary name of its own, dated time (*timeError as for
    // Close); Commit and Discard then take the link. False when it cannot be
    // made, the reason in errno, nothing left.
    bool BecomeLink(const std::string& target, int64_t time, int* timeError);
    // Gives the closed temporary the name when nothing has it yet, so that
    // nothing is replaced (OutputTree::TakeFreeName); false otherwise, and
    // the temporary stays for Commit or Discard.
    bool CommitToFreeName(const std::string& name);
    // Gives the closed temporary the name in the tree's current level,
    // replacing a file there (OutputTree::Replace). False on failure, with
    // the reason in PlatformErrno; the temporary is then removed.
    bool Commit(const std::string& name);
    // Closes the file if open and removes the temporary, unless committed.
    void Discard();
    bool IsOpen() const { return handle != INVALID_HANDLE_VALUE; }

  private:
    HANDLE handle = INVALID_HANDLE_VALUE;
    int64_t written = 0;  // where the next Write goes
    std::string temporary;
    OutputTree* tree = nullptr;  // where the temporary lies until committed
};
