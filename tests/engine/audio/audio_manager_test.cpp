// The audio manager on the recording back-end: plays, end callbacks, instance limits, pick
// modes, the one music track with its fades, stops, pauses and levels, all in game time.
#include "engine/audio/audio_manager.h"

#include <gtest/gtest.h>

#include <set>

#include "audio_fixture.h"

namespace velmora::engine::testing {
namespace {

constexpr double kFrame = 1.0 / 60.0;     // seconds of one virtual-clock frame
// The extra 1e-6 absorbs the rounding of summed frame times, which could otherwise push an event
// exactly one frame late over the limit.
constexpr double kSlack = kFrame + 1e-6;  // a time observed once per frame lands within one
constexpr const char* kEffects = "Sound_Category";
constexpr const char* kMusic = "Music_Category";

using Call = RecordingBackend::Call;

class AudioManagerTest : public AudioFixture {
  protected:
    // The base constructor has already set up the data folder, so the clips can be written here.
    // The files are named with .wav, while the tests load them without the extension.
    AudioManagerTest() {
        Clip("Sounds/half.wav", 0.5);
        Clip("Sounds/long.wav", 10.0);
        Clip("Sounds/other.wav", 10.0);
    }
    // Sets just the id and the loop mode; everything else keeps the defaults of AudioItem, and
    // Item() fills in the clips later.
    AudioItem Named(const std::string& id, LoopMode loop = LoopMode::Once) {
        AudioItem item;
        item.id = id;
        item.loop = loop;
        return item;
    }
    // The only call of a kind for a label.
    Call Only(const std::string& what, const std::string& label) {
        const auto calls = Device().CallsOf(what, label);
        EXPECT_EQ(calls.size(), 1u) << what << " " << label;
        // The count check does not end the test, so an empty result has to be caught here: front()
        // on an empty vector is undefined.
        return calls.empty() ? Call{} : calls.front();
    }
};

TEST_F(AudioManagerTest, AnEffectCallsBackWhenItHasPlayedToItsEndButNotWhenStopped) {
    Item(kEffects, Named("half"), {"Sounds/half"});
    // Moves the clock off its starting value, so that a recorded time equal to `start` cannot be a
    // mere default.
    Frames(3);
    const double start = Now();
    const AudioHandle played = audio_.Play("half");
    const AudioHandle stopped = audio_.Play("half");
    ASSERT_TRUE(played && stopped);
    double endedAt = -1.0;
    int ends = 0;
    // The callbacks hold references to locals of this test, so none may run after it returns; the
    // voice count of 0 at the end shows that no voice is left to call them.
    played.SetOnEnd([&] { endedAt = Now(), ++ends; });
    stopped.SetOnEnd([&] { ++ends; });
    stopped.Stop();
    EXPECT_FALSE(stopped.IsPlaying());

    const Call play = Device().CallsOf("play", "half").front();
    EXPECT_DOUBLE_EQ(play.time, start);
    EXPECT_EQ(play.clip, "Sounds/half");
    EXPECT_FALSE(play.music);
    EXPECT_FALSE(play.loop);
    // 0.45 s is still inside the 0.5 s clip and the next 0.1 s passes its end. The count is then 1
    // and not 2, so the stopped voice stayed silent about its end.
    Run(0.45);
    EXPECT_TRUE(played.IsPlaying());
    EXPECT_EQ(ends, 0);
    Run(0.1);
    EXPECT_EQ(ends, 1);
    EXPECT_NEAR(endedAt, start + 0.5, kSlack);
    EXPECT_FALSE(played.IsPlaying());
    EXPECT_EQ(audio_.VoiceCount(), 0u);
}

TEST_F(AudioManagerTest, TheInstanceLimitStopsTheOldestVoiceOfTheItem) {
    AudioItem item = Named("half");
    // With room for two, the third play must push out the first. The voice number in the stop call
    // proves that the device was told to stop that one, and not just that its handle went dead.
    item.maxInstances = 2;
    Item(kEffects, item, {"Sounds/half"});
    const AudioHandle first = audio_.Play("half");
    const AudioHandle second = audio_.Play("half");
    const AudioHandle third = audio_.Play("half");
    EXPECT_FALSE(first.IsPlaying());
    EXPECT_TRUE(second.IsPlaying());
    EXPECT_TRUE(third.IsPlaying());
    const auto stops = Device().CallsOf("stop", "half");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].voice, Device().CallsOf("play", "half")[0].voice);
}

