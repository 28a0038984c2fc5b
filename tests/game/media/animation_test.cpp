// Frame animations: clip files, the animator's frame timing and timed events on the virtual
// clock, "_Empty" slots filled by name through the shared override configuration, missing and
// empty clips (the end event still comes), and releasing the clips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/loop/scheduler.h"
#include "engine/ui/image_view.h"
#include "engine/ui/template_library.h"
#include "engine/ui/ui_root.h"
#include "game/media/animation_clip.h"
#include "game/media/animation_utility.h"
#include "game/media/animator.h"
#include "game/media/sound_manager.h"
#include "game/media/transition_fixture.h"

namespace velmora {
namespace {

using Function = AnimationEvent::Function;

// Records the events it receives with the game time, as the chat's animation views get them.
class EventLog final : public engine::Component, public IAnimationEventReceiver {
  public:
    std::string_view TypeName() const override { return "EventLog"; }
    void PlayEffectSound(std::string_view fileName) override {
        // Stamping with the loop's clock lets a test subtract the time the clip started and
        // compare the difference with the event times in the clip file.
        events.push_back(
            {engine::Loop::Ins().Now(), "PlayEffectSound(" + std::string(fileName) + ")"});
    }
    void OnAnimationEnd() override {
        events.push_back({engine::Loop::Ins().Now(), "OnAnimationEnd()"});
        // The hook runs after the event is recorded, so the log already holds this end event if
        // the hook starts another clip. It is empty by default, and then nothing more happens.
        if (onEnd) onEnd();
    }
    struct Entry {
        double time;
        std::string what;
    };
    // Kept in order of arrival, so comparing the whole list checks both the order of the events
    // and that no extra ones came.
    std::vector<Entry> events;
    std::function<void()> onEnd;
};

// Four frames at 10 per second make a clip of 4 / 10 = 0.4 s, which is also the time of the end
// event. That event is listed first although it is the latest, so reading the file has to sort the
// events by time.
nlohmann::json KnockClip() {
    return {{"frameRate", 10},
            {"frames", {"knock_000", "knock_001", "knock_002", "knock_003"}},
            {"events",
             {{{"time", 0.4}, {"function", "OnAnimationEnd"}},
              {{"time", 0.1}, {"function", "PlayEffectSound"}, {"argument", "efm_knock"}},
              {{"time", 0.3}, {"function", "PlayEffectSound"}, {"argument", "efm_knock"}}}}};
}

// A base configuration named "ChatAnimation" with these slots.
std::shared_ptr<const AnimatorController> Config(const std::vector<std::string>& slots) {
    return std::make_shared<const AnimatorController>("ChatAnimation", slots);
}

// Builds a small tree: AnimationView carries the event log, and its child Picture carries the
// image and the animator. Events therefore have to travel from the animator up to a parent node,
// and the tests watch the log and the sprite shown.
class AnimationTest : public testing::TransitionFixture {
  protected:
    AnimationTest() {
        engine::Node& view = engine::UiRoot::Ins().Root().CreateChild("AnimationView");
        receiver_ = &view.AddComponent<EventLog>();
        engine::Node& picture =
            view.CreateChild("Picture");  // the animator sits below the receiver
        image_ = &picture.AddComponent<engine::ImageView>();
        animator_ = &picture.AddComponent<Animator>();
        // These two slots are what the shared configuration offers in most tests. A trigger
        // "knock" looks for the slot "knock_Empty", so a test that uses another clip name has to
        // set its own configuration first.
        animator_->SetController(Config({"knock_Empty", "wave_Empty"}));
        // Every frame sprite is a named 1x1 picture.
        animator_->SetSpriteResolver([this](std::string_view name) {
            // An empty reference stands for a sprite that can't be found. Clip files get that
            // result by naming a frame with the prefix "missing".
            if (name.starts_with("missing")) return engine::SpriteRef{};
            // The sprite carries the requested frame name, which is how ShownSprite can tell
            // frames apart although they all share one image.
            return engine::Atlas::WholeImage(sheet_, std::string(name));
        });
    }

