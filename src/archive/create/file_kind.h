// What creation's entry order knows of a file before reading it whole: its
// kind (the extension of its name) and whether its bytes are compressed
// already, by that extension or by the signature its first bytes carry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The extension of the name's last component in lower case, without its
// dot; empty when there is none. A leading dot (".profile") starts no
// extension.
std::string NameKind(const std::string& name);

// The last component of the name up to its extension's dot, in lower case.
std::string NameStem(const std::string& name);

// Whether files of this kind (as NameKind gives it) hold compressed data.
bool IsCompressedKind(const std::string& kind);

// How many first bytes HasCompressedSignature looks at.
inline constexpr size_t kSignatureBytes = 8;

// Whether the first bytes of a file (size of them, fewer when the file is
// shorter) begin as a compressed format's do.
bool HasCompressedSignature(const uint8_t* head, size_t size);
