#include "archive/create/public_password.h"

#include <cstdio>

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

uint8_t HexByte(const std::string& text, size_t at) {
    return static_cast<uint8_t>(HexValue(text[at]) * 16 + HexValue(text[at + 1]));
}

}  // namespace

bool ReadPublicPassword(const std::string& text, PasswordKey* key) {
    if (text.size() < 15 || text.compare(0, 4, "pub-") != 0 || text[8] != '-' || text[13] != '-') {
        return false;
    }
    for (size_t at : {4, 5, 6, 7, 9, 10, 11, 12, 14}) {
        if (HexValue(text[at]) < 0) return false;
    }
    key->key[0] = HexByte(text, 4);
    key->key[1] = HexByte(text, 6);
    key->key[2] = HexByte(text, 9);
    key->key[3] = HexByte(text, 11);
    bool twoDigits = text.size() > 15 && HexValue(text[15]) >= 0;
    key->checkByte = twoDigits ? HexByte(text, 14) : static_cast<uint8_t>(HexValue(text[14]));
    return true;
}

std::string MakePublicPassword(const PasswordKey& key) {
    char text[32];
    std::snprintf(text, sizeof text, "pub-%02x%02x-%02x%02x-%02x", key.key[0], key.key[1],
                  key.key[2], key.key[3], key.checkByte);
    return text;
}