    // Loads `name` into the shared configuration as the chat's views do, then fires its trigger.
    void LoadAndPlay(const std::string& name) {
        // The clip is put into the shared configuration, not the animator's own, so the animator
        // has to be switched over before the trigger fires or it would not see the loaded clip.
        AnimationUtility::GetAnimatorOverrideController(*animator_);
        // The name is captured by value because the callback runs on a later frame, after the
        // caller's string may be gone.
        AnimationUtility::LoadClip(this, name, [this, name] { animator_->SetTrigger(name); });
    }
    // Gives an empty string while no sprite is set, so a test can compare names without checking
    // for null first.
    std::string ShownSprite() const { return image_->sprite ? image_->sprite.name : ""; }
    // Drops the times, for tests that care just about which events came and in what order.
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        for (const auto& e : receiver_->events) out.push_back(e.what);
        return out;
    }

    std::shared_ptr<const engine::Image> sheet_ = std::make_shared<const engine::Image>(1, 1);
    // This pointer and the two below refer to components attached to nodes of the UI tree. The
    // fixture does not delete them.
    EventLog* receiver_ = nullptr;
    engine::ImageView* image_ = nullptr;
    Animator* animator_ = nullptr;
};

TEST_F(AnimationTest, ClipFilesAreReadWithTheirFramesRateAndSortedEvents) {
    const auto clip = AnimationClip::FromJson(KnockClip(), "knock", "Animation_Clips/knock");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "knock");
    EXPECT_EQ(clip->frameRate, 10.0f);
    // The clip file has no "loop" key, so this checks the default.
    EXPECT_FALSE(clip->loop);
    EXPECT_EQ(clip->frames.size(), 4u);
    // The expected list is in time order, 0.1, 0.3, 0.4, while the file gives 0.4, 0.1, 0.3.
    const std::vector<AnimationEvent> expected{{0.1, Function::PlayEffectSound, "efm_knock"},
                                               {0.3, Function::PlayEffectSound, "efm_knock"},
                                               {0.4, Function::OnAnimationEnd, ""}};
    EXPECT_EQ(clip->events, expected);
    EXPECT_DOUBLE_EQ(clip->Length(), 0.4);
    EXPECT_EQ(ReportCount(), 0u);
}

// Bad clip files: what is reported and what the clip becomes.
TEST_F(AnimationTest, BadClipFieldsAreReportedAndTakeTheirDefaults) {
    // Each row gives the clip file's content, whether a clip should come out of it at all, and a
    // part of the message expected in the log. A row with isClip false expects a null result; the
    // others expect a usable clip with the bad part replaced or dropped. For the row without an
    // end event, 2 frames at 4 per second put the added event at 0.5 s.
    const struct {
        const char* name;
        nlohmann::json json;
        bool isClip;
        const char* report;
    } cases[] = {
        {"no frames key", {{"frameRate", 10}}, false, "is not an animation clip"},
        {"frames not names", {{"frames", {1, 2}}}, false, "is not an animation clip"},
        {"not an object", nlohmann::json::array(), false, "is not an animation clip"},
        {"empty frames",
         {{"frames", nlohmann::json::array()}},
         true,
         "has no frames; it shows nothing"},
        {"no end event",
         {{"frames", {"a", "b"}}, {"frameRate", 4}},
         true,
         "has no OnAnimationEnd event; one is added at its end (0.5 s)"},
        {"bad rate",
         {{"frames", {"a"}}, {"frameRate", 0}},
         true,
         "'frameRate' should be a number above 0"},
        {"rate beyond a float",
         {{"frames", {"a"}}, {"frameRate", 1e39}},
         true,
         "'frameRate' should be a number above 0"},
        {"unknown event",
         {{"frames", {"a"}}, {"events", {{{"time", 0}, {"function", "Jump"}}}}},
         true,
         "has unknown function 'Jump'"},
        {"sound without name",
         {{"frames", {"a"}}, {"events", {{{"time", 0}, {"function", "PlayEffectSound"}}}}},
         true,
         "(PlayEffectSound) names no effect"},
        {"negative time",
         {{"frames", {"a"}}, {"events", {{{"time", -1}, {"function", "OnAnimationEnd"}}}}},
         true,
         "needs a time of 0 or more seconds"},
    };
    for (const auto& c : cases) {
        // Without clearing, a message left by an earlier row could satisfy the check of a later
        // one with the same text, such as the two bad frame rates.
        engine::DiagnosticsLog::Ins().Clear();
        const auto clip = AnimationClip::FromJson(c.json, "x", "Animation_Clips/x");
        EXPECT_EQ(clip != nullptr, c.isClip) << c.name;
        EXPECT_TRUE(Reported(c.report)) << c.name;
        // A null result has nothing further to look at, and a looping clip is exempt from the rule
        // that follows.
        if (!clip || clip->loop) continue;
        // Every clip that does not loop ends exactly once.
        int ends = 0;
        // The comparison adds 1 for each end event and 0 for others. Rows whose file has no valid
        // end event still have to reach 1, so one must have been added.
        for (const AnimationEvent& e : clip->events) ends += e.function == Function::OnAnimationEnd;
        EXPECT_EQ(ends, 1) << c.name;
        const double given = c.json.value("frameRate", 0.0);
        // Just one row gives a usable rate, and it is 4. A missing key reads as 0 here, and 0 and
        // 1e39 are both refused, the latter because it is above the largest float, about 3.4e38;
        // those rows expect the default rate.
        const float rate = given > 0 && given < 1e30 ? 4.0f : AnimationClip::kDefaultFrameRate;
        EXPECT_EQ(clip->frameRate, rate) << c.name;
    }
}

