/*
 * Checks that Setting serves the SettingValue table by trimmed key, keeps the int, float and
 * string of a row apart, and answers bad input with a SettingError. Each test first puts rows into
 * the shared Table with AddRow, then calls Init, then reads; one test leaves Init out and another
 * gives it clashing rows. ErrorOf turns a thrown error into its message, so a test can look for
 * the key or the row numbers in it.
 */
#include "game/config/setting.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/context.h"
#include "game/tables/table.h"

namespace velmora {
namespace {

class SettingTest : public ::testing::Test {
  protected:
    void AddRow(int num, std::string key, int intValue, float floatValue = 0.0f,
                std::string stringValue = {}) {
        SettingValue row;
        row.num = num;
        row.key = std::move(key);
        row.intValue = intValue;
        row.floatValue = floatValue;
        row.stringValue = std::move(stringValue);
        Table::Ins().SettingValue.Insert(num, row);
    }

    // The message of the SettingError thrown by `read`, or "" when nothing was thrown.
    template <typename Fn>
    static std::string ErrorOf(Fn read) {
        try {
            read();
        } catch (const SettingError& error) {
            return error.what();
        }
        return {};
    }

    // Declared before setting, so it is built first and destroyed last.
    engine::Context ctx;
    Setting setting;
};

TEST_F(SettingTest, KeysAreTrimmedAndTypedValuesAreSeparate) {
    AddRow(1, "  DEFAULT_ROUTE_ID \t", 3);
    AddRow(2, "CHARACTER_STAT_MAX", 100, 99.5f);
    AddRow(3, "CM_ADRESS", 0, 0.0f, "mail@example.org");
    setting.Init();

    EXPECT_EQ(setting.ToInt("DEFAULT_ROUTE_ID"), 3);
    EXPECT_EQ(setting.ToInt("CHARACTER_STAT_MAX"), 100);
    EXPECT_FLOAT_EQ(setting.ToFloat("CHARACTER_STAT_MAX"), 99.5f);  // its own field, not 100
    EXPECT_EQ(setting.ToString("CM_ADRESS"), "mail@example.org");
    EXPECT_EQ(setting.ToString("DEFAULT_ROUTE_ID"), "");
    // Only the stored key is trimmed; the untrimmed spelling is not a second key.
    EXPECT_FALSE(ErrorOf([&] { setting.ToInt(" DEFAULT_ROUTE_ID"); }).empty());
}

TEST_F(SettingTest, MissingKeyNamesTheKey) {
    AddRow(1, "DEFAULT_ROUTE_ID", 3);
    setting.Init();
    // The unary plus turns each lambda into a plain function pointer. Without it the three would
    // have three different types and the braced list could not be deduced.
    for (auto read : {+[](const Setting& s) { s.ToInt("MAX_GAME_SPEED"); },
                      +[](const Setting& s) { s.ToFloat("MAX_GAME_SPEED"); },
                      +[](const Setting& s) { s.ToString("MAX_GAME_SPEED"); }}) {
        const std::string message = ErrorOf([&] { read(setting); });
        EXPECT_NE(message.find("\"MAX_GAME_SPEED\""), std::string::npos) << message;
    }
}

TEST_F(SettingTest, ReadBeforeInitThrows) {
    // The row exists, so the error can come only from the skipped Init and not from a missing key.
    AddRow(1, "DEFAULT_ROUTE_ID", 3);
    const std::string message = ErrorOf([&] { setting.ToInt("DEFAULT_ROUTE_ID"); });
    EXPECT_NE(message.find("before Setting::Init"), std::string::npos) << message;
    EXPECT_FALSE(setting.IsInitialised());
}

TEST_F(SettingTest, KeysEqualAfterTrimmingFailInit) {
    AddRow(7, "DEFAULT_ROUTE_ID", 3);
    AddRow(9, " DEFAULT_ROUTE_ID", 4);
    const std::string message = ErrorOf([&] { setting.Init(); });
    EXPECT_NE(message.find("\"DEFAULT_ROUTE_ID\""), std::string::npos) << message;
    // Neither digit occurs in the key, so a match shows that the message gives both row numbers.
    EXPECT_NE(message.find('7'), std::string::npos) << message;
    EXPECT_NE(message.find('9'), std::string::npos) << message;
    // A failed Init leaves nothing half-built behind.
    EXPECT_FALSE(setting.IsInitialised());
    EXPECT_FALSE(ErrorOf([&] { setting.ToInt("DEFAULT_ROUTE_ID"); }).empty());
}

}  // namespace
}  // namespace velmora
