// Splitting a text at a separator into views of its pieces (empty pieces kept, so "a,,b"
// gives three and "" gives one).
#pragma once

#include <string_view>
#include <vector>

namespace velmora::engine {

inline std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

}  // namespace velmora::engine