TEST_F(AnimationTest, FramesFollowTheFrameRateAndTheLastOneStays) {
    ClipFile("knock", KnockClip());
    LoadAndPlay("knock");
    EXPECT_FALSE(animator_->IsPlaying());  // the clip arrives on a later frame
    Frames(1);
    ASSERT_TRUE(animator_->IsPlaying());
    EXPECT_EQ(ShownSprite(), "knock_000");
    // The first frame is already showing at this point, so the times below are measured from the
    // start of the clip, to within a frame.
    const double start = Now();
    std::vector<std::pair<double, std::string>> changes;
    // Watching for 0.6 s goes past the clip's 0.4 s, so a wrap back to the first frame would show
    // up as a fourth change.
    while (Now() - start < 0.6) {
        const std::string before = ShownSprite();
        Frames(1);
        // The clock is read after the frame has run, so a change can be noted up to one clock
        // frame after it was due.
        if (ShownSprite() != before) changes.emplace_back(Now() - start, ShownSprite());
    }
    ASSERT_EQ(changes.size(), 3u);
    const char* names[] = {"knock_001", "knock_002", "knock_003"};
    for (size_t i = 0; i < changes.size(); ++i) {
        EXPECT_EQ(changes[i].second, names[i]);
        // The first picture counts as no change, so entry i belongs to frame i + 1: knock_002 is
        // entry 1 and is due at 0.2 s. The tolerance is one clock frame plus a little for
        // rounding.
        EXPECT_NEAR(changes[i].first, 0.1 * static_cast<double>(i + 1), 1.0 / 60 + 1e-9)
            << names[i];
    }
    EXPECT_FALSE(animator_->IsPlaying());
    // The index stays on the last of the four frames after the clip has ended.
    EXPECT_EQ(animator_->CurrentFrame(), 3);
}

TEST_F(AnimationTest, EventsFireInOrderAtTheirTimesAndTheEndOnlyOnce) {
    ClipFile("knock", KnockClip());
    LoadAndPlay("knock");
    Frames(1);
    const double start = Now();
    // Two seconds are five times the clip's length, so an end event sent again, or a second pass
    // of the sounds, would appear in the log.
    Run(2.0);
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"PlayEffectSound(efm_knock)", "PlayEffectSound(efm_knock)",
                                        "OnAnimationEnd()"}));
    const double due[] = {0.1, 0.3, 0.4};
    for (size_t i = 0; i < receiver_->events.size(); ++i) {
        const double at = receiver_->events[i].time - start;
        // An event may not come early, apart from rounding, and must come less than one clock
        // frame after its time.
        EXPECT_GE(at, due[i] - 1e-9) << i;
        EXPECT_LT(at, due[i] + 1.0 / 60) << i;
    }
}

