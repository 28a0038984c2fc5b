// Readers of the textual values of script commands: a 32-bit decimal integer, a pair of
// integers ("3, 5") and a comma list of integers (choice costs). One set shared by the
// command handlers, the choice cell and the table tools. Depends on nothing.
#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora {

// A 32-bit decimal integer with an optional leading '+' or '-', white space allowed around it.
// Anything else (no digits, inner blanks, other characters, out of range) is std::nullopt.
std::optional<int> ParseIntValue(std::string_view text);

// Exactly two integers separated by one comma ("3, 5" -> {3, 5}); otherwise std::nullopt.
std::optional<std::pair<int, int>> ParsePairValue(std::string_view text);

// Integers separated by commas, in order; parts that are not integers are skipped.
std::vector<int> ParseIntListValue(std::string_view text);

}  // namespace velmora