struct PickCase {
    const char* name;
    PickMode mode;
    size_t clips;
    // The two flags are separate expectations on the same plays, and a row may set both, one or
    // neither.
    bool neverTwice;  // no clip right after itself
    bool inTurn;      // clip i % n on play i
};
void PrintTo(const PickCase& c, std::ostream* os) { *os << c.name; }

class PickModeTest : public AudioManagerTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PickModeTest, SubItemsArePickedByTheItemsMode) {
    const PickCase& c = GetParam();
    std::vector<std::string> clips;
    for (size_t i = 0; i < c.clips; ++i) {
        clips.push_back("Sounds/pick" + std::to_string(i));
        Clip(clips.back() + ".wav", 0.1);
    }
    AudioItem item = Named("pick");
    item.pick = c.mode;
    Item(kEffects, item, clips);
    // No time passes between the plays, so the picks depend on the mode alone. With 300 of them,
    // the chance that a fair pick among three never chooses one of the clips is below 1 in 10^50,
    // so the count of clips seen does not make the test flaky.
    for (int i = 0; i < 300; ++i) audio_.Play("pick");
    const auto plays = Device().CallsOf("play", "pick");
    ASSERT_EQ(plays.size(), 300u);
    std::set<std::string> seen;
    for (size_t i = 0; i < plays.size(); ++i) {
        seen.insert(plays[i].clip);
        if (c.neverTwice && i > 0) {
            EXPECT_NE(plays[i].clip, plays[i - 1].clip) << "play " << i;
        }
        if (c.inTurn) {
            EXPECT_EQ(plays[i].clip, clips[i % c.clips]) << "play " << i;
        }
    }
    EXPECT_EQ(seen.size(), c.clips);  // every clip gets its turn
}

