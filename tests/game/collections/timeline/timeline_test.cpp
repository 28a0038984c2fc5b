// The timeline tab on the demo story: the chain and its connectors, the reach and route rules,
// the route pop-up and the route info panel in the back-key chain, and restarts from a
// checkpoint with their failures, on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/diagnostics.h"
#include "engine/ui/ui_root.h"
#include "game/collections/timeline/checkpoint_restart.h"
#include "game/collections/timeline/route_panels.h"
#include "game/collections/timeline/timeline_ui_component.h"
#include "game/storage/data_manager.h"
#include "game/support/demo_game_test.h"
#include "game/tables/data_base_manager.h"
#include "game/tables/table.h"
#include "game/ui/button.h"

namespace velmora {
namespace {

using Type = TimelineUIComponent2::TimeLine_Type;

// Every row shares title 620 and image 51, so the chain test can expect one header text and one
// reached sprite for all its items, whatever chapter a row belongs to.
Timeline TimelineRow(int num, int chapter, Type type) {
    Timeline row;
    row.num = num;
    row.chapter = chapter;
    row.titleID = 620;
    row.imageID = 51;
    row.type = static_cast<int>(type);
    return row;
}

// Carries no lock state: whether a route is open is set apart from the row, through
// DataManager::SetRouteState.
Route RouteRow(int num, int chapter) {
    Route row;
    row.num = num;
    row.chapter = chapter;
    row.imageID = 41;
    row.titleID = 600;
    return row;
}

class TimelineTest : public testing::DemoGameTest {
  protected:
    static TimelineUIComponent2& tab() { return *game().timelineUIComponent2; }
    static TimeLineRoutePopUI& popUp() { return *game().timeLineRoutePopUI; }
    static TimeLineRouteInfoUI& info() { return *game().timeLineRouteInfoUI; }
    // Called after EnterGame. The half second of virtual time lets the tab switch finish before a
    // test reads or taps anything.
    static void OpenTimeline() {
        game().SwitchTabView(static_cast<int>(TabUIType::Timeline));
        loop().RunFor(0.5);
    }
    // The layout pass comes first because the rectangle is read straight after it, and stale
    // positions would put the tap elsewhere. A rectangle at x 100 with width 40 is tapped at x
    // 120. The one frame afterwards lets the click take effect while a slide it starts is still
    // near its beginning.
    static void TapCentre(engine::Node& node) {
        engine::UiRoot::Ins().Layout();
        const engine::Rect rect = node.WorldRect();
        engine::UiRoot::Ins().Tap({rect.x + rect.w * 0.5f, rect.y + rect.h * 0.5f});
        loop().RunFrames(1);
    }
    static bool Reported(std::string_view text) {
        return engine::DiagnosticsLog::Ins().Contains(text);
    }
};

// --- The chain -----------------------------------------------------------------------------

TEST_F(TimelineTest, ChainPlacesItemsWithConnectorsAndReachFollowsTheHighestNode) {
    // The demo's own rows are dropped first, so the five rows inserted below are the whole chain.
    Table::Ins().Timeline = {};
    const std::vector<Type> types{Type::LEFT, Type::LEFT, Type::RIGHT, Type::END, Type::LEFT};
    for (int i = 0; i < static_cast<int>(types.size()); ++i)
        Table::Ins().Timeline.Insert(i + 1, TimelineRow(i + 1, i + 1, types[i]));
    EnterGame();
    // The leading digits of an id give the chapter: 30000123 lies in chapter 3, so items 1 to 3
    // are reached and items 4 and 5 are not.
    DataManager::SetId(30000123);  // raises TimeLineChatID into chapter 3
    OpenTimeline();

    const auto& items = tab().Items();
    ASSERT_EQ(items.size(), 5u);
    struct Expected {
        bool same, other, reached;
        const char* path;
    };
    // A connector depends on an item and the one before it. Item 1 has no predecessor and gets
    // none; LEFT after LEFT gets the "same" one; RIGHT after LEFT and END after RIGHT get the
    // "other" one. END uses the left template, yet the LEFT item that follows it gets no
    // connector.
    const std::vector<Expected> expected{
        {false, false, true, TimelineUIComponent2::kLeftItemPath.data()},
        {true, false, true, TimelineUIComponent2::kLeftItemPath.data()},
        {false, true, true, TimelineUIComponent2::kRightItemPath.data()},
        {false, true, false, TimelineUIComponent2::kLeftItemPath.data()},
        {false, false, false, TimelineUIComponent2::kLeftItemPath.data()},  // after END
    };
    // Running position of the next item's top. It starts at 0 and falls by each item's height, so
    // after the loop its negative is the height the scroll content must have.
    float y = 0.0f;
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE("item " + std::to_string(i + 1));
        const TimeLineChapterItem& item = *items[i];
        EXPECT_EQ(item.ConnectSame().ActiveSelf(), expected[i].same);
        EXPECT_EQ(item.ConnectOther().ActiveSelf(), expected[i].other);
        EXPECT_EQ(item.IsUnLock(), expected[i].reached);
        EXPECT_EQ(item.ChapterButton().Interactable(), expected[i].reached);
        EXPECT_EQ(static_cast<bool>(item.Thumbnail().sprite), true);  // the template's lock
        // An unreached item shows the lock picture instead of its own image 51, although its
        // header text stays readable.
        EXPECT_EQ(item.Thumbnail().sprite.name,
                  expected[i].reached ? "tl_chapter1" : "ui_ti_th_19");
        EXPECT_EQ(item.GetNode().GetComponent<engine::TemplateInstance>()->Path(),
                  expected[i].path);
        EXPECT_FLOAT_EQ(item.GetNode().AnchoredPosition().y, y);
        EXPECT_EQ(item.HeaderText(), "Chapter 1. The Light on the Cape");
        y -= item.GetHeight();
    }
    // The height used for stacking is larger than the node: it includes a gap of 150 units, which
    // is where the connector to the next item has room.
    EXPECT_FLOAT_EQ(items[0]->GetHeight(), items[0]->GetNode().Size().y + 150.0f);
    EXPECT_FLOAT_EQ(tab().scrollRect->content.Get()->SizeDelta().y, -y);
    EXPECT_FALSE(tab().EmptyState().ActiveSelf());

