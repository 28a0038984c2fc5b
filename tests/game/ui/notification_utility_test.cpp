/*
 * Plays toasts on the loop's virtual clock and checks their text, position and timing. Append puts
 * requests in NotificationRequests; the banner takes one at a time, slides from a Y equal to its
 * height down to 0, waits for delayToDisappear and slides back before the next one starts. The
 * fixture enters its rows and sprites first and calls Initialize last. Because Initialize empties
 * the queue, a test has to append after it. Watch turns the frames into a list of Shown records
 * for the sequence tests, while the last two tests run without the fixture.
 */
#include "game/ui/notification_utility.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/image.h"
#include "engine/resources/atlas.h"
#include "engine/storage/temp_folder.h"
#include "engine/ui/image_view.h"
#include "engine/ui/template_library.h"
#include "engine/ui/text.h"
#include "game/config/define.h"
#include "game/tables/table.h"
#include "popup_fixture.h"

namespace velmora::testing {
namespace {

constexpr double kFrame = 1.0 / 60.0;  // the virtual clock's step

// One toast as the player saw it: what it said and when it moved.
struct Shown {
    std::string text;  // the main text, or the second text of an alert
    bool thumbnail = false;
    double start = 0;     // game seconds: the banner began to move in
    // In this and the next two fields -1 means not seen yet. Watch tests for a negative value, so
    // each moment is written down once.
    double arrived = -1;  // reached the top edge
    double leaving = -1;  // began to move out
    double gone = -1;     // back above the top edge, the banner free again
};

class NotificationTest : public PopupTest {
  protected:
    NotificationTest() {
        AddText(Define::ACHIEVEMENT_UNLOCK_TXT, "Achievement unlocked!");
        AddText(Define::ALBUM_UNLOCK_TXT, "New album entry unlocked!");
        AddText(111, "Mira's trust");
        AddText(112, "Theo's trust");
        // Character 1 takes its name from text 111 and its picture from source 2.
        AddCharacter(1, 111, 2);
        AddCharacter(2, 112, 3);
        // The data folder of the sources has no atlases: the banner's two emblems are stand-ins.
        engine::TemplateLibrary::Ins().SetSpriteResolver([](std::string_view name) {
            for (const Emblem& emblem : kEmblems)
                if (name == emblem.name) {
                    return engine::Atlas::WholeImage(
                        std::make_shared<engine::Image>(4, 4, emblem.colour), emblem.name);
                }
            // Names other than the two emblems get an empty sprite.
            return engine::SpriteRef{};
        });
        // Comes after the resolver is set, so that the emblem names in the banner's template can
        // be resolved.
        NotificationUtility::Initialize();
    }

    struct Emblem {
        const char* name;
        engine::Rgba8 colour;
    };
    static constexpr Emblem kEmblems[] = {{"ui_toast_achievement", {245, 196, 81, 255}},
                                          {"ui_toast_album", {95, 211, 180, 255}}};

    // Enters two linked rows: the character's profileImageCode is the Num of its SourceList row.
    // AddCharacter(1, 111, 2) gives character 1 the source 2, whose image is Images/pf_1.
    static void AddCharacter(int num, int notiTextID, int picture) {
        Character row;
        row.num = num;
        row.type = 1;
        row.notiTextID = notiTextID;
        row.profileImageCode = picture;
        Table::Ins().Character.Insert(num, row);
        SourceList source;
        source.Num = picture;
        source.Image = "Images/pf_" + std::to_string(num);
        Table::Ins().SourceList.Insert(picture, source);
    }

    // Ins() is null before Initialize, so this and the helpers built on it need the fixture's
    // constructor to have run.
    static NotificationUtility& Banner() { return *NotificationUtility::Ins(); }
    static engine::Node& Root() { return *Banner().Banner(); }
    // 0 is the fully shown position, and a value equal to Height() is the hidden one above the
    // edge.
    static float Y() { return Root().AnchoredPosition().y; }
    static float Height() { return Root().Size().y; }
    // The path must name an existing part, since the result of Find is dereferenced unchecked.
    static engine::Node& Part(const char* path) { return *Root().Find(path); }
    static const engine::Text& Main() {
        return *Part("Background/MainText").GetComponent<engine::Text>();
    }
    static const engine::Text& Second() {
        return *Part("Background/SecondText").GetComponent<engine::Text>();
    }
    static float BackgroundAlpha() {
        return Part("Background").GetComponent<engine::ImageView>()->color.a;
    }