// Two frames at 10 per second make a pass of 0.2 s, and the sound at time 0 belongs to the start
// of each pass.
TEST_F(AnimationTest, ALoopingClipWrapsAndRepeatsItsEvents) {
    ClipFile(
        "wave",
        {{"frameRate", 10},
         {"loop", true},
         {"frames", {"w0", "w1"}},
         {"events", {{{"time", 0.0}, {"function", "PlayEffectSound"}, {"argument", "efm_wave"}}}}});
    LoadAndPlay("wave");
    Frames(1);
    Run(0.65);  // passes start at 0, 0.2, 0.4 and 0.6
    // Four passes have begun, so four sounds are expected. The count covers end events too, so it
    // also shows that a looping clip sends none.
    EXPECT_EQ(receiver_->events.size(), 4u);
    EXPECT_TRUE(animator_->IsPlaying());
    // Three full passes take 0.6 s, which leaves the clip 0.05 s into the fourth, within its first
    // frame.
    EXPECT_EQ(ShownSprite(), "w0");
}

// The clip goes into the slot named after it; the other slots keep their placeholders, which
// end at once.
TEST_F(AnimationTest, LoadingFillsOnlyTheSlotNamedAfterTheClip) {
    ClipFile("knock", KnockClip());
    LoadAndPlay("knock");
    Frames(1);
    const auto shared = AnimationUtility::SharedController();
    ASSERT_TRUE(shared);
    EXPECT_EQ(animator_->Controller(), shared);
    ASSERT_TRUE(shared->Get("knock_Empty"));
    EXPECT_EQ(shared->Get("knock_Empty")->frames.size(), 4u);
    // Get answers null for a slot that exists but has no clip in it.
    EXPECT_FALSE(shared->Get("wave_Empty"));
    EXPECT_EQ(shared->OverrideCount(), 1u);

    animator_->SetTrigger("wave");  // the placeholder: nothing shown, the end comes at once
    Frames(1);
    // The knock clip had barely started, so its first sound at 0.1 s was not yet due. The single
    // end event comes from the placeholder, and the replaced clip adds nothing of its own.
    EXPECT_EQ(Events(), std::vector<std::string>{"OnAnimationEnd()"});
    EXPECT_EQ(ShownSprite(), "knock_000");  // the picture is left as it was
    EXPECT_EQ(ReportCount(), 0u);
}

TEST_F(AnimationTest, AMissingClipEmptiesTheSlotAndTheEndEventStillComes) {
    AnimationUtility::GetAnimatorOverrideController(*animator_);
    const auto shared = AnimationUtility::SharedController();
    // No clip file is written in this test. The slot is filled by hand so that the check further
    // down can tell an emptied slot from one that never held a clip.
    shared->Set("knock_Empty",
                AnimationClip::FromJson(KnockClip(), "knock", "earlier"));  // filled before

    bool loaded = false;
    // The callback is expected even when the load fails, because callers start the animation from
    // it and wait for the end event. Capturing by reference works since the frames are run within
    // this scope.
    AnimationUtility::LoadClip(this, "knock", [&] {
        loaded = true;
        animator_->SetTrigger("knock");
    });
    // Two frames leave room for the load to finish and for the empty slot to send its end event.
    Frames(2);
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(
        Reported("Animation clip not found: Animation_Clips/knock; slot knock_Empty is emptied"));
    EXPECT_FALSE(shared->Get("knock_Empty"));
    EXPECT_EQ(Events(), std::vector<std::string>{"OnAnimationEnd()"});
}

