#include "kq5_host.h"

#include "test_files.h"
#include "util/crt_files.h"

std::string ProgramDirectory() {
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string exe(path, length);
    return exe.substr(0, exe.rfind('\\') + 1);
}

std::set<std::string> WorkDirectories() {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::set<std::string> found;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((std::string(temp) + "kqt*.tmp").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return found;
    do {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            found.insert(std::string(temp) + data.cFileName + "\\");
        }
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return found;
}

namespace {

void AddTree(const std::string& directory, const std::string& relative, Tree& tree, Times* times) {
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((directory + relative + "*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = data.cFileName;
        if (name == "." || name == "..") continue;
        const std::string path = relative + name;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            tree[path + "\\"] = "";
            AddTree(directory, path + "\\", tree, times);
            continue;
        }
        tree[path] = ReadWholeFile(directory + path);
        FileStatus status;
        if (times && FileStat((directory + path).c_str(), &status) == 0) {
            (*times)[path] = status.modified;
        }
    } while (FindNextFileA(find, &data));
    FindClose(find);
}

}  // namespace

Tree TreeOf(const std::string& directory, Times* times) {
    Tree tree;
    AddTree(directory, "", tree, times);
    return tree;
}
