// The game screen and the scene moves on the demo data folder of the build: the title tap,
// tab slides, play/pause, the back-key chain, the exit confirmation, saving on focus loss and
// quit, and the ending, dream-ending, death and dream panels, all on the virtual clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "engine/audio/audio_manager.h"
#include "engine/audio/recording_backend.h"
#include "engine/loop/loop.h"
#include "engine/loop/scheduler.h"
#include "engine/render/png.h"
#include "engine/render/software_renderer.h"
#include "engine/resources/resource_store.h"
#include "engine/storage/save_file.h"
#include "engine/storage/storage_sandbox.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_root.h"
#include "game/app/app_main.h"
#include "game/app/core.h"
#include "game/chat/chat_ui_component.h"
#include "game/screens/ending_credit_ui_component.h"
#include "game/screens/game_ui_component.h"
#include "game/storage/data_manager.h"
#include "game/story/vocabulary.h"
#include "game/support/demo_game_test.h"
#include "game/tables/data_base_manager.h"
#include "game/ui/button.h"
#include "game/ui/notification_utility.h"
#include "game/ui/popup_message.h"

namespace velmora {
namespace {

constexpr int kDemoEnd = 5001;  // an End row of the demo story

class GameScreenTest : public testing::DemoGameTest {
  protected:
    ChatUIComponent& chat() { return *game().ChatUI(); }
    // Loads the rows anew on each call, so a test can compare what was stored with the list that
    // the running chat holds.
    static size_t StoredChatRows() { return DataManager::LoadChatData().size(); }
};

TEST_F(GameScreenTest, TitleTapFadesIntoTheGameScreenOnceAndOnlyWhenReady) {
    auto& loading = app_->RootUI().LoadingUI();
    EXPECT_FALSE(game().IsVisible());
    engine::UiRoot::Ins().Tap(kScreenCentre);
    // Input is switched off within the tap itself, before a frame runs, so a second tap cannot
    // start another fade.
    EXPECT_FALSE(loading.Interactable());  // a tap is taken once
    loop().RunFor(0.5);
    EXPECT_FALSE(game().IsVisible());  // still fading out
    // The limit is in virtual seconds; if the screen never shows, RunUntil returns false and the
    // test fails instead of hanging.
    ASSERT_TRUE(loop().RunUntil([&] { return app_->SceneManager().GameScreenShown(); }, 10.0));
    EXPECT_TRUE(game().IsVisible());
    EXPECT_FALSE(loading.Screen()->ActiveSelf());
    EXPECT_EQ(app_->SceneManager().GameScreenOpenCount(), 1);
    EXPECT_EQ(game().CurrentTab(), TabUIType::Chat);

    // Calls the handler directly, since the title is inactive by now. The open count must stay at
    // 1 even after three more seconds.
    loading.OnTap();  // a late tap on the hidden title
    loop().RunFor(3.0);
    EXPECT_EQ(app_->SceneManager().GameScreenOpenCount(), 1);
    EXPECT_FALSE(chat().SaveChatDataList().empty());  // the chapter is playing
}

TEST_F(GameScreenTest, DamagedSaveIsAnnouncedOnTheTapAndItsButtonClearsTheFlagAndEnters) {
    // Must be set before the tap, because the tap is the moment at which the flag is looked at.
    DataManager::SetSaveDataBrokenAlarm(true);
    engine::UiRoot::Ins().Tap(kScreenCentre);
    PopupMessage* message = OpenMessage();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->mainText->text, "데이터 파일이 손상되었습니다. 게임을 초기화합니다.");
    loop().RunFor(3.0);
    EXPECT_EQ(app_->SceneManager().GameScreenOpenCount(), 0);  // waits for the button

