// Key-value text: one entry per line, key and value separated by a tab, "//" comment lines,
// "\n" escapes in values. The locale module reads its texts through it. Depends on nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace velmora {

class KeyValueParser {
  public:
    explicit KeyValueParser(std::string_view text);

    // The value stored under `key`, or "ERROR! NOT FOUND DATA(" + key + ")".
    std::string GetValue(std::string_view key) const;
    // The value stored under `key`, or nullopt.
    std::optional<std::string> Find(std::string_view key) const;

  private:
    std::unordered_map<std::string, std::string> values_;
};

}  // namespace velmora