// Without repeats, two clips can only alternate, so that row is also checked as being in turn,
// which fixes play 0 to clip 0 as well. A single clip has to follow itself, so RandomOfOne does
// not forbid repeats. RandomOfThree promises no order and is checked only for using all its clips.
INSTANTIATE_TEST_SUITE_P(
    Modes, PickModeTest,
    ::testing::Values(PickCase{"RandomNoRepeatOfThree", PickMode::RandomNoRepeat, 3, true, false},
                      PickCase{"RandomNoRepeatOfTwoAlternates", PickMode::RandomNoRepeat, 2, true,
                               true},
                      PickCase{"RandomOfOne", PickMode::Random, 1, false, true},
                      PickCase{"RandomOfThree", PickMode::Random, 3, false, false},
                      PickCase{"SequentialOfThree", PickMode::Sequential, 3, false, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(AudioManagerTest, ANewTrackWaitsForTheOldOneToFadeOutThenFadesIn) {
    Item(kMusic, Named("long", LoopMode::Loop), {"Sounds/long"});
    Item(kMusic, Named("other", LoopMode::Loop), {"Sounds/other"});
    ASSERT_TRUE(audio_.PlayMusic("long"));
    const Call first = Only("play", "long");
    EXPECT_TRUE(first.music);
    EXPECT_TRUE(first.loop);
    EXPECT_FLOAT_EQ(first.volume, 1.0f);  // the configuration's fade-in is 0 by default
    Run(2.0);

    const double change = Now();
    ASSERT_TRUE(audio_.PlayMusic("other", MusicOptions{.fadeOut = 1.0, .fadeIn = 0.5}));
    ASSERT_TRUE(audio_.GetCurrentMusic());
    // The new track counts as current from the call on, though its clip does not start for another
    // second.
    EXPECT_EQ(audio_.GetCurrentMusic()->id, "other");
    EXPECT_EQ(audio_.GetCurrentMusic()->category, kMusic);
    Run(0.5);
    // Half of a 1 s fade is gone. The level moves by 1/60 per frame, about 0.017, so the tolerance
    // of 0.02 allows for one frame.
    EXPECT_NEAR(LastVolume("long"), 0.5f, 0.02f);  // linear over the fade
    EXPECT_TRUE(Device().CallsOf("play", "other").empty());
    // The total is now 1.05 s, three frames past the end of the fade, which leaves room for the
    // stop and the start to be seen.
    Run(0.55);
    const Call stop = Only("stop", "long");
    const Call next = Only("play", "other");
    EXPECT_NEAR(stop.time, change + 1.0, kSlack);
    EXPECT_DOUBLE_EQ(next.time, stop.time);  // the stream is free in the same frame
    EXPECT_TRUE(next.music);
    EXPECT_FLOAT_EQ(next.volume, 0.0f);
    Run(0.5);
    EXPECT_FLOAT_EQ(LastVolume("other"), 1.0f);
    const auto rising = Device().CallsOf("volume", "other");
    ASSERT_FALSE(rising.empty());
    // The last level call marks the end of the fade-in, so its time shows that the rise took 0.5 s
    // counted from the start of the clip and not from the request.
    EXPECT_NEAR(rising.back().time, next.time + 0.5, kSlack);
}

TEST_F(AudioManagerTest, AStopFadesInGameTimeAndAStoppedTrackIsNoLongerCurrent) {
    Item(kMusic, Named("long", LoopMode::Loop), {"Sounds/long"});
    audio_.PlayMusic("long");
    Frames(1);
    const double begin = Now();
    audio_.StopMusic(2.0);
    // To the game the track is gone at once, while the device voice goes on fading for 2 s.
    EXPECT_FALSE(audio_.GetCurrentMusic());
    EXPECT_FALSE(audio_.IsPlaying("long"));
    Run(1.0);
    // Over 2 s the level falls by 1/120 per frame, about 0.008, so one frame fits in the 0.01
    // allowed.
    EXPECT_NEAR(LastVolume("long"), 0.5f, 0.01f);
    EXPECT_TRUE(Device().CallsOf("stop").empty());
    Run(1.05);
    EXPECT_NEAR(Only("stop", "long").time, begin + 2.0, kSlack);
}

TEST_F(AudioManagerTest, StopCategoryStopsOnlyThatCategory) {
    Item(kMusic, Named("long", LoopMode::Loop), {"Sounds/long"});
    Item(kEffects, Named("other", LoopMode::Loop), {"Sounds/other"});
    audio_.PlayMusic("long");
    const AudioHandle effect = audio_.Play("other");
    audio_.StopCategory(kEffects);
    // No frame runs between the play and this check, so the voice cannot have ended by itself.
    EXPECT_FALSE(effect.IsPlaying());
    EXPECT_TRUE(audio_.IsPlaying("long"));
}

TEST_F(AudioManagerTest, LevelsMultiplyAndFollowCategoryVolumeAndMuteAtOnce) {
    AudioItem quiet = Named("other", LoopMode::Loop);
    quiet.volume = 0.5f;
    Item(kEffects, quiet, {"Sounds/other"});
    Item(kMusic, Named("long", LoopMode::Loop), {"Sounds/long"});
    // This has to come after Item, which creates the category: a level for a category that does
    // not exist is refused, as the last line of the test shows.
    audio_.SetCategoryVolume(kEffects, 0.8f);
    audio_.Play("other", PlayOptions{.volume = 0.5f});
    audio_.PlayMusic("long");
    EXPECT_FLOAT_EQ(LastVolume("other"), 0.2f);  // category 0.8 x item 0.5 x play 0.5

    audio_.SetCategoryVolume(kEffects, 0.4f);
    // No time has run, so the new level must reach the playing voice within the call: 0.4 x 0.5 x
    // 0.5 = 0.1.
    EXPECT_FLOAT_EQ(LastVolume("other"), 0.1f);
    audio_.SetEffectsMuted(true);
    EXPECT_FLOAT_EQ(LastVolume("other"), 0.0f);
    EXPECT_FLOAT_EQ(LastVolume("long"), 1.0f);  // music is not an effect
    audio_.SetEffectsMuted(false);
    // Muting must leave the category level untouched, or there would be no 0.1 to return to.
    EXPECT_FLOAT_EQ(LastVolume("other"), 0.1f);
    EXPECT_FALSE(audio_.SetCategoryVolume("No_Category", 0.3f));
}

TEST_F(AudioManagerTest, PauseAllFreezesVoicesAndDelaysUntilResumed) {
    Item(kEffects, Named("half"), {"Sounds/half"});
    Frames(1);
    const double begin = Now();
    audio_.Play("half");
    const AudioHandle delayed = audio_.Play("half", PlayOptions{.delay = 0.3});
    Run(0.1);
    // The pause fades over 0.1 s, so the device voice stops 0.2 s after `begin`, with 0.3 s of its
    // clip left. The delayed play has used just 0.1 s of its 0.3 s, since its wait freezes at this
    // call and not at the end of the fade.
    audio_.PauseAll(0.1);
    EXPECT_TRUE(audio_.IsPaused());
    Run(0.15);
    EXPECT_NEAR(Only("pause", "half").time, begin + 0.2, kSlack);
    Run(3.0);  // frozen: no end, and the delayed play does not start
    EXPECT_TRUE(Device().CallsOf("end").empty());
    EXPECT_EQ(Device().CallsOf("play", "half").size(), 1u);
    EXPECT_TRUE(delayed.IsPlaying());

    const double resume = Now();
    audio_.UnPauseAll();
    // One call and not two, because the delayed voice has not started on the device and has
    // nothing to resume.
    EXPECT_EQ(Device().CallsOf("resume", "half").size(), 1u);
    EXPECT_FLOAT_EQ(LastVolume("half"), 1.0f);
    Run(0.35);
    const auto plays = Device().CallsOf("play", "half");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_NEAR(plays[1].time, resume + 0.2, kSlack);  // the 0.2 s of delay left at the pause
    // This is 0.65 s after the resume: the first clip has ended, but the delayed one, started at
    // 0.2 s, would end only at 0.7 s. So the first end call belongs to the first voice.
    Run(0.3);
    ASSERT_FALSE(Device().CallsOf("end").empty());
    // Two frames of slack, because the pause and the end can each land up to a frame late.
    EXPECT_NEAR(Device().CallsOf("end")[0].time, resume + 0.3, 2 * kSlack);  // 0.3 s of clip left
}

TEST_F(AudioManagerTest, IntroLoopOutroPlaysTheIntroOnceLoopsAndEndsWithTheOutro) {
    Clip("Sounds/intro.wav", 0.5);
    Clip("Sounds/loop.wav", 1.0);
    Clip("Sounds/outro.wav", 0.3);
    Item(kMusic, Named("theme", LoopMode::IntroLoopOutro),
         {"Sounds/intro", "Sounds/loop", "Sounds/outro"});
    const AudioHandle theme = audio_.PlayMusic("theme");
    bool calledBack = false;
    theme.SetOnEnd([&] { calledBack = true; });
    Run(3.0);
    auto plays = Device().CallsOf("play", "theme");
    // The loop clip is 1 s long and has run for about 2.5 s, yet there is a single play call for
    // it: the repeat is left to the device through the loop flag.
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].clip, "Sounds/intro");
    EXPECT_FALSE(plays[0].loop);
    EXPECT_EQ(plays[1].clip, "Sounds/loop");
    EXPECT_TRUE(plays[1].loop);
    EXPECT_NEAR(plays[1].time, plays[0].time + 0.5, kSlack);

    // Without a fade the outro starts inside this call, which is why the calls are fetched again
    // before any time runs.
    audio_.StopMusic();
    plays = Device().CallsOf("play", "theme");
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[2].clip, "Sounds/outro");
    EXPECT_FALSE(audio_.GetCurrentMusic());
    // Enough for the 0.3 s outro to finish and its voice to be released.
    Run(0.4);
    EXPECT_EQ(audio_.VoiceCount(), 0u);
    EXPECT_FALSE(calledBack);  // it was stopped, not played out
}