    // The click clears the flag and closes the message at once, while the move to the game screen
    // still takes time and is waited for.
    message->buttons[0]->Click();
    EXPECT_FALSE(DataManager::SaveDataBrokenAlarm());
    EXPECT_EQ(OpenMessage(), nullptr);
    EXPECT_TRUE(loop().RunUntil([&] { return app_->SceneManager().GameScreenShown(); }, 10.0));
}

struct SlideCase {
    TabUIType from;
    TabUIType to;
    float outSign;  // where the old tab leaves to: -1 left, +1 right
};

// Joins the demo game fixture with a parameter, so each slide case gets a game of its own.
class TabSlideTest : public GameScreenTest, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(TabSlideTest, SlidesOldOutAndNewInOverPointFourSecondsEasedOut) {
    const SlideCase c = GetParam();
    EnterGame();
    // EnterGame leaves the chat tab open, so another starting tab has to be reached first. Half a
    // second lets that slide end before the measured one begins.
    if (c.from != TabUIType::Chat) {
        game().SwitchTabView(static_cast<int>(c.from));
        loop().RunFor(0.5);
    }
    engine::Node& out = *game().TabPanel(c.from);
    engine::Node& in = *game().TabPanel(c.to);
    const float width = out.Size().x;
    // With a width of zero the position checks below would say nothing about the slide.
    ASSERT_GT(width, 0.0f);

    game().SwitchTabView(static_cast<int>(c.to));
    EXPECT_EQ(game().CurrentTab(), c.to);  // at once, before the slide ends
    EXPECT_FALSE(game().TabButton(c.to)->Interactable());
    EXPECT_TRUE(game().TabButton(c.from)->Interactable());
    const int title = GameUIComponent::kTabTitles[static_cast<size_t>(c.to)];
    EXPECT_EQ(game().TitleBarText(), DataBaseManager::Ins().Lang(title).content);

    // Half of the 0.4 seconds has passed. Out-cubic gives 1 - 0.5^3 = 0.875 there, so the old tab
    // is about 0.875 widths out and the new one has about 0.125 widths to go.
    loop().RunFor(0.2);
    // Out-cubic: past the middle halfway through, coming from the side opposite the exit.
    const float inX = in.AnchoredPosition().x;
    EXPECT_GT(std::abs(out.AnchoredPosition().x), width * 0.5f);
    EXPECT_LT(std::abs(inX), width * 0.5f);
    // The new tab must be on the side opposite the exit. With outSign -1 the old tab leaves to the
    // left, so inX has to be positive.
    EXPECT_GT(inX * -c.outSign, 0.0f);
    EXPECT_TRUE(in.ActiveSelf());

