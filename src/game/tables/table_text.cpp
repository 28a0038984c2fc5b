/*
 * Builds the owned, length-prefixed copies of texts and replaces malformed views by repaired ones.
 */
#include "game/tables/table_text.h"

#include <cassert>
#include <cstring>
#include <ostream>
#include <string>

#include "game/tables/binary_reader.h"

namespace velmora {

uintptr_t TableText::CopyOf(std::string_view text) {
    if (text.empty()) return 0;
    unsigned char prefix[10];
    std::size_t prefixLength = 0;
    // Seven bits a byte, lowest first, with the top bit set while more follow: length 300 becomes
    // 0xAC 0x02. Ten bytes hold any 64-bit length.
    for (uint64_t n = text.size();; n >>= 7) {
        const auto low = static_cast<unsigned char>(n & 0x7F);
        if (n < 0x80) {
            prefix[prefixLength++] = low;
            break;
        }
        prefix[prefixLength++] = low | 0x80;
    }
    char* block = new char[prefixLength + text.size()];
    std::memcpy(block, prefix, prefixLength);
    std::memcpy(block + prefixLength, text.data(), text.size());
    const auto address = reinterpret_cast<uintptr_t>(block);
    assert((address & (kOwned | kUnchecked)) == 0 && "heap address with its top bits set");
    return address | kOwned;
}

std::string_view TableText::Checked(std::string_view text) const {
    bits_ &= ~kUnchecked;
    if (IsValidUtf8(text)) return text;
    std::string repaired;
    AppendUtf8Sanitized(text, repaired);
    bits_ = CopyOf(repaired);  // the view owned nothing
    // The new bits carry kOwned but not kUnchecked, so view() decodes the copy without calling
    // Checked again.
    return view();
}

std::ostream& operator<<(std::ostream& out, const TableText& text) { return out << text.view(); }

}  // namespace velmora
