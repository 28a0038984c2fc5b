// The boot chain and the audio set: the configuration loads after the first frames of the
// boot, and the stored volume options are in force in the categories as soon as they exist.
#include <gtest/gtest.h>

#include "engine/resources/resource_store.h"
#include "engine/storage/preference_store.h"
#include "game/app/app_main.h"
#include "game/storage/system_language.h"
#include "game/support/game_fixtures.h"
#include "media_fixture.h"

namespace velmora::testing {
namespace {

// A data folder with the smallest common tables the boot reads and an audio set.
class StartUpVolumeTest : public MediaFixture {
  protected:
    StartUpVolumeTest() {
        WriteTable<SettingValue>(
            DataDir(),
            {IntSetting(1, "DEFAULT_CHAT_DATA_ID", 10000100), IntSetting(2, "DEFAULT_ROUTE_ID", 1),
             IntSetting(3, "DEFAULT_CHARACTER_STAT", 50), IntSetting(4, "DEFAULT_GAME_SPEED", 1)});
        WriteTable<velmora::Character>(DataDir(), {velmora::Character{}});
        engine::ResourceStore::Ins().SetRoot(DataDir());
        SystemLocale::Ins().SetEnvironment([](const char*) { return std::nullopt; });
        Clip("Sounds/bgm_title.wav", 5.0);
        Configuration(
            R"([{"name": "Music_Category", "items": [{"id": "bgm_title", "clips": ["Sounds/bgm_title"]}]},
                          {"name": "Sound_Category", "items": []}])");
    }
    AppMain app_;
};

TEST_F(StartUpVolumeTest, TheStoredVolumesAreInForceAsSoonAsTheCategoriesExist) {
    engine::PreferenceStore::Ins().SetFloat("BackgroundVolume", 0.3f);
    engine::PreferenceStore::Ins().SetFloat("EffectSoundVolume", 0.7f);
    app_.Start();
    int framesWithoutAudio = 0;
    while (!audio_.HasCategory(SoundManager::MUSIC_CATEGORY) && framesWithoutAudio < 10) {
        Frames(1);
        ++framesWithoutAudio;
    }
    EXPECT_GE(framesWithoutAudio, 2);  // one frame for the audio task, then the background load
    EXPECT_EQ(app_.State(), AppMain::BootState::AudioReady);
    EXPECT_EQ(SoundManager::MusicVolume(), 0.3f);
    EXPECT_EQ(SoundManager::EffectVolume(), 0.7f);
    ASSERT_TRUE(engine::Loop::Ins().RunUntil(
        [&] { return app_.State() == AppMain::BootState::LoadingInteractive; }, 10.0))
        << app_.BootError();
}

}  // namespace
}  // namespace velmora::testing