TEST_F(AnimationTest, AClipWithNoFramesIsReportedAndStillEnds) {
    // The file has no end event and, with no frames, no length to place one by. The sound at 0.2 s
    // must still be sent, and the end event must follow it rather than cut it off.
    ClipFile(
        "hush",
        {{"frames", nlohmann::json::array()},
         {"events", {{{"time", 0.2}, {"function", "PlayEffectSound"}, {"argument", "efm_hush"}}}}});
    // The shared configuration is made from the first animator's own, so the slot for "hush" has
    // to be there before LoadAndPlay creates it.
    animator_->SetController(Config({"hush_Empty"}));
    LoadAndPlay("hush");
    Run(1.0);
    EXPECT_TRUE(Reported("animation clip Animation_Clips/hush has no frames"));
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"PlayEffectSound(efm_hush)", "OnAnimationEnd()"}));
}

// A file that is not a clip, or a trigger the configuration has no slot for, still ends.
TEST_F(AnimationTest, NotAClipOrAnUnknownTriggerStillEnds) {
    // Valid JSON, but an array where a clip needs an object, so the failure comes from reading the
    // clip and not from parsing the text.
    Text("Animation_Clips/broken.json", "[1, 2, 3]");
    LoadAndPlay("broken");
    Frames(2);
    EXPECT_TRUE(Reported("animation clip Animation_Clips/broken is not an animation clip"));
    // The configuration has slots for "knock" and "wave" only, so this test meets two problems in
    // a row: the file is no clip, and the trigger has no slot.
    EXPECT_TRUE(Reported("has no slot 'broken_Empty' for trigger 'broken'; it ends at once"));
    EXPECT_EQ(Events(), std::vector<std::string>{"OnAnimationEnd()"});
}

TEST_F(AnimationTest, MissingFrameSpritesAreReportedOnceAndThePreviousPictureStays) {
    ClipFile("knock",
             {{"frameRate", 10}, {"frames", {"knock_000", "missing_a", "missing_a", "knock_003"}}});
    LoadAndPlay("knock");
    Frames(1);
    // At 10 frames per second, 0.25 s falls in the third frame (index 2), the second of the two
    // that can't be found.
    Run(0.25);
    EXPECT_EQ(ShownSprite(), "knock_000");
    // The frame index keeps advancing while the picture stays, so a missing sprite does not hold
    // up the timing.
    EXPECT_EQ(animator_->CurrentFrame(), 2);
    // About 0.35 s in all, which falls in the last frame, whose sprite exists again.
    Run(0.1);
    EXPECT_EQ(ShownSprite(), "knock_003");
    size_t reports = 0;
    for (const std::string& m : Log().Messages())
        reports += m.find("frame sprite 'missing_a' not found") != std::string::npos;
    // The clip names the missing sprite in two frames, but one message is enough for both.
    EXPECT_EQ(reports, 1u);
}

// The end event may start the next animation at once; the old clip fires nothing more.
TEST_F(AnimationTest, AReceiverMayStartTheNextClipFromTheEndEvent) {
    // The sound lies 0.1 s after the end event. By then the next clip is playing, so "efm_late"
    // must not appear in the log.
    ClipFile("knock",
             {{"frames", {"knock_000"}},
              {"events",
               {{{"time", 0.2}, {"function", "OnAnimationEnd"}},
                {{"time", 0.3}, {"function", "PlayEffectSound"}, {"argument", "efm_late"}}}}});
    ClipFile("wave", {{"frameRate", 10},
                      {"frames", {"w0"}},
                      {"events", {{{"time", 0.5}, {"function", "OnAnimationEnd"}}}}});
    AnimationUtility::GetAnimatorOverrideController(*animator_);
    // The clip is loaded ahead of time, so the trigger fired later finds its slot filled. A load
    // without a callback is allowed.
    AnimationUtility::LoadClip(this, "wave", nullptr);
    LoadAndPlay("knock");
    Frames(1);
    receiver_->onEnd = [this] {
        receiver_->onEnd = nullptr;
        animator_->SetTrigger("wave");
    };
    // Long enough for both clips: the first ends at 0.2 s and the second 0.5 s later, at about 0.7
    // s.
    Run(1.5);
    // One end event from each clip, and no sound.
    EXPECT_EQ(Events(), (std::vector<std::string>{"OnAnimationEnd()", "OnAnimationEnd()"}));
    EXPECT_EQ(ShownSprite(), "w0");
}