    // Runs the loop for `seconds` and writes down every toast: its text and its moves.
    std::vector<Shown> Watch(double seconds) {
        std::vector<Shown> seen;
        engine::Loop& loop = engine::Loop::Ins();
        const double end = loop.Now() + seconds;
        // Taken from the current state, so a toast already under way when the watch begins is not
        // recorded as a new one.
        bool wasRunning = Banner().IsRunning();
        float lastY = Y();
        // The half frame of slack keeps rounding in the summed clock from adding one more frame at
        // the end.
        while (loop.Now() < end - kFrame / 2) {
            loop.RunFrames(1);
            const double now = loop.Now();
            const bool running = Banner().IsRunning();
            // The change from idle to running marks a new toast. Its text is read now because the
            // banner clears it when the toast is over.
            if (running && !wasRunning) {
                const bool alert = Second().GetNode().ActiveSelf();
                seen.push_back({alert ? Second().text : Main().text,
                                Part("Background/Thumbnail").ActiveSelf(), now});
            }
            if (!seen.empty()) {
                Shown& s = seen.back();
                // An exact comparison works here because the slide in ends on 0 itself.
                if (running && Y() == 0.0f && s.arrived < 0) s.arrived = now;
                // Y grows again only on the way out, so the first rise after arrival is the
                // departure. Requiring the arrival first keeps the slide in from being taken for
                // it.
                if (running && s.arrived >= 0 && Y() > lastY && s.leaving < 0) s.leaving = now;
                // Toasts are told apart by at least one idle frame between them. The banner starts
                // the next toast a frame after the last is gone, so the change is seen.
                if (!running && wasRunning) s.gone = now;
            }
            wasRunning = running;
            lastY = Y();
        }
        return seen;
    }
};

TEST_F(NotificationTest, StatChangeTextNamesTheColourAndTheRequestedAmount) {
    struct Case {
        int amount;
        const char* expected;
    };
    // Zero counts as green, and the minus sign of -3 is part of the amount shown.
    const Case cases[] = {
        {-3, "Mira's trust  <color=red>-3</color>"},
        {0, "Mira's trust  <color=green>0</color>"},
        {12, "Mira's trust  <color=green>12</color>"},  // no plus sign
    };
    for (const Case& c : cases)
        EXPECT_EQ(NotificationUtility::StatChangeText("Mira's trust", c.amount), c.expected);
}

TEST_F(NotificationTest, InitializeEmptiesTheQueueAndHidesTheBannerAboveTheTopEdge) {
    NotificationUtility::Append(1, 5);
    NotificationUtility::Append("queued before the start");
    // A second call, after the one in the fixture's constructor, so it has to drop the two waiting
    // requests and reset an existing banner.
    NotificationUtility::Initialize();
    EXPECT_TRUE(NotificationRequests::Ins().Empty());
    ASSERT_NE(Banner().Banner(), nullptr);
    EXPECT_FLOAT_EQ(Y(), Height());
    EXPECT_GT(Height(), 0.0f);
    EXPECT_TRUE(Root().ActiveSelf());
    // The root stays active while idle; a transparent background and the position above the edge
    // hide it.
    EXPECT_EQ(BackgroundAlpha(), 0.0f);
    EXPECT_FALSE(Part("Background/Thumbnail").ActiveSelf());
    EXPECT_FALSE(Part("Background/Close").ActiveSelf());
    EXPECT_TRUE(Main().GetNode().ActiveSelf());
    EXPECT_FALSE(Second().GetNode().ActiveSelf());
    EXPECT_TRUE(Main().text.empty());
    EXPECT_FALSE(Banner().IsRunning());
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Log().Messages().empty()) << Log().Messages().front();
    // Ten idle frames show that neither dropped request starts a toast after all.
    Frames(10);
    EXPECT_FALSE(Banner().IsRunning());
}

TEST_F(NotificationTest, AToastSlidesInStaysForTheDelayAndSlidesOut) {
    NotificationUtility::Append(2, -3);
    Frames(1);
    ASSERT_TRUE(Banner().IsRunning());  // taken at the end of the frame it was queued in
    EXPECT_EQ(Main().text, "Theo's trust  <color=red>-3</color>");
    EXPECT_FLOAT_EQ(BackgroundAlpha(), Banner().shownBackgroundAlpha);
    EXPECT_TRUE(Part("Background/Thumbnail").ActiveSelf());
    EXPECT_TRUE(Part("Background/Close").ActiveSelf());
    EXPECT_FLOAT_EQ(Y(), Height());  // it moves from the next frame on

    const double started = engine::Loop::Ins().Now();
    // 0.8 s is just short of the 0.85 s slide, and the 0.1 s that follows takes it past the end.
    Run(0.8);
    EXPECT_GT(Y(), 0.0f);
    EXPECT_LT(Y(), Height());
    Run(0.1);
    EXPECT_EQ(Y(), 0.0f);  // arrived after 0.85 s

    // Stays for delayToDisappear, then leaves over 0.85 s with an out-exponential ease.
    const double delay = Banner().delayToDisappear;
    // Runs to two frames before the departure is due: start plus slide plus delay, less the time
    // already passed. The four frames after that cross the departure, so the delay is pinned from
    // both sides.
    Run(started + NotificationUtility::kSlideSeconds + delay - engine::Loop::Ins().Now() -
        2 * kFrame);
    EXPECT_EQ(Y(), 0.0f);
    Run(4 * kFrame);
    EXPECT_GT(Y(), 0.0f);
    // About 0.33 s of the 0.85 s slide have now passed, a share of 0.39. An out-exponential ease
    // is then at 1 - 2^-3.9, about 0.93, which is above the 0.9 checked next.
    Run(0.3);
    EXPECT_GT(Y(), Height() * 0.9f);  // an out-exponential slide covers most of the way early
    EXPECT_TRUE(Banner().IsRunning());
    // Brings the way out to about 0.93 s, past its 0.85 s, so the banner must be free again.
    Run(0.6);
    EXPECT_FALSE(Banner().IsRunning());
    EXPECT_FLOAT_EQ(Y(), Height());
    EXPECT_TRUE(Main().text.empty());
    EXPECT_EQ(BackgroundAlpha(), 0.0f);
    EXPECT_FALSE(Part("Background/Thumbnail").ActiveSelf());
}

TEST_F(NotificationTest, QueuedToastsAreShownOneAfterAnotherEachForTheFullDelay) {
    NotificationUtility::Append(1, 2);
    NotificationUtility::Append(2, -1);
    NotificationUtility::Append(MessageType::AchievementUnlocked);
    NotificationUtility::Append("Theo is typing...");
    NotificationUtility::Append(MessageType::HistoryUnlocked);
    const double delay = Banner().delayToDisappear;
    const double each = 2 * NotificationUtility::kSlideSeconds + delay;
    // Time for five full toasts, plus a second for the frames lost between them.
    const std::vector<Shown> seen = Watch(5 * each + 1.0);

    const std::vector<std::pair<std::string, bool>> expected = {
        {"Mira's trust  <color=green>2</color>", true},
        {"Theo's trust  <color=red>-1</color>", true},
        {"Achievement unlocked!", true},
        {"Theo is typing...", false},
        {"New album entry unlocked!", true},
    };
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(seen[i].text);
        EXPECT_EQ(seen[i].text, expected[i].first);
        EXPECT_EQ(seen[i].thumbnail, expected[i].second);
        EXPECT_NEAR(seen[i].arrived - seen[i].start, NotificationUtility::kSlideSeconds,
                    1.5 * kFrame);
        // Both moments are noted on whole frames, and the departure only once Y has visibly moved,
        // hence the margin of a few frames.
        EXPECT_NEAR(seen[i].leaving - seen[i].arrived, delay, 2.5 * kFrame);
        EXPECT_NEAR(seen[i].gone - seen[i].leaving, NotificationUtility::kSlideSeconds,
                    2.5 * kFrame);
        // The next one waits for the banner to be gone, and starts in the frame after.
        if (i > 0) {
            EXPECT_NEAR(seen[i].start - seen[i - 1].gone, kFrame, kFrame / 2);
        }
    }
    EXPECT_TRUE(NotificationRequests::Ins().Empty());
}

