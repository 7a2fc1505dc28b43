// A file written under a temporary name of its own in a held directory and
// given its real name only when complete: no partial output ever takes the
// name, and an earlier file of that name survives every failure. The
// temporary is removed in one place, Discard, unless Commit named it.
#pragma once

#include <windows.h>

#include <string>

class OutputTree;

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
    // Writes count bytes with one call; false when fewer went out.
    bool Write(const void* bytes, DWORD count);
    // Closes the file and keeps the temporary; false when closing failed.
    bool Close();
    // Gives the closed temporary the name in the tree's current level,
    // replacing a file there (OutputTree::Replace). False on failure, with
    // the reason in PlatformErrno; the temporary is then removed.
    bool Commit(const std::string& name);
    // Closes the file if open and removes the temporary, unless committed.
    void Discard();
    bool IsOpen() const { return handle != INVALID_HANDLE_VALUE; }

  private:
    HANDLE handle = INVALID_HANDLE_VALUE;
    std::string temporary;
    OutputTree* tree = nullptr;  // where the temporary lies until committed
};
