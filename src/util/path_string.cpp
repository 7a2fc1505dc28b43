#include "util/path_string.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "util/path_toolkit.h"

namespace {

char* Allocate(int size) {
    return static_cast<char*>(std::malloc(static_cast<size_t>(size)));
}

}  // namespace

PathString::PathString() : text(Allocate(minimumCapacity)), capacity(minimumCapacity) {
    text[0] = '\0';
}

PathString::PathString(const char* source) {
    int n = lstrlenA(source) + 1;
    capacity = n > minimumCapacity ? n : minimumCapacity;
    text = Allocate(capacity);
    std::memcpy(text, source, static_cast<size_t>(n));
}

// The whole buffer is copied, so the copy has the same capacity.
PathString::PathString(const PathString& other)
    : text(Allocate(other.capacity)), capacity(other.capacity) {
    std::memcpy(text, other.text, static_cast<size_t>(capacity));
}

PathString::~PathString() {
    std::free(text);
}

char* PathString::Grow(int newCapacity, int keep) {
    char* old = text;
    text = Allocate(newCapacity);
    std::memcpy(text, old, static_cast<size_t>(keep));
    capacity = newCapacity;
    return old;
}

PathString& PathString::Assign(const char* source) {
    int n = lstrlenA(source) + 1;
    // The old buffer is released only after the copy: source may lie in it.
    char* old = capacity < n ? Grow(n, 0) : nullptr;
    std::memmove(text, source, static_cast<size_t>(n));
    std::free(old);
    return *this;
}

PathString& PathString::Assign(const PathString& other) {
    if (&other != this) Assign(other.text);
    return *this;
}

void PathString::Append(const char* source) {
    int a = lstrlenA(source);
    int p = lstrlenA(text);
    char* old = capacity < p + a + 1 ? Grow(p + a + 1, p) : nullptr;
    std::memmove(text + p, source, static_cast<size_t>(a));
    text[p + a] = '\0';
    // Released only now: the appended text may have been our own old buffer.
    std::free(old);
}

void PathString::AppendChar(char c) {
    int p = lstrlenA(text);
    // Doubling suffices: growth is only needed at 259 bytes or more.
    if (capacity < p + 2) std::free(Grow(2 * p, p));
    text[p] = c;
    text[p + 1] = '\0';
}

void PathString::SetTrailingSeparator(bool add) {
    const bool endsWithSeparator = EndsWithSeparator(text);
    if (endsWithSeparator && !add) {
        text[lstrlenA(text) - 1] = '\0';
    } else if (!endsWithSeparator && add) {
        AppendChar('\\');
    }
}

PathString& PathString::GetLastComponent(PathString& destination) const {
    return destination.Assign(SplitPath(text).fileName.c_str());
}

PathString& PathString::Split(PathString& directory, PathString& name,
                              PathString& extension) const {
    // The parts are copied out first: a destination may be this very object.
    const PathParts parts = SplitPath(text);
    const std::string directoryPart =
        parts.directory.substr(0, parts.directory.size() - !parts.directory.empty());
    const std::string extensionPart = parts.extension.empty() ? "" : parts.extension.substr(1);
    directory.Assign(directoryPart.c_str());
    name.Assign(parts.baseName.c_str());
    return extension.Assign(extensionPart.c_str());
}

void PathString::CopyTo(char* buffer, int limit) const {
    int n = limit == -1 ? lstrlenA(text) + 1 : (limit < capacity ? limit : capacity);
    lstrcpynA(buffer, text, n);
}