TEST_F(AnimationTest, EveryAnimatorSharesOneConfigurationMadeFromTheFirstOnesOwn) {
    // Taken before the switch, since the next call replaces the animator's controller with the
    // shared one.
    const auto own = animator_->Controller();
    AnimationUtility::GetAnimatorOverrideController(*animator_);
    const auto shared = AnimationUtility::SharedController();
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->Base(), own);
    EXPECT_EQ(shared->Name(), "ChatAnimation (overrides)");

    // This animator has no configuration of its own; it simply receives the one that already
    // exists.
    Animator& other = engine::UiRoot::Ins().Root().CreateChild("Other").AddComponent<Animator>();
    AnimationUtility::GetAnimatorOverrideController(other);
    EXPECT_EQ(other.Controller(), shared);
    // Calling it again for an animator that already uses the shared configuration must not wrap or
    // replace it, because views call it before each load.
    AnimationUtility::GetAnimatorOverrideController(*animator_);
    EXPECT_EQ(AnimationUtility::SharedController(), shared);
}

TEST_F(AnimationTest, UnloadClipsReleasesEveryClipNoLongerPlaying) {
    ClipFile("knock", KnockClip());
    ClipFile("wave", {{"frames", {"w0"}}});
    AnimationUtility::GetAnimatorOverrideController(*animator_);
    AnimationUtility::LoadClip(this, "knock", nullptr);
    AnimationUtility::LoadClip(this, "wave", nullptr);
    Frames(1);
    EXPECT_EQ(AnimationUtility::LoadedClipCount(), 2u);
    // Playing keeps the clip alive even after its slot has been emptied, which is why one clip is
    // still counted after the first unload.
    animator_->SetTrigger("knock");  // holds its clip while it plays

    AnimationUtility::UnloadClips();
    // The slots are emptied at once, even the one whose clip is still playing.
    EXPECT_EQ(AnimationUtility::SharedController()->OverrideCount(), 0u);
    EXPECT_EQ(AnimationUtility::LoadedClipCount(), 1u);
    // Stopping gives up the animator's hold on the clip, so nothing keeps it loaded any longer.
    animator_->Stop();
    AnimationUtility::UnloadClips();
    EXPECT_EQ(AnimationUtility::LoadedClipCount(), 0u);
}

TEST_F(AnimationTest, StoppingTheSendersTasksCancelsItsLoad) {
    ClipFile("knock", KnockClip());
    AnimationUtility::GetAnimatorOverrideController(*animator_);
    bool loaded = false;
    AnimationUtility::LoadClip(this, "knock", [&] { loaded = true; });
    // LoadClip was given the same sender, so stopping that sender's tasks also drops the pending
    // load. Neither the callback nor the filling of the slot may happen afterwards.
    engine::Scheduler::Ins().StopAll(this);
    // One more frame than a load needs in the other tests, so a load that was not cancelled would
    // have finished.
    Frames(2);
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(AnimationUtility::SharedController()->Get("knock_Empty"));
}

TEST_F(AnimationTest, HidingTheViewStopsTheAnimation) {
    ClipFile("knock", KnockClip());
    LoadAndPlay("knock");
    Frames(1);
    // The parent is AnimationView, so the animator is stopped through an ancestor and not by
    // hiding its own node.
    animator_->GetNode().Parent()->SetActive(false);
    EXPECT_FALSE(animator_->IsPlaying());
    // A full second passes every event time of the clip, so an animation that kept running unseen
    // would fill the log.
    Run(1.0);
    EXPECT_TRUE(receiver_->events.empty());
}