    // Brings the total to 0.45 seconds, just past the end of the slide, so the end positions can
    // be compared exactly.
    loop().RunFor(0.25);
    EXPECT_FALSE(game().TabSwitchRunning());
    EXPECT_FLOAT_EQ(out.AnchoredPosition().x, width * c.outSign);
    EXPECT_FLOAT_EQ(in.AnchoredPosition().x, 0.0f);
    if (c.from != TabUIType::Chat) {
        EXPECT_FALSE(out.ActiveSelf());  // the old tab hid itself
    }
}

// The cases cover both directions, and starts from the chat as well as from other tabs, which
// SlideCase handles differently in the test body.
INSTANTIATE_TEST_SUITE_P(
    Directions, TabSlideTest,
    ::testing::Values(SlideCase{TabUIType::Chat, TabUIType::Timeline, -1.0f},
                      SlideCase{TabUIType::Timeline, TabUIType::Achievement, 1.0f},
                      SlideCase{TabUIType::History, TabUIType::CharacterList, -1.0f}));

TEST_F(GameScreenTest, ASecondSwitchEndsTheFirstAtOnceAndSwitchesAreIgnoredWhileNotInteractable) {
    EnterGame();
    game().SwitchTabView(static_cast<int>(TabUIType::History));
    // Two frames are far less than the 0.4 seconds of a slide, so the first one is still under way
    // and the chat has not yet been told to stop.
    loop().RunFrames(2);
    ASSERT_TRUE(chat().IsRunningOn());
    game().SwitchTabView(static_cast<int>(TabUIType::Timeline));
    // The first slide completed: the chat heard that it left and sits off to the right (the
    // history tab has a lower number).
    EXPECT_FALSE(chat().IsRunningOn());
    EXPECT_FLOAT_EQ(game().TabPanel(TabUIType::Chat)->AnchoredPosition().x,
                    game().TabPanel(TabUIType::Chat)->Size().x);
    // The history tab is hidden when its own slide out ends, so this check needs the second slide
    // to be finished.
    loop().RunFor(0.5);
    EXPECT_FALSE(game().TabPanel(TabUIType::History)->ActiveSelf());

    // The switch back to the chat must be dropped, not queued: the timeline is still current after
    // input is allowed again.
    game().SetInteractable(false);
    game().SwitchTabView(static_cast<int>(TabUIType::Chat));
    EXPECT_EQ(game().CurrentTab(), TabUIType::Timeline);
    game().SetInteractable(true);
    game().SwitchTabView(7);  // no such tab: only the current button is released
    EXPECT_EQ(game().CurrentTab(), TabUIType::Timeline);
    EXPECT_TRUE(game().TabButton(TabUIType::Timeline)->Interactable());
}

TEST_F(GameScreenTest, PlayPausePairShowsOnlyOnTheChatTabAndFollowsTheRunner) {
    EnterGame();
    // The buttons are brought in line with the chat during a frame, so a frame is run after each
    // change before their state is read.
    loop().RunFrames(1);
    EXPECT_TRUE(game().PlayPauseRoot()->ActiveSelf());
    EXPECT_TRUE(game().PauseButton()->GetNode().ActiveSelf());
    EXPECT_FALSE(game().PlayButton()->GetNode().ActiveSelf());

    game().PauseButton()->Click();
    loop().RunFrames(1);
    EXPECT_FALSE(chat().IsRunningOn());
    EXPECT_TRUE(game().PlayButton()->GetNode().ActiveSelf());
    EXPECT_FALSE(game().PauseButton()->GetNode().ActiveSelf());

    game().SwitchTabView(static_cast<int>(TabUIType::CharacterList));
    loop().RunFrames(1);
    EXPECT_FALSE(game().PlayPauseRoot()->ActiveSelf());
    // Click reaches the handler although the pair is hidden, so it is the handler that has to
    // check the current tab.
    game().PlayButton()->Click();  // not on the chat tab: ignored
    EXPECT_FALSE(chat().IsRunningOn());

    game().SwitchTabView(static_cast<int>(TabUIType::Chat));
    // Lets the slide back to the chat finish before the button is used.
    loop().RunFor(0.5);
    game().PlayButton()->Click();
    loop().RunFrames(1);
    EXPECT_TRUE(chat().IsRunningOn());
    EXPECT_TRUE(game().PauseButton()->GetNode().ActiveSelf());
}

TEST_F(GameScreenTest, BackKeyPausesThenAsksThenClosesTheQuestionAndGoesHomeFromOtherTabs) {
    EnterGame();
    ASSERT_TRUE(chat().IsRunningOn());
    // The first press pauses the running chat, the second finds it paused and asks, and the third
    // closes the question without quitting.
    PressEscape();
    EXPECT_FALSE(chat().IsRunningOn());
    EXPECT_EQ(OpenMessage(), nullptr);
    PressEscape();
    PopupMessage* question = OpenMessage();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->mainText->text,
              DataBaseManager::Ins().Lang(GameUIComponent::kExitMessageText).content);
    PressEscape();
    EXPECT_EQ(OpenMessage(), nullptr);
    EXPECT_FALSE(loop().QuitRequested());

    // A toast on screen goes before the chat.
    chat().Play_Pause_Toggle(true);
    NotificationUtility::Append(std::string("A light on the cape"));
    // The appended toast needs frames to appear; the check on the next line makes sure that the
    // coming key press really meets one.
    loop().RunFrames(2);
    ASSERT_TRUE(NotificationUtility::Ins()->IsRunning());
    PressEscape();
    // The toast took the key press, so the chat was not paused by it.
    EXPECT_TRUE(chat().IsRunningOn());

