/*
 * Turns a text into Base64 of its AES ciphertext and back. Encrypt hashes the pass phrase to a
 * key, runs the cipher and encodes the result; Decrypt decodes first, checks the length, then runs
 * the same cipher routine in the other direction. Malformed Base64, a wrong length and a cipher
 * failure all come back as the same empty optional, so a caller cannot tell them apart.
 */
#include "engine/crypto/encryption.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <memory>

namespace velmora::engine {
namespace {

constexpr int kBlockSize = 16;

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// One AES-256-CBC pass (zero IV, PKCS#7) over `input`; none when the cipher refuses, which on
// decryption means the padding did not check out.
std::optional<std::string> RunCipher(bool encrypt, const Encryption::Key& key,
                                     std::string_view input) {
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) return std::nullopt;
    const unsigned char iv[kBlockSize] = {};
    if (EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv,
                          encrypt ? 1 : 0) != 1) {
        return std::nullopt;
    }
    // Padding adds 1 to 16 bytes, so one spare block is enough: 16 plain bytes become 32, and 5
    // become 16.
    std::string output(input.size() + kBlockSize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int written = 0;
    if (EVP_CipherUpdate(context.get(), out, &written,
                         reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1) {
        return std::nullopt;
    }
    int last = 0;
    // The final call writes the last block after what the update produced; when decrypting, this
    // is where the padding is checked. Only then is the true length, written + last, known.
    if (EVP_CipherFinal_ex(context.get(), out + written, &last) != 1) return std::nullopt;
    output.resize(static_cast<size_t>(written + last));
    return output;
}

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

Encryption::Key Encryption::DoConvertPasswordToKey(std::string_view myPassword) const {
    // A SHA-256 digest is 32 bytes, exactly the key length AES-256 takes, so a pass phrase of any
    // length fits.
    Key key{};
    SHA256(reinterpret_cast<const unsigned char*>(myPassword.data()), myPassword.size(),
           key.data());
    return key;
}

std::string Encryption::Encrypt(std::string_view myPlainText, std::string_view myPassword) const {
    // Encryption with a valid key and IV cannot fail short of memory exhaustion.
    return EncodeBase64(RunCipher(true, DoConvertPasswordToKey(myPassword), myPlainText).value());
}

std::optional<std::string> Encryption::Decrypt(std::string_view myEncryptText,
                                               std::string_view myPassword) const {
    const std::optional<std::string> cipher = DecodeBase64(myEncryptText);
    // Padded CBC output is at least one block and always whole blocks, so any other length cannot
    // have come from Encrypt.
    if (!cipher || cipher->empty() || cipher->size() % kBlockSize != 0) return std::nullopt;
    return RunCipher(false, DoConvertPasswordToKey(myPassword), *cipher);
}

std::string EncodeBase64(std::string_view bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The casts to uint8_t keep bytes from 0x80 up from sign-extending over the rest of the
        // group where char is signed.
        const uint32_t group = static_cast<uint8_t>(bytes[i]) << 16 |
                               static_cast<uint8_t>(bytes[i + 1]) << 8 |
                               static_cast<uint8_t>(bytes[i + 2]);
        text += kAlphabet[group >> 18 & 63];
        text += kAlphabet[group >> 12 & 63];
        text += kAlphabet[group >> 6 & 63];
        text += kAlphabet[group & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One or two bytes are left. The missing ones count as zero bits and "=" fills the group
        // to four characters: "M" (77) gives the indexes 19 and 16, so "TQ==".
        uint32_t group = static_cast<uint8_t>(bytes[i]) << 16;
        if (rest == 2) group |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        text += kAlphabet[group >> 18 & 63];
        text += kAlphabet[group >> 12 & 63];
        text += rest == 2 ? kAlphabet[group >> 6 & 63] : '=';
        text += '=';
    }
    return text;
}

std::optional<std::string> DecodeBase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Only the last group may be padded; a "=" in an earlier one reaches Base64Value and is
        // refused, as in "TQ==TQ==".
        const size_t padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
        if (padding == 1 && text[i + 2] == '=') return std::nullopt;  // "x=y=" style
        uint32_t group = 0;
        for (size_t k = 0; k < 4; ++k) {
            // Padded places add zero bits to keep the group 24 bits wide. Spaces and line breaks
            // are not skipped: they get -1 and refuse the text.
            const int value = k >= 4 - padding ? 0 : Base64Value(text[i + k]);
            if (value < 0) return std::nullopt;
            group = group << 6 | static_cast<uint32_t>(value);
        }
        bytes += static_cast<char>(group >> 16 & 0xFF);
        // Each "=" stands for one byte fewer: "TQ==" yields only its first byte, 77.
        if (padding < 2) bytes += static_cast<char>(group >> 8 & 0xFF);
        if (padding < 1) bytes += static_cast<char>(group & 0xFF);
    }
    return bytes;
}

}  // namespace velmora::engine
