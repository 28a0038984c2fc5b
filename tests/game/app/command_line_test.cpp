/*
 * Feeds argument lists to ParseCommandLine and checks both halves of what it returns: the parsed
 * options when the error is empty, and the error text when it is not. The failing cases compare
 * the whole message, so a change of wording there has to be made here too.
 */
#include "game/app/command_line.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(CommandLine, ParsesEveryFlag) {
    const auto result = ParseCommandLine(
        {"--headless", "--data", "/tmp/d", "--lang", "kor", "--seed", "42", "--verbose"});
    ASSERT_TRUE(result.error.empty()) << result.error;
    EXPECT_TRUE(result.options.headless);
    EXPECT_TRUE(result.options.verbose);
    EXPECT_EQ(result.options.dataDir, "/tmp/d");
    EXPECT_EQ(result.options.language, Languages::KOR);
    EXPECT_EQ(result.options.seed, 42u);

    const auto window = ParseCommandLine({"--renderer", "software", "--script-limit", "86400.5"});
    ASSERT_TRUE(window.error.empty()) << window.error;
    EXPECT_EQ(window.options.renderer, engine::RendererChoice::Software);
    EXPECT_DOUBLE_EQ(window.options.scriptLimit, 86400.5);
    // With no arguments the renderer stays unset, so a caller can tell a missing flag from an
    // explicit choice.
    EXPECT_FALSE(ParseCommandLine({}).options.renderer.has_value());
}

TEST(CommandLine, UsageErrorsNameTheProblem) {
    // A number must use up its whole argument: 12a and 10s fail although they start with digits.
    // The script limit must also be above zero, which rules out 0 and nan.
    const struct {
        std::vector<std::string> args;
        const char* expected;
    } cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--data"}, "--data needs a folder"},
        {{"--lang", "XX"}, "unknown language code 'XX'"},
        {{"--seed", "12a"}, "--seed needs a whole number, got '12a'"},
        {{"--seed", "-1"}, "--seed needs a whole number, got '-1'"},
        {{"--renderer", "gl"}, "--renderer needs auto, accelerated or software, got 'gl'"},
        {{"--script-limit", "0"}, "--script-limit needs a positive number of seconds, got '0'"},
        {{"--script-limit", "nan"}, "--script-limit needs a positive number of seconds, got 'nan'"},
        {{"--script-limit", "10s"}, "--script-limit needs a positive number of seconds, got '10s'"},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseCommandLine(c.args).error, c.expected);
}

}  // namespace
}  // namespace velmora