    game().SwitchTabView(static_cast<int>(TabUIType::History));
    loop().RunFor(0.5);
    PressEscape();
    EXPECT_EQ(game().CurrentTab(), TabUIType::Chat);
}

// The chat drawn as the window shows it (540 x 960).
engine::Image RenderScreen() {
    // Layout must run before Render so that the picture shows the current state of the tree, and
    // the pixel scale has to match this renderer's mapping. The renderer is local, so the picture
    // is returned by value.
    engine::SoftwareRenderer renderer(540, 960);
    engine::UiRoot& ui = engine::UiRoot::Ins();
    ui.SetPixelScale(renderer.Mapping().Scale());
    ui.Layout();
    ui.Render(renderer);
    return renderer.Target();
}

// Pixels of `area` (canvas units) where `shape` mixes its colour with what lies behind it:
// neither as without the shape nor its colour. A shape drawn with hard steps has none.
int MixedPixels(engine::Node& shape, const engine::Rect& area, engine::Rgba8 colour) {
    // Renders the screen twice, with and without the shape, and counts the pixels in the area that
    // differ between the two and are not the plain colour either. The colour must be the shape's
    // exact fill, or its whole inside would count as mixed.
    const engine::Image with = RenderScreen();
    shape.SetActive(false);
    const engine::Image without = RenderScreen();
    // Turned on again whatever it was before, so callers have to pass a shape that is active.
    shape.SetActive(true);
    int mixed = 0;
    // The window is drawn at half the canvas size, so canvas units are halved to get pixels: a
    // square of 26 units covers about 13 by 13 pixels.
    for (int y = static_cast<int>(area.y / 2); y < static_cast<int>(area.Bottom() / 2); ++y)
        for (int x = static_cast<int>(area.x / 2); x < static_cast<int>(area.Right() / 2); ++x)
            if (with.At(x, y) != without.At(x, y) && with.At(x, y) != colour) ++mixed;
    return mixed;
}

engine::Node* FirstCell(engine::ListView& list, std::string_view name) {
    // Goes through the visible rows from the lowest index. A negative first index ends the loop at
    // once and an index without a cell is passed over, so the result is null when nothing matches
    // and callers must check it.
    for (int i = list.FirstVisibleIndex(); i >= 0 && i <= list.LastVisibleIndex(); ++i)
        if (engine::Node* cell = list.CellForIndex(i); cell && cell->Name() == name) return cell;
    return nullptr;
}

TEST_F(GameScreenTest, BubbleAndAvatarEdgesBlendIntoTheChatBehindThem) {
    EnterGame();
    // Gives the demo story time to show both a message and a speaker row; the assertions below
    // stop the test if either is not on screen.
    loop().RunFor(8.0);
    engine::ListView& list = chat().GetScroller();
    engine::Node* message = FirstCell(list, "ChatCell_NormalDialog_Left");
    engine::Node* speaker = FirstCell(list, "ChatCell_Thumbnail_Left");
    ASSERT_NE(message, nullptr);
    ASSERT_NE(speaker, nullptr);

    // The round top corner away from the speaker's side.
    engine::Node& bubble = *message->Find("Bubble/Shape");
    const engine::Rect b = bubble.WorldRect();
    // The area is the 26 unit square at the top right corner of the bubble. At least four blended
    // pixels must lie along the curve there.
    EXPECT_GE(MixedPixels(bubble, {b.Right() - 26, b.y, 26, 26}, {0x2f, 0x3a, 0x55, 255}), 4);

    // The avatar's disc, seen without the portrait on it.
    engine::Node& portrait = *speaker->Find("Avatar/Portrait");
    portrait.SetActive(false);
    engine::Node& ring = *speaker->Find("Avatar/Ring");
    EXPECT_GE(MixedPixels(ring, ring.WorldRect(), {0x3a, 0x46, 0x68, 255}), 8);
    portrait.SetActive(true);
}

