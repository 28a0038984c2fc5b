/*
 * Checks pass-phrase encryption that yields Base64 text, first against fixed answers and then by
 * its general rules. The first test is a chain: a pass phrase is encrypted under a password,
 * decrypted again, and the recovered value then encrypts the service id, so an early failure
 * spoils the later steps. The other tests cover key derivation, output length, round trips and
 * refused input, and the Base64 codec is also tested alone. They share only the constants below
 * and can run in any order.
 */
#include "engine/crypto/encryption.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::engine {
namespace {

// The demo service's values, shared by the client configuration and the service's key table.
constexpr std::string_view kGameServiceId = "6f1c2a9e-3b7d-4e58-9a21-c4d0b8e7f315";
constexpr std::string_view kPassword = "lanternfog";
// Derived from the values around it: this is kServicePassPhrase encrypted under kPassword, and
// kRequestKey is kGameServiceId encrypted under kServicePassPhrase. Changing an input means
// computing the dependent texts again.
constexpr std::string_view kEncryptionKey = "kiDE9PJ3NjDOSXKEh0lEuA==";
constexpr std::string_view kServicePassPhrase = "demo-key-13";
constexpr std::string_view kRequestKey =
    "ZcqC8uPRsNLPiQzgnmuss+36jsTYKTeDzfRDSc2lUaYHj1JBKjmwQVgbS5wqutxO";

TEST(Encryption, DemoRequestKeyKnownAnswers) {
    const Encryption encryption;
    // Comparing with a fixed text works only while encryption is deterministic; a random salt or
    // IV per call would break it.
    EXPECT_EQ(encryption.Encrypt(kServicePassPhrase, kPassword), kEncryptionKey);
    const std::optional<std::string> passPhrase = encryption.Decrypt(kEncryptionKey, kPassword);
    ASSERT_TRUE(passPhrase);
    EXPECT_EQ(*passPhrase, kServicePassPhrase);
    const std::string key = encryption.Encrypt(kGameServiceId, *passPhrase);
    EXPECT_EQ(key, kRequestKey);
    // 48 bytes divide evenly by 3, so Base64 gives 48 / 3 * 4 = 64 characters without padding.
    EXPECT_EQ(key.size(), 64u);  // 36 bytes -> 48 cipher bytes
}

TEST(Encryption, KeyIsSha256OfThePassPhrase) {
    // SHA-256("abc"), FIPS 180-2's first example.
    const Encryption::Key key = Encryption().DoConvertPasswordToKey("abc");
    // The size is passed explicitly because a digest may contain zero bytes.
    EXPECT_EQ(EncodeBase64({reinterpret_cast<const char*>(key.data()), key.size()}),
              "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
}

TEST(Encryption, CipherLengthFollowsThePlainLength) {
    const Encryption encryption;
    struct Case {
        size_t plainBytes;
        size_t base64Chars;
    };
    // 16 * (n / 16 + 1) cipher bytes; an empty text is one block of padding.
    for (const Case c : {Case{0, 24}, Case{15, 24}, Case{16, 44}, Case{17, 44}, Case{36, 64}}) {
        const std::string text = encryption.Encrypt(std::string(c.plainBytes, 'x'), kPassword);
        // Base64 writes 4 characters for each started group of 3 bytes: 15 plain bytes make 16
        // cipher bytes, 6 groups, 24 characters, while 16 make 32 bytes, 11 groups, 44 characters.
        EXPECT_EQ(text.size(), c.base64Chars) << c.plainBytes << " plain bytes";
    }
}

TEST(Encryption, RoundTripsAnyTextAndAWrongPassPhraseNeverGivesItBack) {
    const Encryption encryption;
    // Covers the block edge, multi-byte UTF-8, many blocks and an embedded nul, whose explicit
    // length 6 keeps the text from being cut at the nul.
    const std::vector<std::string> texts = {"",
                                            "a",
                                            "exactly sixteen!",
                                            std::string(kGameServiceId),
                                            "초록 등불 안개 속에서",
                                            "emoji \xF0\x9F\x8C\x99 and \xC3\xA9",
                                            std::string(40000, 'z'),
                                            std::string("nul\0in", 6)};
    for (const std::string& text : texts) {
        const std::string cipher = encryption.Encrypt(text, "pass phrase");
        EXPECT_EQ(encryption.Decrypt(cipher, "pass phrase"), text) << text.substr(0, 20);
        // Either a refusal or garbage passes here, since an empty optional is unequal to every
        // string, even "".
        EXPECT_NE(encryption.Decrypt(cipher, "pass phrasf"), text) << text.substr(0, 20);
        EXPECT_NE(encryption.Decrypt(cipher, ""), text) << text.substr(0, 20);
    }
}

TEST(Encryption, DecryptRefusesWhatIsNotACipherText) {
    const Encryption encryption;
    for (const std::string_view bad : {
             "",                              // no block at all
             "not base64!",                   // outside the alphabet
             "kiDE9PJ3NjDOSXKEh0lEuA=",       // length not a multiple of 4
             "kiDE9PJ3NjDOSXKEh0lE",          // 15 bytes: not whole blocks
             "kiDE9PJ3NjDOSXKEh0lEuA==AAAA",  // data after the padding
         }) {
        // The empty text is valid Base64 for zero bytes, as the vectors below show, so Decrypt
        // itself has to refuse it.
        EXPECT_FALSE(encryption.Decrypt(bad, kPassword)) << bad;
    }
}

TEST(Base64, Rfc4648VectorsAndStrictDecoding) {
    const std::vector<std::pair<std::string, std::string>> vectors = {{"", ""},
                                                                      {"f", "Zg=="},
                                                                      {"fo", "Zm8="},
                                                                      {"foo", "Zm9v"},
                                                                      {"foob", "Zm9vYg=="},
                                                                      {"fooba", "Zm9vYmE="},
                                                                      {"foobar", "Zm9vYmFy"},
                                                                      {"\xFF\xFE", "//4="}};
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(EncodeBase64(bytes), text);
        EXPECT_EQ(DecodeBase64(text), bytes) << text;
    }
    // Covers a short group, too many pads, letters after a pad, a trailing newline and the
    // URL-safe alphabet.
    for (const std::string_view bad : {"Zg=", "Z===", "Zg=a", "Zm=v", "Zm9v\n", "-_8="}) {
        EXPECT_FALSE(DecodeBase64(bad)) << bad;
    }
}

}  // namespace
}  // namespace velmora::engine
