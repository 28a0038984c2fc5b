// The scene's sound player: background music that fades up over one second of game time,
// fades down without stopping, the music history it writes, and one effect at a time.
#include "game/media/global_sound_component.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "media_fixture.h"

namespace velmora::testing {
namespace {

// The small extra term absorbs rounding in the summed frame times.
constexpr double kSlack = 1.0 / 60.0 + 1e-6;  // one virtual-clock frame
// The device records each call under the name of the source that made it, and these names pick out
// the calls of one source.
constexpr const char* kMusicSource = "backgroundMusicAudioSource";
constexpr const char* kEffectSource = "effectSoundAudioSource";

// Provides the clips, an option volume of 0.6 and a player. Checks are made on the calls the audio
// device recorded, not just on the player's own state.
class GlobalSoundComponentTest : public MediaFixture {
  protected:
    GlobalSoundComponentTest() {
        // The effect clips are 5 s long and the music 10 s, so none of them runs out on its own
        // while a test is looking at it.
        Clip("Sounds/efm_menu_click.wav", 0.1);
        Clip("Sounds/bgm_title.wav", 10.0);
        Clip("Sounds/fx/a.wav", 5.0);
        Clip("Sounds/fx/b.wav", 5.0);
        DataManager::SetBackgroundMusicVolume(0.6f);
        player_.emplace();  // the scene sets it up once its clips are there
    }
    // Optional so that it can be constructed in the body of the constructor, after the clips and
    // the volume are set, and not before it as a plain member would be.
    std::optional<GlobalSoundComponent> player_;
};

TEST_F(GlobalSoundComponentTest, MusicStartsSilentAndReachesTheOptionVolumeAfterOneSecond) {
    Frames(1);
    const double start = Now();
    GlobalSoundComponent::Get().PlayBackgroundMusic("bgm_title", true, true, false);
    const auto plays = Device().CallsOf("play", kMusicSource);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clip, "Sounds/bgm_title");
    EXPECT_TRUE(plays[0].loop);
    EXPECT_FALSE(plays[0].music);  // a source plays on a mixing channel
    // The fade starts from silence, so the play call itself must already carry volume 0; otherwise
    // the music would be heard at full volume for a moment.
    EXPECT_FLOAT_EQ(plays[0].volume, 0.0f);
    EXPECT_EQ(DataManager::GetBackgroundMusicHistory(), "bgm_title");
    Run(0.5);
    // Halfway through the fade the volume is half of 0.6. The tolerance of 0.02 covers two clock
    // frames, each worth about 0.6 / 60 = 0.01.
    EXPECT_NEAR(LastVolume(kMusicSource), 0.3f, 0.02f);
    Run(0.55);
    EXPECT_FLOAT_EQ(LastVolume(kMusicSource), 0.6f);
    // The clock is now about 1.05 s past the start, yet the last volume call is at 1.0 s: once the
    // fade is complete, no more volume calls are made.
    EXPECT_NEAR(Device().CallsOf("volume", kMusicSource).back().time, start + 1.0, kSlack);
    EXPECT_FLOAT_EQ(player_->backgroundMusicAudioSource.Volume(), 0.6f);
}

TEST_F(GlobalSoundComponentTest, PlayingImmediatelyStartsAtTheOptionVolumeAndKeepsTheHistory) {
    // Set to a different name beforehand, so that writing "bgm_title" into the history would be
    // noticed.
    DataManager::SetBackgroundMusicHistory("bgm_chapter1");
    player_->PlayBackgroundMusic("bgm_title", false, false, true);
    EXPECT_FLOAT_EQ(Device().CallsOf("play", kMusicSource).at(0).volume, 0.6f);
    EXPECT_FALSE(Device().CallsOf("play", kMusicSource).at(0).loop);
    EXPECT_EQ(DataManager::GetBackgroundMusicHistory(), "bgm_chapter1");
    // An empty name is ignored whatever the flags say: it starts nothing, and the history keeps
    // its value.
    player_->PlayBackgroundMusic("", true, true, true);  // nothing at all
    EXPECT_EQ(Device().CallsOf("play", kMusicSource).size(), 1u);
    EXPECT_EQ(DataManager::GetBackgroundMusicHistory(), "bgm_chapter1");
}

TEST_F(GlobalSoundComponentTest, StoppingFadesToSilenceWithoutStoppingUnlessImmediate) {
    player_->PlayBackgroundMusic("bgm_title", true, true, true);
    player_->StopBackgroundMusic(true, false);
    EXPECT_EQ(DataManager::GetBackgroundMusicHistory(), "");
    // A little longer than the one-second fade, so that it has ended.
    Run(1.1);
    EXPECT_FLOAT_EQ(LastVolume(kMusicSource), 0.0f);
    EXPECT_TRUE(Device().CallsOf("stop", kMusicSource).empty());
    EXPECT_TRUE(player_->backgroundMusicAudioSource.IsPlaying());  // still playing, silently

    player_->StopBackgroundMusic(false, true);
    // This first stop call in the test comes from the immediate stop, as the fade made none.
    EXPECT_EQ(Device().CallsOf("stop", kMusicSource).size(), 1u);
    EXPECT_FALSE(player_->backgroundMusicAudioSource.IsPlaying());
}

TEST_F(GlobalSoundComponentTest, ANewEffectCutsThePreviousOneAndTheClickIsReady) {
    player_->PlayEffectSound("fx/a");
    // The first effect lasts 5 s and no time passes between the calls, so it is still playing when
    // the second begins.
    player_->PlayEffectSound("fx/b");
    const auto plays = Device().CallsOf("play", kEffectSource);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[1].clip, "Sounds/fx/b");
    ASSERT_EQ(Device().CallsOf("stop", kEffectSource).size(), 1u);
    // Comparing voices shows that the first effect was stopped and not the one that replaced it.
    EXPECT_EQ(Device().CallsOf("stop", kEffectSource)[0].voice, plays[0].voice);

    player_->PlayButtonClick();
    // The click has a source of its own, separate from the one that plays effects.
    EXPECT_EQ(Device().CallsOf("play", "buttonClickAudioSource").at(0).clip,
              "Sounds/efm_menu_click");
}

TEST_F(GlobalSoundComponentTest, AMissingClipIsReportedAndPlaysNothing) {
    player_->PlayEffectSound("fx/none");
    EXPECT_TRUE(Log().Contains("Sound Resource is null : fx/none/id:"));
    EXPECT_TRUE(Device().CallsOf("play", kEffectSource).empty());
}

TEST(GlobalSoundComponentLookupTest, WithoutAnInstanceGetRaisesTheError) {
    // This test does not use the fixture, which would create a player, so it sets up its own
    // context.
    engine::Context ctx;
    try {
        GlobalSoundComponent::Get();
        FAIL() << "Get answered without an instance";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Global Sound Component does not exists in scene");
    }
    {
        GlobalSoundComponent first;
        // Created while the first one is alive, it must not take over the lookup.
        GlobalSoundComponent second;  // the first one found stays the one
        EXPECT_EQ(&GlobalSoundComponent::Get(), &first);
    }
    // Both players are gone at the end of the block, so the lookup must fail again and not answer
    // with a destroyed one.
    EXPECT_THROW(GlobalSoundComponent::Get(), std::runtime_error);
}

}  // namespace
}  // namespace velmora::testing