// The toast comes down over the title bar but ends short of the play and pause buttons, so the
// chat can be paused at any moment of it, and it hides what lies beneath.
TEST_F(GameScreenTest, AToastIsOpaqueAndNeverCoversThePlayAndPauseButtons) {
    EnterGame();
    const engine::Node& playPause =
        *engine::UiRoot::Ins().Root().Find("MainCanvas/GameUI/TitleBar/PlayPause");
    NotificationUtility::Append(std::string("A light on the cape"));
    // Append does not show the toast by itself; the banner is up after the next frame.
    loop().RunFrames(1);
    NotificationUtility& toast = *NotificationUtility::Ins();
    ASSERT_TRUE(toast.IsRunning());
    engine::Node& background = *toast.Banner()->Find("Background");
    EXPECT_EQ(background.GetComponent<engine::ImageView>()->color.a, 1.0f);
    bool overTheTitleBar = false;
    // The limit of 600 frames keeps a toast that never ends from hanging the test; the check after
    // the loop then fails.
    for (int frame = 0; frame < 600 && toast.IsRunning(); ++frame) {
        // The banner moves from frame to frame, so the layout is brought up to date before its
        // rectangle is read.
        engine::UiRoot::Ins().Layout();
        const engine::Rect banner = background.WorldRect();
        EXPECT_TRUE(banner.Intersect(playPause.WorldRect()).Empty()) << "frame " << frame;
        // Remembers whether the banner was ever higher than the lower edge of the buttons. Without
        // this the overlap check would also pass for a toast that stayed off the screen.
        overTheTitleBar |= banner.y < playPause.WorldRect().Bottom();
        loop().RunFrames(1);
    }
    EXPECT_FALSE(toast.IsRunning());
    EXPECT_TRUE(overTheTitleBar);
}

// Each unlock toast shows its kind's emblem from the interface atlas, untinted: a picture, not a
// flat square. Both toasts are drawn into build/test-output/toast_*.png for a person to look at.
TEST_F(GameScreenTest, UnlockToastsShowTheirKindsEmblem) {
    EnterGame();
    chat().Play_Pause_Toggle(false);  // no toasts of the story's own meanwhile
    const struct {
        MessageType type;
        const char* emblem;
        const char* file;
    } cases[] = {
        {MessageType::AchievementUnlocked, "ui_toast_achievement", "toast_achievement.png"},
        {MessageType::HistoryUnlocked, "ui_toast_album", "toast_album.png"},
    };
    // The emblems are looked up in this atlas further down, so the test stops here if there is
    // none.
    ASSERT_NE(app_->UiAtlas(), nullptr);
    NotificationUtility& toast = *NotificationUtility::Ins();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        NotificationUtility::Append(c.type);
        // Waits for the slide in to end, plus a small margin, so that the emblem is drawn at its
        // resting place.
        loop().RunFor(NotificationUtility::kSlideSeconds + 0.1);
        ASSERT_TRUE(toast.IsRunning());
        engine::Node& thumbnail = *toast.Banner()->Find("Background/Thumbnail");
        const engine::ImageView& shown = *thumbnail.GetComponent<engine::ImageView>();
        const engine::SpriteRef emblem = app_->UiAtlas()->Find(c.emblem);
        ASSERT_TRUE(emblem);
        // Sprites of one atlas can share a sheet, so the image alone does not identify the emblem;
        // the rectangle has to match too.
        EXPECT_EQ(shown.sprite.image, emblem.image);
        EXPECT_EQ(shown.sprite.rect, emblem.rect);
        EXPECT_EQ(shown.color, engine::Color::White());

        // Drawn, the square holds many colours; a flat one would hold one.
        const engine::Image screen = RenderScreen();
        // Read after RenderScreen, which has just run the layout, so the rectangle fits the
        // picture that was drawn.
        const engine::Rect area = thumbnail.WorldRect();
        std::set<uint32_t> colours;
        for (int y = static_cast<int>(area.y / 2); y < static_cast<int>(area.Bottom() / 2); ++y)
            for (int x = static_cast<int>(area.x / 2); x < static_cast<int>(area.Right() / 2);
                 ++x) {
                const engine::Rgba8 p = screen.At(x, y);
                // Packs the three channels into one number, so red 1, green 2, blue 3 becomes
                // 0x010203. Alpha is left out, so the set counts colours alone.
                colours.insert(uint32_t{p.r} << 16 | uint32_t{p.g} << 8 | p.b);
            }
        EXPECT_GE(colours.size(), 50u);

        const std::filesystem::path out = std::filesystem::path(VELMORA_BINARY_DIR) / "test-output";
        // Succeeds as well when the folder is already there, as it is in the second round.
        std::filesystem::create_directories(out);
        std::string error;
        EXPECT_TRUE(engine::SavePng(screen, out / c.file, &error)) << error;
        // The first toast has to slide out completely before the next round appends its own, or
        // the second emblem would be looked for on the wrong toast.
        toast.Close();
        loop().RunFor(NotificationUtility::kSlideSeconds + 0.1);
    }
}