TEST_F(AudioManagerTest, UnknownIdsPlayNothingAndLeaveTheMusicAlone) {
    Item(kMusic, Named("long", LoopMode::Loop), {"Sounds/long"});
    audio_.PlayMusic("long");
    // Taken while the music plays, so that even a level change or the start of a fade caused by an
    // unknown id would show as an extra device call.
    const size_t calls = Device().Calls().size();
    EXPECT_FALSE(audio_.Play("missing"));
    EXPECT_FALSE(audio_.PlayMusic("missing"));
    audio_.Stop("missing", 1.0);
    EXPECT_EQ(Device().Calls().size(), calls);
    EXPECT_EQ(audio_.GetCurrentMusic()->id, "long");
    EXPECT_FALSE(audio_.IsValidId("missing"));
    EXPECT_FALSE(audio_.IsValidId(""));
}

TEST_F(AudioManagerTest, ItemsAreRefusedForAnUnknownCategoryOrAnIdInUse) {
    audio_.CreateCategory(kEffects, 1.0f);
    AudioItem item = Named("half");
    item.subItems.push_back(audio_.LoadClip("Sounds/half"));
    // The item is passed by copy and used again below. That the next AddItem succeeds shows that a
    // refused one does not keep its id reserved.
    EXPECT_FALSE(audio_.AddItem("No_Category", item));
    EXPECT_TRUE(Log().Contains("no such category"));
    EXPECT_TRUE(audio_.AddItem(kEffects, item));
    EXPECT_FALSE(audio_.AddItem(kEffects, item));
    EXPECT_TRUE(Log().Contains("in use in Sound_Category"));
    EXPECT_EQ(audio_.CategoryItems(kEffects), std::vector<std::string>{"half"});
    EXPECT_TRUE(audio_.RemoveItem("half"));
    EXPECT_TRUE(audio_.CategoryItems(kEffects).empty());
    EXPECT_FALSE(audio_.IsValidId("half"));
}

