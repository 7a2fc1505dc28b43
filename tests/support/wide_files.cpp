#include "wide_files.h"

#include <windows.h>

#include <cstdio>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include "util/utf_forms.h"
#include "win32/host_names.h"
#endif

bool WideNamedFiles::Locate(const std::string& directory, const std::u16string& name, Made& at) {
#ifdef _WIN32
    int size = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, directory.c_str(), -1, nullptr, 0);
    if (size <= 0) return false;
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, directory.c_str(), -1, wide.data(), size);
    wide.pop_back();  // the NUL
    for (char16_t unit : name) wide += unit == u'/' ? L'\\' : static_cast<wchar_t>(unit);
    at.widePath = wide;
    return true;
#else
    std::string host, hostName;
    if (!win32::ToHostPath(directory.c_str(), host) || !Utf16ToUtf8(name, hostName)) return false;
    at.hostPath = host + hostName;
    return true;
#endif
}

bool WideNamedFiles::File(const std::string& directory, const std::u16string& name,
                          const std::string& bytes) {
    Made file{"", L"", false};
    if (!Locate(directory, name, file)) return false;
#ifdef _WIN32
    HANDLE handle = CreateFileW(file.widePath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool complete =
        WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size();
    CloseHandle(handle);
#else
    FILE* handle = std::fopen(file.hostPath.c_str(), "wbx");
    if (!handle) return false;
    bool complete = std::fwrite(bytes.data(), 1, bytes.size(), handle) == bytes.size();
    complete = std::fclose(handle) == 0 && complete;
#endif
    made.push_back(file);
    return complete;
}

bool WideNamedFiles::Directory(const std::string& directory, const std::u16string& name) {
    Made folder{"", L"", true};
    if (!Locate(directory, name, folder)) return false;
#ifdef _WIN32
    if (!CreateDirectoryW(folder.widePath.c_str(), nullptr)) return false;
#else
    if (mkdir(folder.hostPath.c_str(), 0777) != 0) return false;
#endif
    made.push_back(folder);
    return true;
}

WideNamedFiles::~WideNamedFiles() {
    for (auto at = made.rbegin(); at != made.rend(); ++at) {
#ifdef _WIN32
        if (at->directory) {
            RemoveDirectoryW(at->widePath.c_str());
        } else {
            DeleteFileW(at->widePath.c_str());
        }
#else
        if (at->directory) {
            rmdir(at->hostPath.c_str());
        } else {
            unlink(at->hostPath.c_str());
        }
#endif
    }
}
