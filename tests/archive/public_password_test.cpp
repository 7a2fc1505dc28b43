// Public passwords: which texts spell out a key, and what key they spell.
#include "archive/create/public_password.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(PublicPassword, ExactRuleOfTheSpelledOutKey) {
    struct Case {
        std::string text;
        bool isPublic;
        std::vector<uint8_t> key;
        uint8_t checkByte;
    } cases[] = {
        {"pub-0123-4567-89", true, {0x01, 0x23, 0x45, 0x67}, 0x89},
        {"pub-ABCD-ef01-2", true, {0xAB, 0xCD, 0xEF, 0x01}, 0x02},      // 15 bytes, one digit
        {"pub-0123-4567-8x", true, {0x01, 0x23, 0x45, 0x67}, 0x08},     // byte 15 no digit
        {"pub-0123-4567-89zz!", true, {0x01, 0x23, 0x45, 0x67}, 0x89},  // the rest ignored
        {"pub-0123-4567-", false, {}, 0},
        {"pub-01g3-4567-89", false, {}, 0},
        {"pub-0123-4567-g9", false, {}, 0},
        {"Pub-0123-4567-89", false, {}, 0},
        {"pub-0123_4567-89", false, {}, 0},
        {"pub-0123-4567+89", false, {}, 0},
        {"", false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PasswordKey key;
        ASSERT_EQ(c.isPublic, ReadPublicPassword(c.text, &key));
        if (c.isPublic) {
            EXPECT_EQ(c.key, std::vector<uint8_t>(key.key, key.key + 4));
            EXPECT_EQ(c.checkByte, key.checkByte);
        }
    }
}

TEST(PublicPassword, MadeFromAKeyItReadsBackAsThatKey) {
    PasswordKey derived = DeriveKey("パスワード", std::string("パスワード").size());
    const std::string text = MakePublicPassword(derived);
    ASSERT_EQ(16u, text.size());
    EXPECT_EQ(0u, text.find("pub-"));
    PasswordKey read;
    ASSERT_TRUE(ReadPublicPassword(text, &read));
    EXPECT_EQ(std::vector<uint8_t>(derived.key, derived.key + 4),
              std::vector<uint8_t>(read.key, read.key + 4));
    EXPECT_EQ(derived.checkByte, read.checkByte);
    // Lower-case digits, two per byte.
    PasswordKey small;
    small.key[0] = 0xAB;
    small.checkByte = 0x05;
    EXPECT_EQ("pub-ab00-0000-05", MakePublicPassword(small));
}

}  // namespace
