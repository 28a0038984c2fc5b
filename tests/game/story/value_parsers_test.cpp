#include "game/story/value_parsers.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

struct IntCase {
    const char* text;
    std::optional<int> expected;
};

TEST(ValueParsers, Integer) {
    const IntCase cases[] = {
        {"42", 42},
        {" -12 ", -12},  // blanks around, sign kept
        {"+5", 5},       // explicit plus
        {"\t7\r\n", 7},  // any white space counts as blank
        {"007", 7},      // leading zeros
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},   // one past the top
        {"-2147483649", std::nullopt},  // one past the bottom
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-5", std::nullopt},
        {"- 5", std::nullopt},  // the sign must touch the digits
        {"1 2", std::nullopt},
        {"12a", std::nullopt},
        {"0x10", std::nullopt},
        {"1.5", std::nullopt},
        {"１", std::nullopt},  // full-width digit
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseIntValue(c.text), c.expected) << "text: \"" << c.text << '"';
}

struct PairCase {
    const char* text;
    std::optional<std::pair<int, int>> expected;
};

TEST(ValueParsers, Pair) {
    const PairCase cases[] = {
        {"3,5", std::pair{3, 5}},
        {"3, 5", std::pair{3, 5}},
        {" 0 , -20 ", std::pair{0, -20}},
        {"3;5", std::nullopt},    // wrong separator
        {"3", std::nullopt},      // one number only
        {"3,5,7", std::nullopt},  // more than two
        {"3,,5", std::nullopt},
        {",5", std::nullopt},
        {"3,", std::nullopt},
        {"a,5", std::nullopt},
        {"3,99999999999", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParsePairValue(c.text), c.expected) << "text: \"" << c.text << '"';
}

struct ListCase {
    const char* text;
    std::vector<int> expected;
};

TEST(ValueParsers, CommaList) {
    const ListCase cases[] = {
        {"0,1,2", {0, 1, 2}},
        {" 3 , 4 ", {3, 4}},
        {"1,x,2", {1, 2}},  // junk part skipped
        {"1,,2", {1, 2}},   // empty part skipped
        {",1,", {1}},
        {"abc", {}},
        {"", {}},
        {"2,99999999999,4", {2, 4}},  // an overflowing part is junk too
        {"5", {5}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseIntListValue(c.text), c.expected) << "text: \"" << c.text << '"';
}

}  // namespace
}  // namespace velmora
