/*
 * Makes and checks password hashes that carry their own salt and scrypt costs. Both functions go
 * through Derive: HashPassword with a new random salt and the constants below, VerifyPassword with
 * whatever the stored text names. Nothing is shared between calls but constants.
 */
#include "server/password_hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <cstdint>
#include <vector>

#include "engine/core/split.h"
#include "engine/crypto/encryption.h"

namespace velmora::saved {
namespace {

constexpr uint64_t kCostN = 1 << 14;
constexpr uint64_t kBlockR = 8;
constexpr uint64_t kParallelP = 1;
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;
// Refuse stored costs that would take the service's memory or time hostage.
constexpr uint64_t kMaxCostN = 1 << 20;
// scrypt needs about 128 * N * r bytes: the default costs take 128 * 16384 * 8 = 16 MiB, while N =
// 2^20 with r = 8 would need 1 GiB and is refused.
constexpr uint64_t kMaxMemory = 256ull << 20;

// None also when OpenSSL rejects the costs, for example an N that is not a power of two.
std::optional<std::string> Derive(std::string_view password, std::string_view salt, uint64_t n,
                                  uint64_t r, uint64_t p) {
    std::string hash(kHashBytes, '\0');
    if (EVP_PBE_scrypt(password.data(), password.size(),
                       reinterpret_cast<const unsigned char*>(salt.data()), salt.size(), n, r, p,
                       kMaxMemory, reinterpret_cast<unsigned char*>(hash.data()),
                       hash.size()) != 1) {
        return std::nullopt;
    }
    return hash;
}

std::optional<uint64_t> ParseNumber(std::string_view text) {
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::string> HashPassword(std::string_view password) {
    std::string salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), static_cast<int>(salt.size())) !=
        1) {
        return std::nullopt;
    }
    const std::optional<std::string> hash = Derive(password, salt, kCostN, kBlockR, kParallelP);
    if (!hash) return std::nullopt;
    // The Base64 alphabet has no '$', so the text splits back into exactly six parts.
    return "scrypt$" + std::to_string(kCostN) + "$" + std::to_string(kBlockR) + "$" +
           std::to_string(kParallelP) + "$" + engine::EncodeBase64(salt) + "$" +
           engine::EncodeBase64(*hash);
}

bool VerifyPassword(std::string_view password, std::string_view stored) {
    const std::vector<std::string_view> parts = engine::Split(stored, '$');
    if (parts.size() != 6 || parts[0] != "scrypt") return false;
    const std::optional<uint64_t> n = ParseNumber(parts[1]);
    const std::optional<uint64_t> r = ParseNumber(parts[2]);
    const std::optional<uint64_t> p = ParseNumber(parts[3]);
    const std::optional<std::string> salt = engine::DecodeBase64(parts[4]);
    const std::optional<std::string> expected = engine::DecodeBase64(parts[5]);
    // The hash length must be checked here, because the comparison below reads kHashBytes from
    // both sides.
    if (!n || !r || !p || !salt || !expected || *n > kMaxCostN || expected->size() != kHashBytes) {
        return false;
    }
    const std::optional<std::string> hash = Derive(password, *salt, *n, *r, *p);
    // A failed derivation gives false as well, so callers cannot tell it from a wrong password.
    return hash && CRYPTO_memcmp(hash->data(), expected->data(), kHashBytes) == 0;
}

}  // namespace velmora::saved
