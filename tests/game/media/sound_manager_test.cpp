// SoundManager on the recording back-end: the configuration loads one frame after Init, the
// restart rule of Music_Play, unknown IDs, volumes that wait for their categories, and the
// volume options that move the sound at once.
#include "game/media/sound_manager.h"

#include <gtest/gtest.h>

#include "game/config/define.h"
#include "game/media/audio_controller_launcher.h"
#include "media_fixture.h"

namespace velmora::testing {
namespace {

// Follows SoundManager from the configuration file to the device: Init schedules the load, the
// load makes the categories and items, and from then on plays and volumes take effect. The fixture
// writes the file before Start, so a test that needs another one replaces or deletes it first.
// Fades are checked by comparing the times of recorded stop and play calls with Now() taken just
// before the request, give or take this one frame.
constexpr double kSlack = 1.0 / 60.0 + 1e-6;  // one virtual-clock frame

class SoundManagerTest : public MediaFixture {
  protected:
    SoundManagerTest() {
        Clip("Sounds/bgm_a.wav", 10.0);
        Clip("Sounds/bgm_b.wav", 10.0);
        Clip("Sounds/efm_menu_click.wav", 0.1);
        // The volumes 0.9 and 0.8 differ from the values the tests set, and the 0.3-second fade
        // differs from the 1-second restart, so a check can tell where a number came from.
        Configuration(R"([
          {"name": "Music_Category", "volume": 0.9, "items": [
            {"id": "bgm_a", "clips": ["Sounds/bgm_a"], "loop": "loop"},
            {"id": "bgm_b", "clips": ["Sounds/bgm_b"], "loop": "loop"}]},
          {"name": "Sound_Category", "volume": 0.8, "items": [
            {"id": "efm_menu_click", "clips": ["Sounds/efm_menu_click"]}]}])",
                      kChangeFade);
    }
    // Another track replaces the current one with this fade; a restart always takes 1 second.
    static constexpr double kChangeFade = 0.3;
    // Init and the frame in which the configuration loads.
    void Start() {
        SoundManager::Init([this] { ready_ = true; });
        Frames(1);
        ASSERT_TRUE(ready_);
    }
    bool ready_ = false;
};

TEST_F(SoundManagerTest, TheConfigurationLoadsAFrameAfterInitAndVolumesWaitForIt) {
    bool categoriesWhenReady = false;
    SoundManager::Music_Volume(0.3f);  // no category yet: nothing happens, nothing is raised
    SoundManager::EFM_Volume(0.3f);
    // The callback notes whether the category exists at the moment it runs, which shows that the
    // load is finished before the caller is told.
    SoundManager::Init(
        [&] { categoriesWhenReady = audio_.HasCategory(SoundManager::MUSIC_CATEGORY); });
    EXPECT_FALSE(audio_.HasCategory(SoundManager::MUSIC_CATEGORY));
    EXPECT_EQ(SoundManager::MusicVolume(), -1.0f);
    Frames(1);
    EXPECT_TRUE(categoriesWhenReady);
    EXPECT_EQ(SoundManager::MusicVolume(), 0.9f);  // the configuration's, not the early call's
    EXPECT_EQ(SoundManager::EffectVolume(), 0.8f);
    SoundManager::Music_Volume(0.3f);
    SoundManager::EFM_Volume(0.6f);
    EXPECT_EQ(SoundManager::MusicVolume(), 0.3f);
    EXPECT_EQ(SoundManager::EffectVolume(), 0.6f);
    EXPECT_TRUE(Log().Messages().empty());
}

TEST_F(SoundManagerTest, PlayingTheCurrentTrackAgainFadesItOutAndStartsItOver) {
    Start();
    SoundManager::Music_Play("bgm_a");
    ASSERT_EQ(Device().CallsOf("play", "bgm_a").size(), 1u);
    Run(2.0);
    const double again = Now();
    SoundManager::Music_Play("bgm_a");
    // Half a second into the 1-second fade the volume is 0.9 x 0.5 = 0.45, and there is still only
    // one play: the restart waits for the fade to end.
    Run(0.5);
    EXPECT_NEAR(LastVolume("bgm_a"), 0.45f, 0.02f);  // half way down from 0.9
    EXPECT_EQ(Device().CallsOf("play", "bgm_a").size(), 1u);
    Run(0.55);
    const auto stops = Device().CallsOf("stop", "bgm_a");
    const auto plays = Device().CallsOf("play", "bgm_a");
    ASSERT_EQ(stops.size(), 1u);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_NEAR(stops[0].time, again + 1.0, kSlack);
    // The times are equal, not merely close: the old voice stops and the new one starts in the
    // same frame.
    EXPECT_DOUBLE_EQ(plays[1].time, stops[0].time);
    EXPECT_DOUBLE_EQ(plays[1].startTime, 0.0);  // from the beginning
    EXPECT_TRUE(plays[1].music);
    EXPECT_FLOAT_EQ(plays[1].volume, 0.9f);
    ASSERT_TRUE(audio_.GetCurrentMusic());
    EXPECT_EQ(audio_.GetCurrentMusic()->id, "bgm_a");
}

