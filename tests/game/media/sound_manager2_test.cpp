// SoundManager2 on the recording back-end: items named by the short name of their path, clip
// reports with the node id, random groups, the effect pool bound and the music left alone.
#include "game/media/sound_manager2.h"

#include <gtest/gtest.h>

#include "game/config/define.h"
#include "media_fixture.h"

namespace velmora::testing {
namespace {

// Calls the static SoundManager2 functions and reads the outcome in three places: the audio
// manager's categories and items, the calls the device recorded, and the diagnostics log. The
// fixture's carrier makes the two categories, which must exist before AddSound or AddMusic can
// register a clip; the last test leaves it out to show that. Time passes only through Frames and
// Run, so plays made back to back overlap, and clip lengths decide which are still going at a
// check.
constexpr const char* kEffects = "Sound_Category";
constexpr const char* kMusic = "Music_Category";

class SoundManager2Test : public MediaFixture {
  protected:
    // Members are constructed before this body runs, so carrier_ has already made the categories.
    // The 0.2-second clips end within a short Run; the 10-second ones outlast the runs that use
    // them.
    SoundManager2Test() {
        Clip("Sounds/folder/name.wav", 0.2);
        Clip("Sounds/long.wav", 10.0);
        Clip("Sounds/short.wav", 0.2);
        Clip("Sounds/theme.wav", 10.0);
        DataManager::SetId(10000300);
    }
    const std::vector<engine::AudioHandle>& Pool() { return *SoundManager2::Get().m_audioPool; }
    SoundManager2 carrier_;  // the scene object's set-up
};

TEST_F(SoundManager2Test, SetUpMakesBothCategoriesOnceAndEmptiesThePool) {
    EXPECT_EQ(CategoryVolume(kMusic), 0.5f);
    EXPECT_EQ(CategoryVolume(kEffects), 1.0f);
    SoundManager2::MusicVolum(0.2f);
    SoundManager2::PlaySound("long");
    EXPECT_EQ(Pool().size(), 1u);
    // No frame passes after the 10-second clip starts, so it is the new carrier that empties the
    // pool, not a sound reaching its end.
    SoundManager2 another;  // a second carrier keeps the categories as they are
    EXPECT_EQ(CategoryVolume(kMusic), 0.2f);
    EXPECT_TRUE(Pool().empty());
    EXPECT_EQ(SoundManager2::Get().m_musicCategoryVolume, 0.2f);
}

// The id is the part after the last slash, while the clip keeps the full path. Play and stop
// shorten their argument the same way, so callers can go on passing the path; paths that end alike
// share one id.
TEST_F(SoundManager2Test, AnAddedSubFolderPathIsPlayedByItsShortName) {
    SoundManager2::AddSound("folder/name");
    SoundManager2::PlaySound("folder/name");
    SoundManager2::PlaySound("folder/name");
    EXPECT_EQ(audio_.CategoryItems(kEffects), std::vector<std::string>{"name"});
    const auto plays = Device().CallsOf("play", "name");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].clip, "Sounds/folder/name");
    EXPECT_EQ(plays[1].clip, "Sounds/folder/name");
    SoundManager2::StopSound("folder/name", 0.0f);
    EXPECT_FALSE(audio_.IsPlaying("name"));
    EXPECT_TRUE(Log().Messages().empty());
}

// PlaySound adds a missing item itself, but only after cutting the path down: it looks for
// Sounds/name, which does not exist. A clip in a sub-folder therefore has to go through AddSound
// before it is played.
TEST_F(SoundManager2Test, PlayingASubFolderPathUnaddedLooksForItsShortName) {
    SoundManager2::PlaySound("folder/name");
    EXPECT_TRUE(Log().Contains("Sound Resource is null : name/id:10000300"));
    EXPECT_TRUE(audio_.CategoryItems(kEffects).empty());
    EXPECT_TRUE(Device().CallsOf("play").empty());
}

TEST_F(SoundManager2Test, AMissingOrNonAudioClipAddsNothingAndReportsThePathAndNode) {
    DataManager::SetId(10000500);
    SoundManager2::AddMusic("missing/theme");
    EXPECT_TRUE(Log().Contains("Sound Resource is null : missing/theme/id:10000500"));
    EXPECT_TRUE(audio_.CategoryItems(kMusic).empty());
    Text("Sounds/readme.wav", "just words");
    SoundManager2::AddSound("readme");
    EXPECT_TRUE(Log().Contains("Sounds/readme: not audio: not a WAV or Ogg file"));
    EXPECT_TRUE(Log().Contains("Sound Resource is null : readme/id:10000500"));
    SoundManager2::AddSound("");  // an empty name is no clip and no report
    // One report for the missing clip and two for the text file make 3, so the empty name added
    // none.
    EXPECT_EQ(Log().Messages().size(), 3u);
    EXPECT_TRUE(audio_.CategoryItems(kEffects).empty());
}