// Without a receiver of its own, a sound event still plays the effect through the sound manager.
TEST_F(AnimationTest, SoundEventsReachTheEffectPlayer) {
    Clip("Sounds/efm_knock.wav", 0.2);
    engine::AudioItem knock;
    knock.id = "efm_knock";
    Item(std::string(SoundManager::SOUND_CATEGORY), knock, {"Sounds/efm_knock.wav"});
    // Placed directly under the root and not below AnimationView, so no parent node carries the
    // event log and the sounds have to take the other route.
    engine::Node& bare = engine::UiRoot::Ins().Root().CreateChild("Bare");
    bare.AddComponent<engine::ImageView>();
    Animator& animator = bare.AddComponent<Animator>();
    animator.SetController(Config({"knock_Empty"}));
    animator.SetSpriteResolver([this](std::string_view name) {
        return engine::Atlas::WholeImage(sheet_, std::string(name));
    });
    ClipFile("knock", KnockClip());
    AnimationUtility::GetAnimatorOverrideController(animator);
    AnimationUtility::LoadClip(this, "knock", [&] { animator.SetTrigger("knock"); });
    Frames(1);
    const double start = Now();
    Run(1.0);
    const auto plays = Device().CallsOf("play", "efm_knock");
    ASSERT_EQ(plays.size(), 2u);
    // The times are those of the clip's two sound events, 0.1 s and 0.3 s, each allowed to be one
    // clock frame late.
    EXPECT_NEAR(plays[0].time - start, 0.1, 1.0 / 60 + 1e-9);
    EXPECT_NEAR(plays[1].time - start, 0.3, 1.0 / 60 + 1e-9);
    // A sound event has the sound manager to fall back on, but an end event without a receiver has
    // nowhere to go, so it is reported.
    EXPECT_TRUE(Reported("nothing receives OnAnimationEnd of clip 'knock'"));
}

TEST_F(AnimationTest, TemplatesDeclareAnimatorsWithTheirConfiguration) {
    Json("Animators/ChatAnimation.json", {{"name", "ChatAnimation"}, {"slots", {"knock_Empty"}}});
    engine::TemplateLibrary& library = engine::TemplateLibrary::Ins();
    // The library has to know the "Animator" type before Build meets it in the template.
    RegisterAnimatorComponent(library);
    const auto node =
        library.Build({{"name", "AnimationCell"},
                       {"components",
                        {{{"type", "Image"}},
                         {{"type", "Animator"}, {"controller", "Animators/ChatAnimation"}}}}},
                      "test");
    ASSERT_TRUE(node);
    const Animator* animator = node->GetComponent<Animator>();
    ASSERT_TRUE(animator && animator->Controller());
    EXPECT_EQ(animator->Controller()->Name(), "ChatAnimation");
    // A slot that no clip was put into still resolves to something that can be played, its
    // placeholder.
    EXPECT_TRUE(animator->Controller()->Resolve("knock_Empty"));
    // The message after the check is evaluated only when the check fails, so front() is not called
    // on an empty log.
    EXPECT_EQ(ReportCount(), 0u) << Log().Messages().front();
}

// The demo's clips and configuration, as built into the data folder, read without a report.
TEST_F(AnimationTest, TheDemoClipsReadCleanly) {
    // Points the store at the built demo data, so the configuration and clips below come from
    // there and not from files written by the test.
    engine::ResourceStore::Ins().SetRoot(testing::DemoDataDir());
    const auto config = AnimatorController::Load("Animators/ChatAnimation");
    animator_->SetController(config);
    // Declared as std::string because the names are plain literals and the slot name is built by
    // appending to them.
    for (const std::string name : {"lighthouse_beam", "door_knock"}) {
        EXPECT_TRUE(config->HasSlot(name + "_Empty")) << name;
        AnimationUtility::GetAnimatorOverrideController(*animator_);
        AnimationUtility::LoadClip(this, name, nullptr);
        Frames(1);
        const auto clip = AnimationUtility::SharedController()->Get(name + "_Empty");
        ASSERT_TRUE(clip) << name;
        EXPECT_FALSE(clip->frames.empty());
        // Events are sorted by time, so the end event being last means that no sound is set after
        // it.
        EXPECT_EQ(clip->events.back().function, Function::OnAnimationEnd);
    }
    EXPECT_EQ(ReportCount(), 0u) << Log().Messages().front();
}

}  // namespace
}  // namespace velmora