TEST_F(SoundManagerTest, AnotherTrackReplacesTheCurrentOneWithTheConfiguredFade) {
    Start();
    SoundManager::Music_Play("bgm_a");
    Run(1.0);
    const double change = Now();
    SoundManager::Music_Play("bgm_b");
    // 0.4 seconds covers the configured 0.3 but not the 1 second of a restart, so with the wrong
    // fade the play would be absent.
    Run(0.4);
    ASSERT_EQ(Device().CallsOf("play", "bgm_b").size(), 1u);
    EXPECT_NEAR(Device().CallsOf("play", "bgm_b")[0].time, change + kChangeFade, kSlack);
    EXPECT_EQ(audio_.GetCurrentMusic()->id, "bgm_b");
}

TEST_F(SoundManagerTest, UnknownIdsAreIgnoredAndTheTrackGoesOn) {
    Start();
    SoundManager::Music_Play("bgm_a");
    Frames(2);
    const size_t calls = Device().Calls().size();
    SoundManager::Music_Play("bgm_unknown");
    SoundManager::EFM_Play("efm_unknown");
    SoundManager::EFM_Play("");
    // Two seconds outlast either fade, so a stop or start that was only delayed would also show in
    // the count.
    Run(2.0);
    EXPECT_EQ(Device().Calls().size(), calls);  // no stop, no fade, no play
    EXPECT_EQ(audio_.GetCurrentMusic()->id, "bgm_a");
    EXPECT_TRUE(Log().Messages().empty());
}

TEST_F(SoundManagerTest, EffectsPlayOnceAndClickPlaysTheInterfaceClick) {
    Start();
    SoundManager::Click();
    SoundManager::EFM_Play("efm_menu_click");
    const auto plays = Device().CallsOf("play", std::string(Define::UI_CLICK_EFM));
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_FALSE(plays[0].music);
    EXPECT_FALSE(plays[0].loop);
    EXPECT_FLOAT_EQ(plays[0].volume, 0.8f);
    // Whether a voice counts as music depends on the call that starts it, not on the item's
    // category.
    SoundManager::Music_Play("efm_menu_click");  // any item may be played as music
    EXPECT_TRUE(Device().CallsOf("play", "efm_menu_click").back().music);
}

TEST_F(SoundManagerTest, MusicStopFadesTheTrackOut) {
    Start();
    SoundManager::Music_Play("bgm_a");
    Frames(1);
    const double stop = Now();
    SoundManager::Music_Stop(1.0f);
    // The track stops being the current music at once, though its voice sounds on until the fade
    // ends a second later.
    EXPECT_FALSE(audio_.GetCurrentMusic());
    Run(1.05);
    ASSERT_EQ(Device().CallsOf("stop", "bgm_a").size(), 1u);
    EXPECT_NEAR(Device().CallsOf("stop", "bgm_a")[0].time, stop + 1.0, kSlack);
}

TEST_F(SoundManagerTest, SettingAVolumeOptionMovesTheSoundInTheSameFrame) {
    Start();
    SoundManager::Music_Play("bgm_a");
    Frames(1);
    const double now = Now();
    // Setting the option reaches the category and the playing voice inside the call; no frame runs
    // before the checks, so the recorded time equals now.
    DataManager::SetBackgroundMusicVolume(0.25f);
    DataManager::SetEffectSoundVolume(0.4f);
    EXPECT_EQ(SoundManager::MusicVolume(), 0.25f);
    EXPECT_EQ(SoundManager::EffectVolume(), 0.4f);
    const auto volumes = Device().CallsOf("volume", "bgm_a");
    ASSERT_FALSE(volumes.empty());
    EXPECT_DOUBLE_EQ(volumes.back().time, now);
    EXPECT_FLOAT_EQ(volumes.back().volume, 0.25f);
}

TEST_F(SoundManagerTest, AConfigurationNamingANonAudioFileIsReportedAndItsIdIgnored) {
    Text("Sounds/notes.wav", "a text file with a sound's name");
    // This replaces the constructor's file in time because nothing is read until Start. One bad
    // clip does not spoil the rest: its neighbour in the same category still plays.
    Configuration(R"([{"name": "Sound_Category", "items": [
                        {"id": "efm_text", "clips": ["Sounds/notes"]},
                        {"id": "efm_menu_click", "clips": ["Sounds/efm_menu_click"]}]}])");
    Start();
    EXPECT_TRUE(Log().Contains("efm_text: clip Sounds/notes not audio"));
    SoundManager::EFM_Play("efm_text");
    EXPECT_TRUE(Device().CallsOf("play").empty());
    SoundManager::Click();
    EXPECT_EQ(Device().CallsOf("play").size(), 1u);
}

TEST_F(SoundManagerTest, WithoutAConfigurationTheStartUpGoesOnSilently) {
    std::filesystem::remove(DataDir() / "AudioController" / "AudioController.json");
    // Start also asserts that the ready callback ran, so a failed load still tells the caller to
    // go on.
    Start();
    EXPECT_TRUE(
        Log().Contains("audio configuration AudioController/AudioController could not be read"));
    SoundManager::Music_Play("bgm_a");
    SoundManager::Music_Volume(0.5f);
    EXPECT_TRUE(Device().Calls().empty());
}

TEST_F(SoundManagerTest, TheLauncherCanLoadAtOnce) {
    // Without Init or a frame, LoadSync has registered the items by the time it returns. The
    // resource path carries no extension, while the file on disk ends in .json.
    AudioControllerLauncher().LoadSync();
    EXPECT_TRUE(audio_.IsValidId("bgm_a"));
    EXPECT_EQ(AudioControllerLauncher::AUDIO_CONTROLLER_RES_PATH,
              "AudioController/AudioController");
}

}  // namespace
}  // namespace velmora::testing
