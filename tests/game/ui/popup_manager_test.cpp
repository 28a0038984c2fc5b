/*
 * Drives dialogs that are assembled from pooled pieces and addressed by an integer id. Opening a
 * popup hands back its id; buttons, content and closing then go through that id, and closing
 * returns the pieces to their pools. The tests read the open popup's nodes for layout, tap them
 * through the canvas for behaviour, and compare pool counts and the diagnostics log. Ids start at
 * 1 in a fresh context, so several tests rely on exact ids and on the order of opening.
 */
#include "game/ui/popup_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/image_view.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/template_library.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_test_support.h"
#include "game/app/app_main.h"
#include "game/ui/button.h"
#include "game/ui/popup_message.h"
#include "popup_fixture.h"

namespace velmora::testing {
namespace {

// Row and RowButton dereference what GetPopup returns, and that is null for an id that is not
// open, so they may only be used while the popup is open.
class PopupManagerTest : public PopupTest {
  protected:
    static PopupManager& Manager() { return PopupManager::Ins(); }
    static engine::Node& Row(int id) { return Manager().GetPopup(id)->m_buttonPanel->GetNode(); }
    static Button& RowButton(int id, size_t index) {
        return *Row(id).ChildAt(index).GetComponent<Button>();
    }
    // Adds up what is in use over all pools, so a popup with one button and no content block
    // counts as 2, and a piece not returned shows up whatever its kind.
    static size_t UsedInstances() {
        size_t used = 0;
        for (const auto& item : Manager().Items()) used += item.pool->UsedCount();
        return used;
    }
};

// Error must run before the first Manager() call: Ins() builds the manager on first use, and the
// lookup that expects null would then find it.
TEST_F(PopupManagerTest, EveryItemHasOneHiddenInstanceAndTheErrorSinkNeedsNoManager) {
    EXPECT_FALSE(PopupManager::Error("Character:3 is not UnLocked!!!"));
    EXPECT_TRUE(Log().Contains("Character:3 is not UnLocked!!!"));
    EXPECT_EQ(engine::Context::Current().Find<PopupManager>(),
              nullptr);  // nothing was built for it

    // Drops the line Error has just logged, so that the empty log at the end speaks for building
    // the manager alone.
    engine::DiagnosticsLog::Ins().Clear();
    ASSERT_EQ(Manager().Items().size(), 5u);
    for (const auto& item : Manager().Items()) {
        EXPECT_EQ(item.pool->TotalCount(), 1u) << item.itemName;
        EXPECT_EQ(item.pool->FreeCount(), 1u) << item.itemName;
    }
    // The streamed front() is evaluated only when the check fails, that is when there is a
    // message, so it is never called on an empty list.
    EXPECT_TRUE(Log().Messages().empty()) << Log().Messages().front();
}

TEST_F(PopupManagerTest, ANoticeIsAssembledFromPanelTitleAndTextContent) {
    const int id = Manager().Notice_NoBtn("Notice", "Servers are busy.");
    EXPECT_EQ(id, 1);
    UI_PopupMain* popup = Manager().GetPopup(id);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(Manager().IsShowPopup(id));
    EXPECT_EQ(popup->m_id, id);
    EXPECT_EQ(popup->GetNode().Parent()->Tag(), AppMain::TagPopUpRoot);
    EXPECT_EQ(popup->m_popupPanel->Size(), (engine::Vec2{800, 600}));
    EXPECT_FALSE(popup->m_closeButton->GetNode().ActiveSelf());
    EXPECT_FALSE(popup->m_isCloseByBackgroundTouch);

    // The title bar is 100 high at the top; the content area spans the rest.
    const engine::Rect panel = popup->m_popupPanel->WorldRect();
    const engine::Rect title = popup->m_title->GetNode().WorldRect();
    EXPECT_EQ(popup->m_title->text, "Notice");
    EXPECT_FLOAT_EQ(title.y, panel.y);
    EXPECT_FLOAT_EQ(title.h, 100);
    const engine::Rect content = popup->m_contentPanel->WorldRect();
    // Title bar and content share the panel's 600 without a gap: 100 for the bar, 500 for the
    // content. With no button row nothing lifts the lower edge.
    EXPECT_FLOAT_EQ(content.y, panel.y + 100);
    EXPECT_FLOAT_EQ(content.y + content.h, panel.y + panel.h);
    EXPECT_FLOAT_EQ(content.w, 800 - 50);  // narrowed by half of (800 - 700)

    ASSERT_EQ(popup->m_contentPanel->ChildCount(), 1u);
    const engine::Node& block = popup->m_contentPanel->ChildAt(0);
    const auto* text = block.GetComponent<engine::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(block.Size(), (engine::Vec2{700, 300}));
    EXPECT_EQ(text->text, "Servers are busy.");
    EXPECT_FLOAT_EQ(text->fontSize, 40);
    EXPECT_EQ(text->align, engine::HAlign::Center);
    EXPECT_EQ(text->verticalAlign, engine::VAlign::Middle);

    // Ids count up and are never reused.
    Manager().ClosePopup(id, true);
    EXPECT_EQ(Manager().Notice_NoBtn("", "again"), 2);
    EXPECT_FALSE(Manager().GetPopup(2)->m_title->GetNode().ActiveSelf());  // no title, no bar
}

TEST_F(PopupManagerTest, AButtonRowIsSizedAndRaisesTheContentAboveIt) {
    const int id = Manager().Confirm_Ok_Cancel("Checkpoint", "Restart here?", {}, {}, "Yes", "No");
    engine::Node& row = Row(id);
    // Two buttons of 200 and the one gap of 100 between them make 500; no gap follows the last
    // button.
    EXPECT_EQ(row.Size(), (engine::Vec2{200 * 2 + 100, 60}));
    EXPECT_FLOAT_EQ(Manager().GetPopup(id)->m_buttonPanel->spacing, 100);
    ASSERT_EQ(row.ChildCount(), 2u);
    // The buttons get their sizes and places from the layout pass, so it has to run before they
    // are read; the row's own size is already right without it.
    engine::UiRoot::Ins().Layout();
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(row.ChildAt(i).Size(), (engine::Vec2{200, 60}));
    EXPECT_EQ(RowButton(id, 0).Label()->text, "Yes");
    EXPECT_EQ(RowButton(id, 1).Label()->text, "No");
    EXPECT_LT(row.ChildAt(0).WorldRect().x, row.ChildAt(1).WorldRect().x);  // in list order
    // The content's lower edge: the row's height plus twice its distance from the panel's edge.
    const engine::Node& content = *Manager().GetPopup(id)->m_contentPanel;
    // The gap under the row is repeated above it: a row 60 high standing 40 from the edge would
    // lift the content to 60 + 2 * 40 = 140.
    EXPECT_FLOAT_EQ(content.OffsetMin().y, 60 + 2 * row.AnchoredPosition().y);

    Manager().AddButton(id, 200, 60, 100, {});  // an empty list adds nothing
    EXPECT_EQ(row.ChildCount(), 2u);
}

TEST_F(PopupManagerTest, ConfirmButtonsCallTheirEventsWithTheIdAndCloseOnlyWhenTold) {
    std::vector<std::string> events;
    const int ask = Manager().Confirm_Ok_Cancel(
        "Quit?", "Quit Velmora?", [&](int id) { events.push_back("yes " + std::to_string(id)); },
        [&](int id) { events.push_back("no " + std::to_string(id)); }, "Yes", "No");
    // "No" is tapped first so that the recorded order proves which callback belongs to which
    // button; the second tap also needs the popup to have survived the first.
    Tap(RowButton(ask, 1).GetNode());
    Tap(RowButton(ask, 0).GetNode());
    EXPECT_EQ(events, (std::vector<std::string>{"no 1", "yes 1"}));
    EXPECT_TRUE(Manager().IsShowPopup(ask));  // neither closes it
    EXPECT_EQ(ClickSounds(), 2u);             // every row button plays the click

    // With an event given, closing is left to that event, which uses the id it receives. This
    // popup is id 2, the number expected in "ok 2" below.
    const int okWithEvent = Manager().Confirm_Close("Saved", "Your game was saved.", [&](int id) {
        events.push_back("ok " + std::to_string(id));
        Manager().ClosePopup(id, true);
    });
    const int okAlone = Manager().Confirm_Close("Saved", "Your game was saved.");
    Tap(RowButton(okAlone, 0).GetNode());
    EXPECT_FALSE(Manager().IsShowPopup(okAlone));  // without an event "OK" closes it
    EXPECT_EQ(RowButton(okWithEvent, 0).Label()->text, "OK");
    Tap(RowButton(okWithEvent, 0).GetNode());
    EXPECT_EQ(events.back(), "ok 2");
    EXPECT_FALSE(Manager().IsShowPopup(okWithEvent));
    EXPECT_EQ(Manager().OpenPopupIds(), (std::vector<int>{ask}));
}

TEST_F(PopupManagerTest, ClosingGivesPanelBlocksAndButtonsBackForTheNextPopup) {
    int first = 0, second = 0;
    ButtonInfo disabled;
    disabled.text = "Later";
    disabled.isEnable = false;
    disabled.eventAction = [&] { ++first; };
    const int a = Manager().MakePopupObject(Manager().SCENE, "Ads", true, 800, 700, 100, true);
    Manager().AddButton(a, 200, 60, 100, {disabled});
    Tap(RowButton(a, 0).GetNode());
    EXPECT_EQ(first, 0);  // shown but not clickable
    EXPECT_EQ(UsedInstances(), 2u);

    Manager().ClosePopup(a, true);
    EXPECT_EQ(UsedInstances(), 0u);
    EXPECT_FALSE(Manager().IsShowAnyPopup());

    // The same instances come back clean: the old action is gone and the button works again.
    ButtonInfo enabled;
    enabled.text = "Now";
    enabled.eventAction = [&] { ++second; };
    const int b = Manager().MakePopupObject(Manager().SCENE, "Ads", true, 800, 700, 100, true);
    Manager().AddButton(b, 200, 60, 100, {enabled});
    // A total still at 1 proves reuse: had closing kept a piece, the second popup would have made
    // another and its pool would hold 2.
    for (const auto& item : Manager().Items())
        EXPECT_EQ(item.pool->TotalCount(), 1u) << item.itemName;
    // This tap hits the instance that was disabled before. A leftover action would raise first,
    // and a leftover disabled state would keep second at 0.
    Tap(RowButton(b, 0).GetNode());
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);
    EXPECT_TRUE(Log().Messages().empty()) << Log().Messages().front();
}

TEST_F(PopupManagerTest, BackgroundTouchClosesOnlyWhenAllowedAndTheCloseButtonAlways) {
    const engine::Vec2 corner{20, 20};  // on the dimmed screen, off the panel
    // The last argument decides whether a touch outside the panel closes the popup: false here,
    // true for the second popup, with the same corner tapped for both.
    const int keeps =
        Manager().MakePopupObject(Manager().SCENE, "Keep", true, 800, 600, 100, false);
    engine::UiRoot::Ins().Tap(corner);
    EXPECT_TRUE(Manager().IsShowPopup(keeps));
    Tap(Manager().GetPopup(keeps)->m_panelImage->GetNode());  // the panel itself never closes it
    EXPECT_TRUE(Manager().IsShowPopup(keeps));
    Tap(Manager().GetPopup(keeps)->m_closeButton->GetNode());
    EXPECT_FALSE(Manager().IsShowPopup(keeps));

    const int closes =
        Manager().MakePopupObject(Manager().SCENE, "Touch", false, 800, 600, 100, true);
    Tap(*Manager().GetPopup(closes)->m_contentPanel);
    EXPECT_TRUE(Manager().IsShowPopup(closes));
    engine::UiRoot::Ins().Tap(corner);
    EXPECT_FALSE(Manager().IsShowPopup(closes));
}

TEST_F(PopupManagerTest, ClosePopupMinusOneMeansTheLastIdHandedOut) {
    const int older = Manager().Notice_NoBtn("A", "older");
    const int newer = Manager().Notice_NoBtn("B", "newer");
    EXPECT_EQ(Manager().LastPopupID(), newer);
    // -1 is resolved to LastPopupID, not to the newest popup still open. The last id stays 2 after
    // this call, so the repeat finds a closed popup and id 1 is left alone.
    Manager().ClosePopup(-1, true);
    EXPECT_FALSE(Manager().IsShowPopup(newer));
    Manager().ClosePopup(-1, true);  // the last id is already closed: nothing happens
    EXPECT_TRUE(Manager().IsShowPopup(older));
    EXPECT_TRUE(Manager().IsShowAnyPopup());
    Manager().ClosePopup(older, false);
    EXPECT_FALSE(Manager().IsShowAnyPopup());
}

TEST_F(PopupManagerTest, AnIdOfNoOpenPopupIsIgnoredEverywhere) {
    const int id = Manager().Notice_NoBtn("A", "text");
    Manager().ClosePopup(id, true);
    UI_PopupContentOptionText text;
    text.m_width = 100;
    text.m_height = 100;
    // A closed id, one never handed out, zero and a negative one. -1 is left out because
    // ClosePopup gives it a meaning of its own.
    for (int unknown : {id, 42, 0, -5}) {
        Manager().AddContent(unknown, EPopupContentType::ONLY_TEXT, text);
        Manager().AddButton(unknown, 200, 60, 100, {ButtonInfo{}});
        Manager().SetPopupPanelSprite(unknown, {});
        Manager().ClosePopup(unknown, true);
        EXPECT_FALSE(Manager().IsShowPopup(unknown));
        EXPECT_EQ(Manager().GetPopup(unknown), nullptr);
    }
    // No piece may stay drawn from a pool for an id that leads nowhere, as no closing would ever
    // bring it back.
    EXPECT_EQ(UsedInstances(), 0u);
    EXPECT_TRUE(Log().Messages().empty()) << Log().Messages().front();
}

TEST_F(PopupManagerTest, CustomContentMovesIntoThePopupAndGoesWithIt) {
    engine::Node& holder = engine::UiRoot::Ins().Root().CreateChild("Holder");
    engine::Node& list = holder.CreateChild("GameList");
    const engine::NodeRef ref = list.Ref();
    const int id = Manager().MakePopupObject(Manager().SCENE, "Games", true, 800, 1000, 120, false);
    UI_PopupContentOptionCustom custom;
    custom.m_width = 760;
    custom.m_height = 800;
    custom.m_instance = &list;
    // This hands the node over to the popup: closing destroys it instead of pooling it, so after
    // that only ref can tell what became of it.
    Manager().AddContent(id, EPopupContentType::CUSTOM, custom);
    EXPECT_EQ(list.Parent(), Manager().GetPopup(id)->m_contentPanel);
    EXPECT_EQ(list.Size(), (engine::Vec2{760, 800}));
    EXPECT_EQ(Manager().GetPopup(id)->m_contentObject.Get(), &list);
    Manager().ClosePopup(id, true);
    EXPECT_FALSE(ref);

    // A content type that does not match its option is reported, and nothing is added.
    const int other = Manager().Notice_NoBtn("T", "x");
    Manager().AddContent(other, EPopupContentType::ONLY_IMAGE, custom);
    EXPECT_TRUE(Log().Contains("content type 1 does not match its option"));
    const engine::Node& content = *Manager().GetPopup(other)->m_contentPanel;
    size_t blocks = 0;
    // The content panel comes from the pool and may still list the destroyed custom node, so
    // ChildCount could give 2 where one live block is right.
    for (size_t i = 0; i < content.ChildCount(); ++i)
        blocks += content.ChildAt(i).IsDestroyed() ? 0 : 1;
    EXPECT_EQ(blocks, 1u);  // the notice's text only (the old content waits for the sweep)
}

TEST_F(PopupManagerTest, BackKeyClosesAManagerPopupFirstThenAMessageThenFallsThrough) {
    PopupMessage* message =
        PopupMessageUtility::Get().CreateMessage(PopupMessageUtility::MessageType::NoButton);
    message->SetupElement("Quit?");
    const int older = Manager().Notice_NoBtn("A", "older");
    const int newer = Manager().Notice_NoBtn("B", "newer");

    EXPECT_TRUE(Manager().HandleBackKey());
    EXPECT_FALSE(Manager().IsShowPopup(newer));
    EXPECT_TRUE(Manager().HandleBackKey());  // the last id is gone: nothing closes, but back stops
    EXPECT_TRUE(Manager().IsShowPopup(older));
    EXPECT_TRUE(message->IsShown());
    // The older popup has to go by its own id: back only tries the last id, so while this one is
    // open the key never reaches the message.
    Manager().ClosePopup(older, true);

    EXPECT_TRUE(Manager().HandleBackKey());
    EXPECT_FALSE(message->IsShown());
    EXPECT_FALSE(Manager().HandleBackKey());
}

TEST_F(PopupManagerTest, TheNoticeUsesItsOwnPanelAndTitleText) {
    // The notice takes its title from the text under this key, so the row has to exist before the
    // notice is opened.
    AddText(PopupManager::GAME_AD_NOTICE_TITLE_TXT, "More stories");
    const int id = Manager().GameAdLickNotice({}, true);
    UI_PopupMain* notice = Manager().GetPopup(id);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->GetNode().GetComponent<engine::TemplateInstance>()->Path(),
              PopupManager::GAME_AD_NOTICE_PATH);
    EXPECT_EQ(notice->m_title->text, "More stories");
    EXPECT_EQ(notice->m_popupPanel->Size(), (engine::Vec2{800, 1312}));
    EXPECT_FLOAT_EQ(notice->m_title->GetNode().Size().y, 130);
    EXPECT_TRUE(notice->m_closeButton->GetNode().ActiveSelf());
    EXPECT_FALSE(notice->m_isCloseByBackgroundTouch);
}

}  // namespace
}  // namespace velmora::testing
