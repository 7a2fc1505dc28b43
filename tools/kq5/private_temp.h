// A temporary directory only the user can enter, for an archive that comes
// from standard input or goes to standard output: the reader needs the
// whole file, and an archive is written once it is complete. It goes, with
// its file, when the object does.
#pragma once

#include <cstdio>
#include <string>

class PrivateTemp {
  public:
    PrivateTemp() = default;
    ~PrivateTemp();
    PrivateTemp(const PrivateTemp&) = delete;
    PrivateTemp& operator=(const PrivateTemp&) = delete;

    // Makes the directory; false when it could not be made.
    bool Make();
    // The one file in it, in the library's form (code page 932, "\").
    const std::string& File() const { return file; }

  private:
    std::string directory;  // the host's own form
    std::string file;
};

// Copies all of the stream into the file; false when reading or writing
// failed or a cancel came.
bool CopyStreamToFile(std::FILE* from, const std::string& file);
// Copies the file to the stream; false when either failed.
bool CopyFileToStream(const std::string& file, std::FILE* to);
// Binary mode for a standard stream (Windows translates line ends otherwise).
void UseBinaryMode(std::FILE* stream);