TEST_F(AudioManagerTest, ClipsAreReadOnceAndBadFilesSayWhy) {
    const ClipRef a = audio_.LoadClip("Sounds/half");
    ASSERT_TRUE(a);
    // The same reference must come back, with or without the extension, so the cache has to go by
    // the file found and not by the text of the path.
    EXPECT_EQ(audio_.LoadClip("Sounds/half"), a);
    EXPECT_EQ(audio_.LoadClip("Sounds/half.wav"), a);  // the same file
    EXPECT_DOUBLE_EQ(a->Duration(), 0.5);

    Text("Sounds/notes.wav", "these are not samples");
    // The reasons are compared whole. The last two paths are refused for their form, so the answer
    // does not depend on whether such a file exists on the machine.
    const struct {
        const char* path;
        const char* why;
    } cases[] = {
        {"Sounds/nothing", "not found"},
        {"Sounds/notes", "not audio: not a WAV or Ogg file"},
        {"../outside", "path refused ('..' piece)"},
        {"/etc/passwd", "path refused (absolute path)"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(audio_.LoadClip(c.path, &why)) << c.path;
        EXPECT_EQ(why, c.why) << c.path;
    }
}

TEST_F(AudioManagerTest, AnEndCallbackMayPlayAgainAndAThrowingOneIsReported) {
    Item(kEffects, Named("half"), {"Sounds/half"});
    const AudioHandle first = audio_.Play("half");
    first.SetOnEnd(
        [this] { audio_.Play("half").SetOnEnd([] { throw std::runtime_error("boom"); }); });
    // Two clips of 0.5 s back to back need 1 s; the rest leaves room for each end being noticed a
    // frame late.
    Run(1.2);
    EXPECT_EQ(Device().CallsOf("play", "half").size(), 2u);
    EXPECT_TRUE(Log().Contains("audio end callback failed: boom"));
}

}  // namespace
}  // namespace velmora::engine::testing
