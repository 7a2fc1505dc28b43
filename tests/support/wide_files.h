// Files and directories whose names the code page cannot spell: made
// through the wide calls on Windows and under their host names on Linux,
// where the library's own calls cannot make them. Each is removed again,
// in reverse order, when the object goes.
#pragma once

#include <string>
#include <vector>

class WideNamedFiles {
  public:
    WideNamedFiles() = default;
    ~WideNamedFiles();
    WideNamedFiles(const WideNamedFiles&) = delete;
    WideNamedFiles& operator=(const WideNamedFiles&) = delete;

    // In directory (a code page path ending with "\"), a name in UTF-16 with
    // "/" between components. Natively the lone surrogates U+DC80 to U+DCFF
    // stand for host bytes that are not UTF-8, and a "\" is part of a name.
    bool File(const std::string& directory, const std::u16string& name, const std::string& bytes);
    bool Directory(const std::string& directory, const std::u16string& name);

  private:
    struct Made {
        std::string hostPath;   // natively
        std::wstring widePath;  // on Windows
        bool directory;
    };
    bool Locate(const std::string& directory, const std::u16string& name, Made& made);
    std::vector<Made> made;
};
