/*
 * Checks how the game settings are loaded from a JSON file: what a missing, broken or partly wrong
 * file yields and what is reported. Each test gets an empty data folder and a fresh context,
 * writes the asset and then loads it in one of two ways. GameSetting::Ins() reads the file from
 * the data folder on first use and keeps the result, so the asset must be written before it is
 * touched; GameSetting::Load reads the given path at each call, which lets one test try several
 * files.
 */
#include "game/config/game_setting.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/resources/resource_store.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// A fresh context whose data folder is an empty temporary folder.
class GameSettingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and process id keep tests that run at the same time in separate folders.
        // The removal below clears what an aborted run with the same name may have left.
        folder_ = fs::temp_directory_path() / ("velmora_game_setting_" + std::string(info->name()) +
                                               "_" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "GameSettingData");
        // The root has to be set before the first GameSetting::Ins(), which looks for the asset
        // there.
        engine::ResourceStore::Ins().SetRoot(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path AssetPath() const { return folder_ / "GameSettingData" / "GameSetting.json"; }
    // The stream is a temporary that is closed at the end of the statement, so the text is on disk
    // when the call returns. Earlier contents are replaced.
    void WriteAsset(const std::string& text) const { std::ofstream(AssetPath()) << text; }

    static void ExpectDefaults(const GameSetting& setting) {
        EXPECT_FALSE(setting.ROUTE_ALL_UNLOCK);
        EXPECT_FALSE(setting.SKIP_MODE);
        EXPECT_FALSE(setting.Cheat_DebugLog_Mode);
        EXPECT_EQ(setting.BuildType, BUILD_TYPE::alpha);
        EXPECT_EQ(setting.TargetFrameRate, 60);
    }

    // A new one for each test, so that the "first use" of GameSetting::Ins() happens again in
    // each.
    engine::Context ctx;
    fs::path folder_;
};

TEST_F(GameSettingTest, MissingAssetGivesDefaultsAndIsReported) {
    // This call does the loading; the message checked next exists only because of it.
    ExpectDefaults(GameSetting::Ins());
    EXPECT_TRUE(engine::DiagnosticsLog::Ins().Contains("GameSetting.json"));
}

TEST_F(GameSettingTest, MalformedAssetGivesDefaultsAndIsReported) {
    // An object cut off before its closing brace, valid JSON that is not an object, and an empty
    // file.
    for (const char* text : {"{ \"SKIP_MODE\": true", "[true]", ""}) {
        WriteAsset(text);
        engine::DiagnosticsLog::Ins().Clear();
        ExpectDefaults(GameSetting::Load(AssetPath()));
        // Exactly one message for each file, not one for each field left at its default.
        EXPECT_EQ(engine::DiagnosticsLog::Ins().Messages().size(), 1u) << text;
    }
}

TEST_F(GameSettingTest, AssetIsReadFromTheDataFolderOnFirstUse) {
    WriteAsset(R"({"ROUTE_ALL_UNLOCK": true, "SKIP_MODE": true, "Cheat_DebugLog_Mode": false,
                  "CompanyName": "Velmora", "BuildType": "release", "TargetFrameRate": 30,
                  "UnknownField": 1})");
    GameSetting& setting = GameSetting::Ins();
    EXPECT_TRUE(setting.ROUTE_ALL_UNLOCK);
    EXPECT_TRUE(setting.SKIP_MODE);
    EXPECT_EQ(setting.CompanyName, "Velmora");
    EXPECT_EQ(setting.BuildType, BUILD_TYPE::release);
    EXPECT_EQ(setting.TargetFrameRate, 30);
    // The unknown field is passed over without a message.
    EXPECT_TRUE(engine::DiagnosticsLog::Ins().Messages().empty());

    // Kept for the process: a later change of the file is not seen.
    WriteAsset("{}");
    // Reading "{}" again would have given the default, false.
    EXPECT_TRUE(GameSetting::Ins().SKIP_MODE);
}

TEST_F(GameSettingTest, FieldsOfTheWrongKindKeepTheirDefaults) {
    // Three kinds of value: a text where a boolean belongs, a number too large for a 32-bit int,
    // and a build type given by number, which is accepted as well as its name.
    WriteAsset(R"({"SKIP_MODE": "yes", "ROUTE_ALL_UNLOCK": true, "TargetFrameRate": 1e12,
                  "BuildType": 2})");
    const GameSetting setting = GameSetting::Load(AssetPath());
    EXPECT_FALSE(setting.SKIP_MODE);
    EXPECT_TRUE(setting.ROUTE_ALL_UNLOCK);  // a bad field spoils only itself
    EXPECT_EQ(setting.TargetFrameRate, 60);
    EXPECT_EQ(setting.BuildType, BUILD_TYPE::beta);
    EXPECT_TRUE(engine::DiagnosticsLog::Ins().Contains("SKIP_MODE"));
    EXPECT_TRUE(engine::DiagnosticsLog::Ins().Contains("TargetFrameRate"));

    WriteAsset(R"({"BuildType": "gamma"})");
    // An unknown name falls back to the default, alpha, and is reported.
    EXPECT_EQ(GameSetting::Load(AssetPath()).BuildType, BUILD_TYPE::alpha);
    EXPECT_TRUE(engine::DiagnosticsLog::Ins().Contains("BuildType"));

    // The largest unsigned JSON integer once read as -1 through a signed conversion.
    engine::DiagnosticsLog::Ins().Clear();
    WriteAsset(R"({"TargetFrameRate": 18446744073709551615})");
    EXPECT_EQ(GameSetting::Load(AssetPath()).TargetFrameRate, 60);
    EXPECT_TRUE(engine::DiagnosticsLog::Ins().Contains("TargetFrameRate"));
}

}  // namespace
}  // namespace velmora