TEST_F(GameScreenTest, ExitConfirmationAccentsNoAndYesQuitsAndNoOnlyCloses) {
    EnterGame();
    game().DoShowGameExitWindow();
    ASSERT_NE(OpenMessage(), nullptr);
    EXPECT_EQ(OpenMessage()->EmphasizedButton(), 1u);  // "No", the safe answer, is accented
    // Button 1 is "No" and button 0 is "Yes". The dialog closes on either, and the difference is
    // whether the loop is asked to quit.
    OpenMessage()->buttons[1]->Click();
    EXPECT_EQ(OpenMessage(), nullptr);
    EXPECT_FALSE(loop().QuitRequested());

    game().DoShowGameExitWindow();
    ASSERT_NE(OpenMessage(), nullptr);
    OpenMessage()->buttons[0]->Click();
    EXPECT_EQ(OpenMessage(), nullptr);
    EXPECT_TRUE(loop().QuitRequested());
}

TEST_F(GameScreenTest, FocusLossSavesAndPausesWhenSavingIsOnAndQuitAlwaysSaves) {
    EnterGame();
    loop().RunFor(6.0);
    const size_t shown = chat().SaveChatDataList().size();
    ASSERT_GT(shown, 1u);
    // Empties the store, so that rows found later can come from nothing but a save made during the
    // cases.
    DataManager::SaveChatDataWithEmptyData();

    struct Case {
        bool saveEnabled;
        bool focused;
        bool saves;
    };
    // The order matters. The store is not emptied between cases, so the two that must not save
    // come first and expect 0 rows; a save before them would leave rows behind.
    for (const Case c :
         {Case{false, false, false}, Case{true, true, false}, Case{true, false, true}}) {
        SCOPED_TRACE(::testing::Message()
                     << "enabled " << c.saveEnabled << " focused " << c.focused);
        DataManager::SetEnableSaveGameData(c.saveEnabled);
        // Each case starts with a running chat, so a pause seen afterwards was caused by the focus
        // change.
        chat().Play_Pause_Toggle(true);
        app_->OnApplicationFocus(c.focused);
        EXPECT_EQ(StoredChatRows(), c.saves ? chat().SaveChatDataList().size() : 0u);
        EXPECT_EQ(chat().IsRunningOn(), !c.saves);
    }

    // The last focus case has filled the store, so it is emptied again. Saving is also off now, so
    // the rows found next come from the quit.
    DataManager::SaveChatDataWithEmptyData();
    DataManager::SetEnableSaveGameData(false);
    app_->OnApplicationQuit();
    EXPECT_EQ(StoredChatRows(), chat().SaveChatDataList().size());
}