    // Coming back refreshes the items; the chain is built once.
    game().SwitchTabView(static_cast<int>(TabUIType::Chat));
    loop().RunFor(0.5);
    OpenTimeline();
    // Appending on each visit would give 10 items here.
    EXPECT_EQ(tab().Items().size(), 5u);  // built once
}

TEST_F(TimelineTest, AnEmptyTimelineTableShowsTheEmptyState) {
    Table::Ins().Timeline = {};
    EnterGame();
    OpenTimeline();
    EXPECT_TRUE(tab().Items().empty());
    EXPECT_TRUE(tab().EmptyState().ActiveSelf());
    // The tab itself stays active; the empty state is shown within it, not in its place.
    EXPECT_TRUE(tab().GetNode().ActiveSelf());
}

TEST_F(TimelineTest, RouteButtonsFollowTheRouteCountAndUnlockState) {
    // Chapter 1 has no routes, chapter 2 three (as many as buttons), chapter 3 four.
    Table::Ins().Route = {};
    for (int num : {3, 4, 5}) Table::Ins().Route.Insert(num, RouteRow(num, 2));
    for (int num : {6, 7, 8, 9}) Table::Ins().Route.Insert(num, RouteRow(num, 3));
    // One unlocked route in each of the two chapters: 4 is the middle one of chapter 2, while 6
    // belongs to chapter 3, which has more routes than buttons and must show none even so.
    DataManager::SetRouteState(4, true);
    DataManager::SetRouteState(6, true);
    EnterGame();
    DataManager::SetId(20000100);
    // Cleared after entering the game, so that the exact count below covers only what opening the
    // tab reports.
    engine::DiagnosticsLog::Ins().Clear();
    OpenTimeline();

    // Lists the sprites of the visible buttons in button order. Hidden buttons are skipped, so the
    // length of the result is also the number of buttons shown.
    const auto shown = [](const TimeLineChapterItem& item) {
        std::vector<std::string> sprites;
        for (const Button* button : item.RouteButtons())
            if (button->GetNode().ActiveSelf())
                sprites.push_back(button->GetNode().GetComponent<engine::ImageView>()->sprite.name);
        return sprites;
    };
    const auto& items = tab().Items();
    ASSERT_EQ(items.size(), 3u);
    ASSERT_EQ(items[1]->RouteButtons().size(), 3u);
    EXPECT_TRUE(shown(*items[0]).empty());
    // The buttons stand for routes 3, 4 and 5 in that order. Only 4 is unlocked, so its picture
    // sits between two lock pictures.
    EXPECT_EQ(shown(*items[1]),
              (std::vector<std::string>{"ui_ti_th_19", "rt_locked_door", "ui_ti_th_19"}));
    EXPECT_TRUE(shown(*items[2]).empty());
    const auto& messages = engine::DiagnosticsLog::Ins().Messages();
    // Four routes against three buttons give one message for the chapter.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Route data수가 3 보다 큽니다."), 1);

    // A locked route's button does nothing; an unlocked one opens the info panel.
    items[1]->OnRouteBtnClick(0);
    EXPECT_FALSE(info().IsShown());
    // The argument is the button's index and not the route number: 1 means the second button,
    // which is route 4.
    items[1]->OnRouteBtnClick(1);
    EXPECT_TRUE(info().IsShown());
    EXPECT_EQ(info().Text(), "The Locked Door");
}

TEST_F(TimelineTest, AnUnreachedChapterInvokedDirectlyShowsTheLockMessage) {
    EnterGame();
    OpenTimeline();
    TimeLineChapterItem& third = *tab().Items()[2];
    ASSERT_FALSE(third.IsUnLock());
    // The handler is called directly because the button of an unreached chapter is not
    // interactable. This reaches the handler's own check, which must answer with a message and
    // leave the pop-up closed.
    third.OnChapterBtnClick();
    PopupMessage* message = OpenMessage();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->mainText->text, "Lock");
    message->buttons[0]->Click();
    EXPECT_EQ(OpenMessage(), nullptr);
    EXPECT_FALSE(popUp().IsShown());
}

