// A file being written that is deleted again unless it was completed: no
// partial output stays behind.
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

    // Creates (or empties) the file for writing, unshared; false on failure.
    bool Create(const std::string& path);
    // Creates a file under a free temporary name in the tree's current
    // level (OutputTree::CreateTemporary); false on failure.
    bool CreateTemporary(OutputTree& tree);
    // The path given to Create, or the temporary name in the tree.
    const std::string& Name() const { return path; }
    // Writes count bytes with one call; false when fewer went out.
    bool Write(const void* bytes, DWORD count);
    // Closes the file and keeps it; false when closing failed.
    bool Close();
    // Closes the file if open and deletes it.
    void Discard();
    bool IsOpen() const { return handle != INVALID_HANDLE_VALUE; }

  private:
    HANDLE handle = INVALID_HANDLE_VALUE;
    std::string path;
    OutputTree* tree = nullptr;  // where path is, when CreateTemporary made it
};
