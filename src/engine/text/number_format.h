// Whole numbers written for people: thousands grouping in a locale's own separators, through
// ICU's number formatter. Any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::engine {

// `n` with the grouping separators of `localeName` ("en_US", "de_DE"; empty: the process's
// default locale) and no decimals. Falls back to plain digits when ICU cannot format.
std::string FormatGroupedInteger(int64_t n, std::string_view localeName = {});

}  // namespace velmora::engine