// --- Route pop-up and info panel -----------------------------------------------------------

TEST_F(TimelineTest, PopUpListsTheChaptersCheckpointsRouteByRouteAndSlidesInAndOut) {
    // Only route 1 is unlocked, which makes the first three entries below readable and leaves the
    // fourth hidden.
    DataManager::SetRouteState(1, true);
    EnterGame();
    OpenTimeline();
    TapCentre(tab().Items()[0]->ChapterButton().GetNode());

    engine::Node& panel = popUp().GetNode();
    const float width = panel.Size().x;
    EXPECT_TRUE(popUp().IsShown());
    // TapCentre has run a single frame, so the panel has hardly moved from its starting point.
    EXPECT_GT(panel.AnchoredPosition().x, width * 0.5f);  // just started from width + 100
    loop().RunFor(0.25);
    EXPECT_LT(panel.AnchoredPosition().x, width * 0.2f);  // out-cubic: most of the way
    loop().RunFor(0.3);
    // The two waits add up to 0.55 seconds, by which time the slide has ended exactly at 0.
    EXPECT_FLOAT_EQ(panel.AnchoredPosition().x, 0.0f);

    const auto& entries = popUp().Entries();
    ASSERT_EQ(entries.size(), 4u);
    // The order is by route first and not by checkpoint number: checkpoint 4 belongs to route 1
    // and therefore comes before checkpoint 3 of route 2.
    const std::vector<int> order{1, 2, 4, 3};  // route 1's checkpoints, then route 2's
    for (size_t k = 0; k < entries.size(); ++k) {
        SCOPED_TRACE("entry " + std::to_string(k));
        EXPECT_EQ(entries[k]->Data()->num, order[k]);
        // The first entry starts 20 units below the top and each next one follows after an entry
        // height plus 60. With a height of 100, the tops would be at -20, -180, -340 and -500.
        EXPECT_FLOAT_EQ(entries[k]->GetNode().AnchoredPosition().y,
                        -20.0f - static_cast<float>(k) * (entries[k]->GetHeight() + 60.0f));
    }
    EXPECT_EQ(entries[1]->Text(), "Before the Choice");
    EXPECT_TRUE(entries[1]->EntryButton().Interactable());
    EXPECT_EQ(entries[1]->Background().color, engine::Color::White());
    EXPECT_EQ(entries[3]->Text(), "????");  // route 2 is locked: its place is kept
    EXPECT_FALSE(entries[3]->EntryButton().Interactable());
    EXPECT_NE(entries[3]->Background().color, engine::Color::White());

    // Closing has two stages. The entries are gone as soon as the call returns, but the panel
    // counts as shown until its slide out has ended, hence the wait before IsShown is checked.
    popUp().Close();
    EXPECT_TRUE(popUp().Entries().empty());
    loop().RunFor(0.55);
    EXPECT_FALSE(popUp().IsShown());
    // The resting place is exactly one width to the right, 100 units short of where the slide in
    // begins.
    EXPECT_FLOAT_EQ(panel.AnchoredPosition().x, width);
}

