#include "archive/create/file_kind.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "util/path_toolkit.h"

namespace {

// Formats that leave a general coder nothing to find: compressors, packed
// containers (archives, packages, office documents), images and media.
constexpr const char* kCompressedKinds[] = {
    "7z",    "apk",  "avif", "br",   "bz2", "cab",  "deb", "docx", "epub", "flac", "gif",
    "gz",    "heic", "jar",  "jpeg", "jpg", "kq5",  "lz",  "lz4",  "lzma", "m4a",  "mkv",
    "mov",   "mp3",  "mp4",  "odp",  "ods", "odt",  "ogg", "opus", "png",  "pptx", "rar",
    "rpm",   "svgz", "tbz2", "tgz",  "txz", "udeb", "war", "webm", "webp", "whl",  "woff",
    "woff2", "xlsx", "xpi",  "xz",   "z",   "zip",  "zst",
};

// Leading bytes of the same formats, for files whose name says nothing.
struct Signature {
    const char* bytes;
    size_t size;
};
constexpr Signature kSignatures[] = {
    {"\x1f\x8b", 2},  // gzip
    {"BZh", 3},       // bzip2
    {"\xfd"
     "7zXZ\0",
     6},                        // xz
    {"\x28\xb5\x2f\xfd", 4},    // zstd
    {"PK\x03\x04", 4},          // zip and its kin
    {"7z\xbc\xaf\x27\x1c", 6},  // 7-Zip
    {"Rar!\x1a\x07", 6},        // RAR
    {"LZIP", 4},                // lzip
    {"\x89PNG", 4},             // PNG
    {"\xff\xd8\xff", 3},        // JPEG
    {"GIF8", 4},                // GIF
    {"kq01", 4},                // our own archives
};

// The last component of the name: after the last separator.
std::string LastComponent(const std::string& name) {
    const std::vector<size_t> separators = NameSeparators(name);
    return separators.empty() ? name : name.substr(separators.back() + 1);
}

// The position of the extension's dot in the component, npos for none. A
// byte after a lead byte is never a dot.
size_t ExtensionDot(const std::string& component) {
    size_t dot = std::string::npos;
    const char* const begin = component.data();
    const char* const end = begin + component.size();
    for (const char* at = begin; at < end; at += NameCharacterBytes(at, end)) {
        if (*at == '.' && at != begin) dot = static_cast<size_t>(at - begin);
    }
    return dot;
}

// ASCII letters in lower case; the bytes of double-byte characters as they are.
std::string Lowered(const std::string& text) {
    std::string lowered;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    for (const char* at = begin; at < end;) {
        const size_t bytes = NameCharacterBytes(at, end);
        if (bytes == 1 && *at >= 'A' && *at <= 'Z') {
            lowered += static_cast<char>(*at - 'A' + 'a');
        } else {
            lowered.append(at, bytes);
        }
        at += bytes;
    }
    return lowered;
}

}  // namespace

std::string NameKind(const std::string& name) {
    const std::string component = LastComponent(name);
    const size_t dot = ExtensionDot(component);
    return dot == std::string::npos ? std::string() : Lowered(component.substr(dot + 1));
}

std::string NameStem(const std::string& name) {
    const std::string component = LastComponent(name);
    return Lowered(component.substr(0, ExtensionDot(component)));
}

bool IsCompressedKind(const std::string& kind) {
    return std::any_of(std::begin(kCompressedKinds), std::end(kCompressedKinds),
                       [&](const char* each) { return kind == each; });
}

bool HasCompressedSignature(const uint8_t* head, size_t size) {
    return std::any_of(std::begin(kSignatures), std::end(kSignatures), [&](const Signature& s) {
        return size >= s.size && std::memcmp(head, s.bytes, s.size) == 0;
    });
}
