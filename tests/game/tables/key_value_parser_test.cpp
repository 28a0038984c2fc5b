#include "game/tables/key_value_parser.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(KeyValueParser, LinesCommentsAndEscapes) {
    const KeyValueParser parser(
        "greeting\tHello\n"
        "//comment\tnot a value\n"
        "/\tslash key\n"
        "two\tLine one\\nLine two\r\n"
        "\n"
        "lonely\n"
        "extra\tkept\tdropped\n"
        "greeting\tHello again\n"
        "empty\t\n"
        "//\tbare comment\n");

    struct Case {
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"greeting", "Hello again"},    // a later line replaces
        {"/", "slash key"},             // one character is always a key
        {"two", "Line one\nLine two"},  // \n escape, carriage return removed
        {"extra", "kept"},              // fields after the second are ignored
        {"empty", ""},
        {"//comment", "ERROR! NOT FOUND DATA(//comment)"},
        {"//", "ERROR! NOT FOUND DATA(//)"},
        {"lonely", "ERROR! NOT FOUND DATA(lonely)"},  // fewer than two fields
        {"missing", "ERROR! NOT FOUND DATA(missing)"},
    };
    for (const auto& c : cases) EXPECT_EQ(parser.GetValue(c.key), c.value) << c.key;
}

TEST(KeyValueParser, EmptyText) {
    EXPECT_EQ(KeyValueParser("").GetValue(""), "ERROR! NOT FOUND DATA()");
}

}  // namespace
}  // namespace velmora
