// Account passwords as salted slow hashes: scrypt (N = 2^14, r = 8, p = 1) over a random
// 16-byte salt, written "scrypt$N$r$p$salt$hash" (Base64) so the cost can rise later while old
// hashes still verify. The password itself is never stored. Any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::saved {

// None only when the system's random source or scrypt fails.
std::optional<std::string> HashPassword(std::string_view password);
// False for a wrong password and for a stored text that is not a hash of this form.
bool VerifyPassword(std::string_view password, std::string_view stored);

}  // namespace velmora::saved
