// The public password: a text that spells out a key and its check byte in
// hexadecimal, "pub-kkkk-kkkk-cc", so that an archive's password can be
// handed out without the password it was made from.
#pragma once

#include <string>

#include "archive/format/archive_format.h"

// The key a public password spells out; false for any other text, which is
// then an ordinary password. At least 15 bytes, "pub-" at 0-3, "-" at 8 and
// 13, hexadecimal digits (either case) at 4-7, 9-12 and 14; the check byte
// is bytes 14-15 when byte 15 is a digit too, else byte 14 alone. Anything
// after the check byte is ignored.
bool ReadPublicPassword(const std::string& text, PasswordKey* key);

// "pub-%02x%02x-%02x%02x-%02x" of the key bytes and the check byte.
std::string MakePublicPassword(const PasswordKey& key);