TEST_F(GameScreenTest, EndingOpensAfterThreeSecondsAcceptsATapLateAndOpensTheCredits) {
    EnterGame();
    EndUIComponent& end = *game().endUIComponent;
    game().ShowEnd(kDemoEnd, Parameter::End);
    // The checks at 2.9 and 3.1 seconds enclose the delay of three seconds.
    loop().RunFor(2.9);
    EXPECT_FALSE(end.IsShown());
    loop().RunFor(0.2);
    ASSERT_TRUE(end.IsShown());
    EXPECT_FALSE(end.interactable);
    EXPECT_FLOAT_EQ(end.endImage->GetNode().Size().x, EndUIComponent::kImageWidth);
    // The expected subtitle is taken from the same End row that was passed to ShowEnd, so the test
    // does not depend on the wording of the demo data.
    const End* row = DataBaseManager::Ins().GetEnd(kDemoEnd);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(end.contentText->text, DataBaseManager::Ins().Lang(row->subtitleCode).content);
    EXPECT_FALSE(end.continueText->GetNode().ActiveSelf());

    engine::UiRoot::Ins().Tap(kScreenCentre);  // too early: ignored
    // Taps are accepted one second plus delayToEnableInteraction after the panel shows; the extra
    // 0.1 steps past that moment. The early tap must not have changed this.
    loop().RunFor(1.0 + end.delayToEnableInteraction + 0.1);
    ASSERT_TRUE(end.interactable);
    EXPECT_TRUE(end.continueText->GetNode().ActiveSelf());

    EndingCreditUIComponent& credits = *game().endCreditUIComponent;
    engine::UiRoot::Ins().Tap(kScreenCentre);
    // The first accepted tap turns input off at once, so the second one below cannot open the
    // credits twice.
    EXPECT_FALSE(end.interactable);
    engine::UiRoot::Ins().Tap(kScreenCentre);  // during the fade: nothing more
    loop().RunFor(1.9);                        // the ending's fade-out, then the credits' own
    EXPECT_FALSE(credits.IsShown());
    // Now 2.1 seconds after the tap: the credits were still missing at 1.9 and have to be there
    // now.
    loop().RunFor(0.2);
    EXPECT_TRUE(credits.IsShown());
    EXPECT_TRUE(end.IsShown());  // underneath the credits
}

TEST_F(GameScreenTest, DreamEndingTapFadesOverTwoSecondsIntoTheNextChapter) {
    EnterGame();
    EndUIComponent& end = *game().endUIComponent;
    game().ShowEnd(kDemoEnd, Parameter::Dream);
    // The sum is 3.1 seconds until the panel shows, then one second and the panel's own delay
    // until it takes taps, with 0.1 to spare.
    loop().RunFor(3.1 + 1.0 + end.delayToEnableInteraction + 0.1);
    ASSERT_TRUE(end.interactable);
    // EnterGame has already opened the game screen, so the test compares with this count and not
    // with zero.
    const int opened = app_->SceneManager().GameScreenOpenCount();
    engine::UiRoot::Ins().Tap(kScreenCentre);
    // Just short of the two seconds of the fade: the ending is still shown and the next chapter
    // has not opened.
    loop().RunFor(1.9);
    EXPECT_TRUE(end.IsShown());
    EXPECT_EQ(app_->SceneManager().GameScreenOpenCount(), opened);
    ASSERT_TRUE(
        loop().RunUntil([&] { return app_->SceneManager().GameScreenOpenCount() > opened; }, 3.0));
    EXPECT_FALSE(end.IsShown());
}

TEST_F(GameScreenTest, DeathScreenWaitsItsDelayThenTheTapReturnsToTheGame) {
    EnterGame();
    DeathUIComponent& death = *game().deathUIComponent;
    game().MoveToDeathScene(kDemoEnd);
    // The checks at 0.9 and 1.1 seconds enclose the delay of one second before the death screen.
    loop().RunFor(0.9);
    EXPECT_FALSE(death.IsShown());
    loop().RunFor(0.2);
    ASSERT_TRUE(death.IsShown());
    EXPECT_EQ(death.continueText->text, DataBaseManager::Ins().Lang(0).content);
    // The screen came up about 0.1 seconds ago. This wait ends about 0.1 seconds before taps are
    // accepted, and the 0.3 seconds that follow go past that moment.
    loop().RunFor(1.0 + death.delayToEnableInteraction - 0.2);
    EXPECT_FALSE(death.interactable);
    loop().RunFor(0.3);
    ASSERT_TRUE(death.interactable);

    const int opened = app_->SceneManager().GameScreenOpenCount();
    engine::UiRoot::Ins().Tap(kScreenCentre);
    // The hint disappears with the tap itself, while the return to the game follows about a second
    // later.
    EXPECT_FALSE(death.continueText->GetNode().ActiveSelf());
    loop().RunFor(1.1);
    EXPECT_EQ(app_->SceneManager().GameScreenOpenCount(), opened + 1);
    EXPECT_FALSE(death.IsShown());
}

