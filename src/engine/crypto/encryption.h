// Pass-phrase encryption of short texts, and standard Base64: the request key the cloud-save
// client sends and the save service checks. The key is SHA-256 of the pass phrase's UTF-8
// bytes, the cipher AES-256-CBC with a zero IV and PKCS#7 padding, and encrypted texts travel
// as RFC 4648 Base64 with "=" padding. On OpenSSL's libcrypto, no SDL, so the service and the
// tools link it alone. Any thread; an object is cheap and holds no state between calls.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::engine {

class Encryption {
  public:
    using Key = std::array<uint8_t, 32>;

    // Base64 of the cipher bytes of `myPlainText` (16 × (n / 16 + 1) bytes for n plain bytes).
    std::string Encrypt(std::string_view myPlainText, std::string_view myPassword) const;
    // The plain text, or none when `myEncryptText` is not Base64 or its padding does not check
    // out under this pass phrase (the usual outcome of a wrong one).
    std::optional<std::string> Decrypt(std::string_view myEncryptText,
                                       std::string_view myPassword) const;
    // SHA-256 of the pass phrase.
    Key DoConvertPasswordToKey(std::string_view myPassword) const;
};

std::string EncodeBase64(std::string_view bytes);
// None for anything but canonical padded Base64 (length a multiple of 4, "=" only at the end).
std::optional<std::string> DecodeBase64(std::string_view text);

}  // namespace velmora::engine
