#include "archive/file_list.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "ui/interaction.h"
#include "ui/messages.h"
#include "util/number_format.h"

namespace {

// The composed texts live in buffers of this size, and the system takes no
// path of MAX_PATH bytes or more.
constexpr size_t kNameBuffer = 1024;

}  // namespace

FileList::FileList(Interaction& interaction, const std::string& baseDir)
    : baseDir(baseDir), interaction(interaction) {}

int FileList::Gather(const std::string& input) {
    return ScanDirectory(input);
}

// Whether baseDir + relative (+ extra bytes such as "\*") fits every buffer
// and the system's limit; a name is never cut, it is refused.
bool FileList::Fits(const std::string& relative, size_t extra) {
    size_t length = baseDir.size() + relative.size() + extra;
    if (length < MAX_PATH && length < kNameBuffer) return true;
    interaction.ShowWarning(FormatText(kNameTooLong, (baseDir + relative).c_str()).c_str());
    return false;
}

int FileList::ScanDirectory(const std::string& relative) {
    if (!Fits(relative, 2)) return -1;
    const std::string directory = baseDir + relative;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((directory + "\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) {
        // A file, or a directory that cannot be listed: reading it later
        // tells the user.
        names.push_back(relative);
        return 0;
    }
    FileIdentity identity;
    bool known = GetFileIdentity(directory.c_str(), &identity);
    if (known) openDirectories.push_back(identity);

    int result = 0;
    do {
        if (std::strcmp(found.cFileName, ".") == 0 || std::strcmp(found.cFileName, "..") == 0) {
            continue;
        }
        const std::string child = relative + "\\" + found.cFileName;
        if (!Fits(child, 0)) {
            result = -1;
            break;
        }
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            FileIdentity inner;
            if (GetFileIdentity((baseDir + child).c_str(), &inner) &&
                std::find(openDirectories.begin(), openDirectories.end(), inner) !=
                    openDirectories.end()) {
                continue;  // a link back up the path
            }
            if (ScanDirectory(child) != 0) {
                result = -1;
                break;
            }
        } else {
            names.push_back(child);
        }
    } while (FindNextFileA(find, &found));
    FindClose(find);
    if (known) openDirectories.pop_back();
    return result;
}