TEST_F(GameScreenTest, DreamPanelOpensAtOnceAndItsTapResumesThePausedChat) {
    EnterGame();
    Dream2UIComponent& dream = *game().dream2UIComponent;
    game().ShowDream2(kDemoEnd, Parameter::End);  // wrong type: nothing
    EXPECT_FALSE(dream.IsShown());
    game().ShowDream2(kDemoEnd, Parameter::Dream2);
    chat().OnComponentDisappears();  // the Show command pauses the chat
    ASSERT_TRUE(dream.IsShown());
    EXPECT_TRUE(dream.interactable);
    EXPECT_EQ(dream.continueText->text, "Tap to continue") << "the panel says a tap goes on";
    // Runs a frame with the panel open before the tap, so that the tap meets the screen as it is
    // shown.
    loop().RunFrames(1);
    engine::UiRoot::Ins().Tap(kScreenCentre);
    // Unlike the ending and death panels, this one closes within the tap, and the chat is running
    // again before another frame passes.
    EXPECT_FALSE(dream.IsShown());
    EXPECT_TRUE(chat().IsRunningOn());
}

// The demo's door-knock animation (chapter 3) in the real popover: it plays over its backdrop,
// both knocks sound, and the chat goes on when the clip ends, a second after it began.
TEST_F(GameScreenTest, TheDoorKnockAnimationPlaysOverItsBackdropWithBothKnocks) {
    constexpr int kDoorKnock = 30001100, kAfterIt = 30001200;
    auto backend = std::make_unique<engine::RecordingBackend>();
    // The audio manager takes ownership of the backend below, so this reference is kept to read
    // the recorded calls afterwards.
    engine::RecordingBackend& device = *backend;
    engine::AudioManager::Ins().SetBackend(std::move(backend));
    // Must come before EnterGame, so that the game starts at the door-knock row and not at the
    // beginning of the demo.
    DataManager::SetId(kDoorKnock);
    EnterGame();
    engine::Node* popover =
        engine::UiRoot::Ins().Root().Find("MainCanvas/GameUI/Viewport/Chat/AnimationPopover");
    ASSERT_NE(popover, nullptr);
    ASSERT_TRUE(loop().RunUntil([&] { return popover->ActiveInHierarchy(); }, 10.0));
    // Taken as soon as the popover is seen; both the length of the clip and the filter for the
    // knocks are measured from here.
    const double shown = engine::Scheduler::Ins().Now();
    const auto* backdrop = popover->Find("Content")->GetComponent<engine::ImageView>();
    EXPECT_TRUE(backdrop->sprite) << "no backdrop picture";
    // The stored id moves on to the next row when the chat continues, which marks the end of the
    // clip.
    ASSERT_TRUE(loop().RunUntil([&] { return DataManager::Id() == kAfterIt; }, 5.0));
    EXPECT_NEAR(engine::Scheduler::Ins().Now() - shown, 1.0, 0.1);
    int knocks = 0;
    // Each comparison adds 0 or 1. Sounds from before the popover opened and other clips add 0, so
    // the sum is the number of knocks during the animation.
    for (const auto& call : device.CallsOf("play"))
        knocks += call.time >= shown && call.clip.find("efm_select_click") != std::string::npos;
    EXPECT_EQ(knocks, 2);
}

}  // namespace
}  // namespace velmora