TEST_F(SoundManager2Test, ThreeClipsMakeARandomGroupThatNeverRepeatsAClipInARow) {
    for (const char* n : {"r1", "r2", "r3"}) Clip(std::string("Sounds/steps/") + n + ".wav", 0.05);
    SoundManager2::AddRandomSoundGroup("steps", "steps/r1", 0.4f, 2);
    // One clip has to be able to repeat, so the group starts as plain Random; the next addition
    // brings it to three clips and switches the pick.
    EXPECT_EQ(audio_.FindItem("steps")->pick, engine::PickMode::Random);
    SoundManager2::AddRandomSoundGroup("steps", std::vector<std::string>{"steps/r2", "steps/r3"},
                                       0.9f, 7);
    const engine::AudioItem* group = audio_.FindItem("steps");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->subItems.size(), 3u);
    EXPECT_EQ(group->pick, engine::PickMode::RandomNoRepeat);
    EXPECT_FLOAT_EQ(group->volume, 0.4f);  // the first addition's
    EXPECT_EQ(group->maxInstances, 2);
    EXPECT_EQ(group->subItems[2]->Path(), "Sounds/steps/r3");

    // Six frames are 0.1 seconds and the clips last 0.05, so the limit of 2 instances holds back
    // no play and all 60 reach the device.
    for (int i = 0; i < 60; ++i) {
        SoundManager2::PlayRandomSoundGroup("steps");
        Frames(6);  // each play ends before the next
    }
    const auto plays = Device().CallsOf("play", "steps");
    ASSERT_EQ(plays.size(), 60u);
    // With 59 neighbouring pairs, an unrestricted pick among three clips would pass by luck with a
    // chance of (2/3)^59, below one in a billion.
    for (size_t i = 1; i < plays.size(); ++i)
        EXPECT_NE(plays[i].clip, plays[i - 1].clip) << "play " << i;

    SoundManager2::AddRandomSoundGroup("", "steps/r1");
    SoundManager2::AddRandomSoundGroup("other", std::vector<std::string>{});
    SoundManager2::PlayRandomSoundGroup("other");
    EXPECT_EQ(audio_.CategoryItems(kEffects), std::vector<std::string>{"steps"});
}

TEST_F(SoundManager2Test, WithThePoolBoundAtFiveTheSeventhEffectStopsTheOldest) {
    // The pool may pass the bound by one: the sixth play finds five entries and stops nothing; the
    // seventh finds six, stops the first and joins, which leaves six again.
    for (int i = 0; i < 6; ++i) SoundManager2::PlaySound("long");
    EXPECT_EQ(Pool().size(), 6u);
    EXPECT_TRUE(Device().CallsOf("stop").empty());
    const engine::AudioHandle oldest = Pool().front();
    const engine::AudioHandle second = Pool()[1];
    SoundManager2::PlaySound("long");
    EXPECT_FALSE(oldest.IsPlaying());
    ASSERT_EQ(Device().CallsOf("stop", "long").size(), 1u);
    EXPECT_EQ(Device().CallsOf("stop", "long")[0].voice, Device().CallsOf("play", "long")[0].voice);
    EXPECT_EQ(Pool().size(), 6u);
    EXPECT_EQ(Pool().front(), second);
}

TEST_F(SoundManager2Test, AnEffectLeavesThePoolWhenItHasPlayedToItsEnd) {
    SoundManager2::PlaySound("long");
    SoundManager2::PlaySound("short");
    SoundManager2::PlaySound2("short");
    EXPECT_EQ(Pool().size(), 3u);
    Run(0.3);
    ASSERT_EQ(Pool().size(), 1u);
    EXPECT_TRUE(Pool().front().IsPlaying());

    SoundManager2::TotalLimitSoundPlay(0);  // no pool: nothing is kept or stopped
    // Eight more plays would have passed a bound of five, so the unchanged size and the lack of
    // stops come from the 0. The one entry is the long sound started earlier.
    for (int i = 0; i < 8; ++i) SoundManager2::PlaySound("long");
    EXPECT_EQ(Pool().size(), 1u);
    EXPECT_TRUE(Device().CallsOf("stop").empty());
}