TEST_F(TimelineTest, BackKeyClosesTheInfoPanelThenThePopUpThenGoesHome) {
    DataManager::SetRouteState(1, true);
    EnterGame();
    OpenTimeline();
    // Both panels are opened directly, the info panel last, so the back key has to close them in
    // the reverse order.
    game().ShowRoutePopUp(1);
    game().ShowRouteInfo(*Table::Ins().Route.Find(1));
    loop().RunFor(0.6);

    PressEscape();
    // A closing panel still counts as shown while it slides, so each press is followed by time for
    // the slide to end.
    loop().RunFor(0.6);
    EXPECT_FALSE(info().IsShown());
    EXPECT_TRUE(popUp().IsShown());
    PressEscape();
    loop().RunFor(0.6);
    EXPECT_FALSE(popUp().IsShown());
    // The second press was used up by the pop-up and must not also have left the tab.
    EXPECT_EQ(game().CurrentTab(), TabUIType::Timeline);
    // With no panel left, the press changes the current tab at once; no time has to pass before
    // the check.
    PressEscape();
    EXPECT_EQ(game().CurrentTab(), TabUIType::Chat);
}

TEST_F(TimelineTest, ChapterWithoutCheckpointsShowsTheEmptyList) {
    // The pop-up is opened without the tab and read without running the loop, so its list has to
    // be filled within the call.
    Table::Ins().Checkpoint = {};
    EnterGame();
    game().ShowRoutePopUp(1);
    EXPECT_TRUE(popUp().Entries().empty());
    EXPECT_TRUE(popUp().EmptyState().ActiveSelf());
}

// --- Restarting from a checkpoint ----------------------------------------------------------

class CheckpointRestartTest : public TimelineTest {
  protected:
    // Leaves a game whose progress differs from checkpoint 5 in every respect tested: character 1
    // has stat 90 where the checkpoint gives 55, event 203 is set where it is cleared, and
    // character 2 is unlocked where it is locked. Each difference shows whether the checkpoint was
    // applied.
    void SetUp() override {
        TimelineTest::SetUp();
        // An entry of a locked route cannot be tapped, and the tests below tap checkpoint 5 of
        // chapter 2.
        DataManager::SetRouteState(3, true);
        EnterGame();
        // Progress the checkpoint will replace.
        DataManager::SetCharacterStat(1, 90);
        DataManager::SetEventContains(203);
        DataManager::SetCharacterUnLock(2);
    }
    // Taps checkpoint `num` of chapter `chapter` in the pop-up; answers the question asked.
    static PopupMessage* AskFor(int chapter, int num) {
        // Returns null when no entry has the number or when the tap raised no question, so callers
        // expecting a question assert on the result. The 0.6 seconds let the panel stop, since the
        // tap goes to a screen position.
        game().ShowRoutePopUp(chapter);
        loop().RunFor(0.6);
        for (TimeLineRouteItem* entry : popUp().Entries())
            if (entry->Data()->num == num) TapCentre(entry->GetNode());
        return OpenMessage();
    }
};

TEST_F(CheckpointRestartTest, YesAppliesTheCheckpointFadesAndReloadsAtItsNode) {
    PopupMessage* question = AskFor(2, 5);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->mainText->text, DataBaseManager::Ins().Lang(63).content);
    // Taken before the answer is given, because the reload comes later and is recognised by this
    // count rising.
    const int opened = app_->SceneManager().GameScreenOpenCount();

    question->buttons[0]->Click();
    EXPECT_EQ(OpenMessage(), nullptr);
    // Input is blocked from the click until the new screen opens. The data checked below has
    // already changed at this point, before the fade has run at all.
    EXPECT_FALSE(game().Interactable());
    EXPECT_EQ(DataManager::Id(), 20000100);
    EXPECT_EQ(DataManager::GetCharacterStat(1), 55);
    EXPECT_EQ(DataManager::GetCharacterStat(2), 50);
    // The checkpoint's events replace the player's set and are not merged into it: 203 is dropped,
    // while 101 and 102 are present.
    EXPECT_FALSE(DataManager::GetEventContains(203));
    EXPECT_TRUE(DataManager::GetEventContains(101));
    EXPECT_TRUE(DataManager::GetEventContains(102));
    EXPECT_TRUE(DataManager::GetCharacterLock(2));  // charaterDisable
    // Chat and music history are emptied as well, so the reloaded chapter does not resume the old
    // conversation.
    EXPECT_TRUE(DataManager::LoadChatData().empty());
    EXPECT_EQ(DataManager::GetBackgroundMusicHistory(), "");

    // The fade, then the chapter reloads with a fresh screen.
    ASSERT_TRUE(
        loop().RunUntil([&] { return app_->SceneManager().GameScreenOpenCount() > opened; }, 5.0));
    // The block was placed on the old screen; the fresh one accepts input again.
    EXPECT_TRUE(game().Interactable());
    EXPECT_FALSE(popUp().IsShown());
    EXPECT_EQ(game().CurrentTab(), TabUIType::Chat);
    EXPECT_EQ(DataManager::Chapter(), 2);
}

