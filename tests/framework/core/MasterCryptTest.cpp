/*
 * Checks the AES-128-CBC text cipher against fixed vectors, by round trips at block edges, and on
 * input or keys it must refuse. Cipher text travels as Base64, and the plain text is filled up
 * with zero bytes, which decryption drops again. TryDecrypt reports failure as an empty optional
 * with a reason, while Decrypt turns it into an empty string.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Settings.h"
#include "framework/core/Base64.h"
#include "framework/core/MasterCrypt.h"

using Client::Framework::Base64;
using Client::Framework::MasterCrypt;

namespace {
// Both texts are exactly 16 bytes; the "short" key further down shows that another length makes
// the cipher unusable.
const MasterCrypt kCrypt("0123456789abcdef", "fedcba9876543210");
}

// Vectors from `openssl enc -aes-128-cbc -nopad` over the text completed with zero bytes to whole blocks.
TEST(MasterCryptTest, MatchesFixedVectors) {
    struct Case {
        std::string text, cipher;
    };
    const Case cases[] = {
        {R"({"id":1})", "ruSpA4LfoR4RJ9hER8VdQA=="},                         // 8 bytes, 8 zeros added
        {"0123456789ABCDEF", "cWNtN9G7OrdfnapNuoEaXw=="},                    // a whole block, nothing added
        {"星光玫瑰 master", "j04S6R003+6O88VYOm+sJ8s6d18JP1t8UrjpQovrbdo="},  // 19 UTF-8 bytes
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kCrypt.Encrypt(c.text), c.cipher) << c.text;
        EXPECT_EQ(kCrypt.Decrypt(c.cipher), c.text) << c.text;
    }
}

TEST(MasterCryptTest, RoundTripsWholeAndPartBlocks) {
    for (size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 1000u}) {
        std::string text(n, 'm');
        std::string cipher = kCrypt.Encrypt(text);
        auto bytes = Base64::Decode(cipher);
        ASSERT_TRUE(bytes);
        // Rounds up to whole blocks: 17 gives 32, 16 stays 16 and 0 stays 0.
        EXPECT_EQ(bytes->size(), (n + 15) / 16 * 16) << n;  // completed, never a whole extra block
        // For n = 0 this expects an optional holding an empty text, which differs from the empty
        // optional of a failure.
        EXPECT_EQ(kCrypt.TryDecrypt(cipher), text) << n;
    }
    // The first text differs only in the case of its last letter, and that is enough to lose the
    // message.
    EXPECT_NE(MasterCrypt("0123456789abcdeF", "fedcba9876543210").Decrypt(kCrypt.Encrypt("secret text")), "secret text");
}

TEST(MasterCryptTest, RefusesWhatIsNoCipherText) {
    struct Case {
        const char* what;
        std::string input;
        const char* reason;
    };
    const Case cases[] = {
        {"not Base64", "%%%", "not Base64"},
        {"part of a block", Base64::Encode(std::string(20, 'x')), "whole number of cipher blocks"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(kCrypt.TryDecrypt(c.input, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what;
        EXPECT_EQ(kCrypt.Decrypt(c.input), "") << c.what;
    }
    MasterCrypt shortKey("short", "fedcba9876543210");
    EXPECT_FALSE(shortKey.usable());
    EXPECT_EQ(shortKey.Encrypt("x"), "");
    // This is the valid cipher text of the first vector, so the refusal comes from the key alone.
    EXPECT_FALSE(shortKey.TryDecrypt("ruSpA4LfoR4RJ9hER8VdQA=="));
}

TEST(MasterCryptTest, ShippedSettingsGiveAUsableCipher) {
    ASSERT_TRUE(engine::Settings::MergeFile(std::filesystem::path(LUMIROSE_TEST_DIR) / "../resources/Settings/settings.json"));
    auto crypt = MasterCrypt::FromSettings();
    ASSERT_TRUE(crypt.usable());
    EXPECT_EQ(crypt.Decrypt(crypt.Encrypt("[{\"id\":1}]")), "[{\"id\":1}]");
}