TEST_F(SoundManager2Test, PlayMusicRegistersOnceAndLeavesAPlayingTrackAlone) {
    SoundManager2::PlayMusic("theme");
    SoundManager2::PlayMusic("theme");
    ASSERT_EQ(Device().CallsOf("play", "theme").size(), 1u);
    EXPECT_TRUE(Device().CallsOf("play", "theme")[0].music);
    const engine::AudioItem* theme = audio_.FindItem("theme");
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(audio_.CategoryOf("theme"), kMusic);
    EXPECT_EQ(theme->maxInstances, 1);
    EXPECT_EQ(theme->loop, engine::LoopMode::IntroLoopOutro);
    EXPECT_TRUE(Device().CallsOf("play", "theme")[0].loop);  // one sub-item: it loops
    EXPECT_FLOAT_EQ(theme->volume, 1.0f);                    // m_soundCategoryVolume
    SoundManager2::PlayMusic("theme", 0.3f);
    // PlayMusic with a volume changes the item already registered, whereas AddSound leaves an
    // existing item's volume alone.
    EXPECT_FLOAT_EQ(theme->volume, 0.3f);
    SoundManager2::StopMusic(0.0f);
    EXPECT_FALSE(audio_.GetCurrentMusic());
}

// The type of the second argument picks the overload: 0.3f is a volume and 2 is an instance limit,
// so a volume must be written as a float. What is left out comes from SoundVolum and
// LimitSoundPlay, here 0.6 and 4.
TEST_F(SoundManager2Test, AddSoundOverloadsFillTheDefaults) {
    SoundManager2::SoundVolum(0.6f);
    SoundManager2::LimitSoundPlay(4);
    const struct {
        const char* name;
        std::function<void(std::string_view)> add;
        float volume;
        int limit;
    } cases[] = {
        {"a", [](std::string_view p) { SoundManager2::AddSound(p); }, 0.6f, 4},
        {"b", [](std::string_view p) { SoundManager2::AddSound(p, 0.3f); }, 0.3f, 4},
        {"c", [](std::string_view p) { SoundManager2::AddSound(p, 2); }, 0.6f, 2},
        {"d", [](std::string_view p) { SoundManager2::AddSound(p, 0.3f, 2); }, 0.3f, 2},
    };
    for (const auto& c : cases) {
        Clip(std::string("Sounds/") + c.name + ".wav", 0.1);
        c.add(c.name);
        const engine::AudioItem* item = audio_.FindItem(c.name);
        ASSERT_NE(item, nullptr) << c.name;
        EXPECT_FLOAT_EQ(item->volume, c.volume) << c.name;
        EXPECT_EQ(item->maxInstances, c.limit) << c.name;
    }
    SoundManager2::AddSound("a", 0.1f, 9);  // already there: keeps what it had
    EXPECT_FLOAT_EQ(audio_.FindItem("a")->volume, 0.6f);
    EXPECT_EQ(CategoryVolume(kEffects), 0.6f);
}

TEST_F(SoundManager2Test, ClickRegistersAndPlaysTheInterfaceClick) {
    Clip("Sounds/efm_menu_click.wav", 0.1);
    SoundManager2::Init();
    EXPECT_TRUE(audio_.IsValidId(Define::UI_CLICK_EFM));
    SoundManager2::Click();
    EXPECT_EQ(Device().CallsOf("play", std::string(Define::UI_CLICK_EFM)).size(), 1u);
    SoundManager2::RemoveAudio("Sounds/efm_menu_click");  // by its short name
    EXPECT_FALSE(audio_.IsValidId(Define::UI_CLICK_EFM));
}

TEST(SoundManager2WithoutSetUpTest, AddsNothingWithoutItsCategories) {
    // Declared before the context, the folder is destroyed after it. The clip file is valid, so a
    // missing item can only be due to the missing category.
    engine::testing::TempFolder folder;
    engine::Context ctx;
    engine::ResourceStore::Ins().SetRoot(folder.Path());
    engine::testing::WriteFile(folder.Path() / "Sounds" / "x.wav", engine::testing::SilentWav(0.1));
    SoundManager2::AddSound("x");
    SoundManager2::AddMusic("x");
    EXPECT_FALSE(engine::AudioManager::Ins().FindItem("x"));
    SoundManager2::PlaySound2("x");  // makes sure the effect category exists
    EXPECT_TRUE(engine::AudioManager::Ins().HasCategory(kEffects));
}

}  // namespace
}  // namespace velmora::testing