TEST_F(CheckpointRestartTest, NoAndANonInteractableScreenChangeNothing) {
    PopupMessage* question = AskFor(2, 5);
    ASSERT_NE(question, nullptr);
    question->buttons[1]->Click();
    EXPECT_EQ(OpenMessage(), nullptr);
    EXPECT_EQ(DataManager::GetCharacterStat(1), 90);
    EXPECT_TRUE(DataManager::GetEventContains(203));
    EXPECT_TRUE(game().Interactable());

    // The same tap that asked a question above must now ask none.
    game().SetInteractable(false);
    EXPECT_EQ(AskFor(2, 5), nullptr);
}

TEST_F(CheckpointRestartTest, ACheckpointIntoAChapterWithoutTablesChangesNothing) {
    // Chapter 4 is a loader entry without files in the demo; chapter 17 is no entry at all.
    for (const int resetId : {40000100, 170000100}) {
        SCOPED_TRACE(resetId);
        // A copy is altered, so the table's own row 5 stays intact for the second pass.
        Checkpoint broken = *Table::Ins().Checkpoint.Find(5);
        broken.resetID = resetId;
        const int id = DataManager::Id();
        engine::DiagnosticsLog::Ins().Clear();

        // Apply is called without the pop-up. It must find the missing chapter before it writes
        // anything, since the checks below expect id, stat, event and unlock exactly as SetUp left
        // them.
        EXPECT_FALSE(CheckpointRestart::Apply(broken, game()));
        EXPECT_TRUE(Reported("has no tables; nothing applied"));
        EXPECT_TRUE(game().Interactable());
        EXPECT_EQ(DataManager::Id(), id);
        EXPECT_EQ(DataManager::GetCharacterStat(1), 90);
        EXPECT_TRUE(DataManager::GetEventContains(203));
        EXPECT_FALSE(DataManager::GetCharacterLock(2));
    }
}

TEST_F(CheckpointRestartTest, UnknownCharactersEventsAndAlbumEntriesAreReportedTheRestApplies) {
    Checkpoint odd = *Table::Ins().Checkpoint.Find(5);
    // Each kind of reference gets an unknown number, and each list pairs it with a known one, so
    // that one bad entry can be seen not to stop its neighbours.
    odd.char1 = 42;
    odd.stat1 = 7;
    odd.events = {101, 777};
    odd.charaterDisable = {2, 43};
    odd.historyDisable = {3001, 9999};
    engine::DiagnosticsLog::Ins().Clear();

    // Unknown references are reported but do not make the call fail, unlike a chapter without
    // tables.
    EXPECT_TRUE(CheckpointRestart::Apply(odd, game()));
    EXPECT_TRUE(Reported("Checkpoint 5: character 42 is not in Table.Character"));
    EXPECT_TRUE(Reported("Checkpoint 5: event 777 is not in Table.Events"));
    EXPECT_TRUE(Reported("Checkpoint 5: character 43 is not in Table.Character"));
    EXPECT_TRUE(Reported("id:9999 / Table.History is none !!"));
    // Character 1 still goes from 90 to 55 although the char1 and stat1 pair now names character
    // 42.
    EXPECT_EQ(DataManager::GetCharacterStat(1), 55);
    EXPECT_TRUE(DataManager::GetEventContains(101));
    // An unknown number is skipped and not stored, as is the album entry 9999 below.
    EXPECT_FALSE(DataManager::GetEventContains(777));
    EXPECT_TRUE(DataManager::GetCharacterLock(2));
    EXPECT_TRUE(DataManager::GetHistoryDisableState(3001));
    EXPECT_FALSE(DataManager::GetHistoryDisableState(9999));
}

}  // namespace
}  // namespace velmora