TEST_F(NotificationTest, AnAlertShowsOnlyTheSecondLine) {
    NotificationUtility::Append("A new message from an unknown sender");
    Frames(1);
    EXPECT_TRUE(Second().GetNode().ActiveSelf());
    EXPECT_EQ(Second().text, "A new message from an unknown sender");
    // An alert swaps the two lines: the main text, active while the banner is idle, is switched
    // off.
    EXPECT_FALSE(Main().GetNode().ActiveSelf());
    EXPECT_FALSE(Part("Background/Thumbnail").ActiveSelf());
    EXPECT_TRUE(Part("Background/Close").ActiveSelf());
}

TEST_F(NotificationTest, TheUnlockThumbnailsAreTheBannersOwnPictures) {
    struct Case {
        MessageType type;
        const char* picture;
        const char* emblem;  // the sprite the template names for it
    };
    for (const Case& c :
         {Case{MessageType::AchievementUnlocked, "Background/AchievementThumbnail",
               "ui_toast_achievement"},
          Case{MessageType::HistoryUnlocked, "Background/HistoryThumbnail", "ui_toast_album"}}) {
        NotificationUtility::Append(c.type);
        Frames(1);
        const auto* shown = Part("Background/Thumbnail").GetComponent<engine::ImageView>();
        const auto* own = Part(c.picture).GetComponent<engine::ImageView>();
        ASSERT_TRUE(own->sprite) << c.picture;
        EXPECT_EQ(own->sprite.name, c.emblem);
        // The thumbnail takes over the tint as well as the image and its rectangle, so all three
        // are compared with the banner's own part.
        EXPECT_EQ(shown->color, own->color) << c.picture;
        EXPECT_EQ(shown->sprite.image, own->sprite.image) << c.picture;
        EXPECT_EQ(shown->sprite.rect, own->sprite.rect) << c.picture;
        Banner().Close();
        // One second outlasts the 0.85 s slide out, so the second case starts with a free banner.
        Run(1.0);
    }
}

TEST_F(NotificationTest, ClosingSkipsTheRestOfTheDelayAndTheNextOneFollows) {
    NotificationUtility::Append(1, 4);
    NotificationUtility::Append(1, 5);
    // One second is past the 0.85 s slide in, so the first toast stands at 0 with its delay
    // running.
    Run(1.0);  // arrived, waiting out its delay
    ASSERT_EQ(Y(), 0.0f);
    Tap(Part("Background/Close"));  // the banner's own close control
    const std::vector<Shown> seen = Watch(1.0);
    // The closed toast was already running when the watch began and is not counted. After its 0.85
    // s slide out the second one starts within the watched second.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "Mira's trust  <color=green>5</color>");
    EXPECT_LT(seen[0].start,
              engine::Loop::Ins().Now());  // came long before the first delay was over

    // Closing while it still slides in turns it back from where it is.
    NotificationUtility::Append("short");
    // The second toast started shortly before the watch ended, so a full toast's time from here
    // takes it away and lets the third one begin.
    Run(Banner().delayToDisappear +
        2 * NotificationUtility::kSlideSeconds);  // the second one leaves
    // Puts the third toast part of the way through its slide in, which the two asserts confirm
    // before it is closed.
    Run(0.3);
    ASSERT_TRUE(Banner().IsRunning());
    ASSERT_GT(Y(), 0.0f);
    Banner().Close();
    // The way back takes the full slide time even from a position half-way down, and the extra
    // frame covers rounding.
    Run(NotificationUtility::kSlideSeconds + kFrame);
    EXPECT_FALSE(Banner().IsRunning());
    EXPECT_FLOAT_EQ(Y(), Height());
    Run(Banner().delayToDisappear + 1.0);  // no disappear task was left behind to close it again
    EXPECT_FALSE(Banner().IsRunning());
}

TEST_F(NotificationTest, AMissingCharacterStillShowsItsAmount) {
    // The fixture enters characters 1 and 2 only, so number 9 has no row.
    NotificationUtility::Append(9, 1);
    Frames(1);
    // The name is empty, but the two spaces that separate it from the amount remain.
    EXPECT_EQ(Main().text, "  <color=green>1</color>");
    EXPECT_TRUE(Log().Contains("id:9 / Table.Character is none !!"));
}

// Without the banner's template nothing can be shown, and nothing is lost either.
TEST(NotificationWithoutTemplate, MessagesWaitInTheQueue) {
    engine::testing::StorageSandbox sandbox{engine::testing::StorageSandbox::Preferences::InMemory};
    engine::testing::TempFolder empty;
    // Set before Initialize, which looks for the banner's template there and finds nothing.
    engine::ResourceStore::Ins().SetRoot(empty.Path());
    NotificationUtility::Initialize();
    EXPECT_EQ(NotificationUtility::Ins()->Banner(), nullptr);
    NotificationUtility::Append("first");
    NotificationUtility::Append(MessageType::AchievementUnlocked);
    // A full second of frames gives the utility every chance to take a message, yet both must
    // still be waiting.
    engine::Loop::Ins().RunFor(1.0);
    EXPECT_EQ(NotificationRequests::Ins().Pending().size(), 2u);
    EXPECT_FALSE(NotificationUtility::Ins()->IsRunning());
    EXPECT_TRUE(engine::DiagnosticsLog::Ins().Contains(
        "template Prefabs/Notification/NotificationBanner: not found"));
}

TEST(NotificationBeforeStart, InsIsNoneUntilInitialized) {
    engine::testing::StorageSandbox sandbox{engine::testing::StorageSandbox::Preferences::InMemory};
    EXPECT_EQ(NotificationUtility::Ins(), nullptr);
    EXPECT_FALSE(NotificationUtility::IsInitialized());
    // Append needs no instance, as it only adds to the queue. A later Initialize would drop this
    // request.
    NotificationUtility::Append(1, 1);  // queued all the same
    EXPECT_EQ(NotificationRequests::Ins().Pending().size(), 1u);
}

}  // namespace
}  // namespace velmora::testing
