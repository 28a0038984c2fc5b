// The achievement and album tabs on the demo story: rows by progress state (earned, hinted,
// locked, an id gap), the album grid with hidden places, the disabled mark and the cover
// sizing, the detail and description panels with the back key, the description's switch
// turned round mid-way, scroll positions across tab switches, and bad or empty tables and
// missing settings; album labels that fit their strip in each written language.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/text/text_engine.h"
#include "engine/ui/text.h"
#include "game/collections/achievements/achievement_ui_component.h"
#include "game/collections/achievements/history_ui_component.h"
#include "game/collections/characters/character_list_ui_component.h"
#include "game/collections/collection_test.h"
#include "game/config/setting.h"
#include "game/resources/font_manager.h"
#include "game/storage/data_manager.h"
#include "game/tables/data_base_manager.h"
#include "game/tables/table.h"
#include "game/ui/button.h"

namespace velmora {
namespace {

// The table's rows without the ids in `drop`, each passed through `change`.
template <typename Row, typename Change>
void RewriteRows(Table::Map<Row>& map, const std::set<int>& drop, Change change) {
    // A new map is built because the loop sees the rows as const: change gets a copy, which goes
    // back under its old key. Ids are dropped by that key, not by the row's num.
    Table::Map<Row> rewritten;
    for (const auto& [key, row] : map) {
        if (drop.contains(key)) continue;
        Row copy = row;
        change(copy);
        rewritten.Insert(key, copy);
    }
    map = std::move(rewritten);
}

class AchievementTabTest : public testing::CollectionTest {
  protected:
    AchievementUIComponent& tab() { return *game().achievementUIComponent; }
    AchievementInfoUI& info() { return *game().achievementInfoUI; }
    AchievementCellView& row(int index) {
        return CellOf<AchievementCellView>(*tab().scroller, index);
    }
};

TEST_F(AchievementTabTest, RowsShowEarnedHintedLockedAndAGapAsLocked) {
    // 1003 is left out of the table: its row shows as locked and cannot be opened.
    RewriteRows(Table::Ins().Achievement, {1003}, [](Achievement&) {});
    DataManager::SetAchievementState(1001, true);
    DataManager::SetAchievementHintState(1002, true);
    // Earned although its row is gone: the lacking row must win over the saved state.
    DataManager::SetAchievementState(1003, true);
    OpenTab(TabUIType::Achievement);

    // The gap keeps its place, so row 2 still has id 1003 and the rows after it do not move up:
    // 1004 is shown as 004.
    EXPECT_EQ(tab().scroller->Count(), 9);
    struct Expected {
        int index;
        int id;
        std::string number;
        std::string title;
        bool opens;
    };
    for (const Expected& e :
         {Expected{0, 1001, "001", LangText(300), true},
          Expected{1, 1002, "002", LangText(321), false}, Expected{2, 1003, "003", "??", false},
          Expected{3, 1004, "004", "??", false}}) {
        SCOPED_TRACE(e.id);
        AchievementCellView& cell = row(e.index);
        EXPECT_EQ(cell.id, e.id);
        EXPECT_EQ(cell.index_text->text, e.number);
        EXPECT_EQ(cell.title->text, e.title);
        EXPECT_EQ(cell.button->Interactable(), e.opens);
        if (!e.opens) {
            EXPECT_EQ(cell.image->sprite.name, "ui_ic_locked_00");
        }
    }
    EXPECT_TRUE(Reported("id:1003 / Table.Achievement is none !!"));
    row(2).OnClick();  // even a forced click on the gap opens nothing
    EXPECT_FALSE(info().IsOpen());
}

TEST_F(AchievementTabTest, EarnedRowSlidesTheDetailInAndTheBackKeyClosesItBeforeLeaving) {
    DataManager::SetAchievementState(1001, true);
    OpenTab(TabUIType::Achievement);
    row(0).button->Click();
    EXPECT_TRUE(info().GetNode().ActiveSelf());
    // The click switches the panel on while it still stands more than its own width to the right;
    // the slide then brings x to 0.
    EXPECT_GT(info().GetNode().AnchoredPosition().x, info().GetNode().Size().x);
    loop().RunFor(0.55);
    EXPECT_FLOAT_EQ(info().GetNode().AnchoredPosition().x, 0.0f);
    EXPECT_EQ(info().titleText->text, LangText(300));
    EXPECT_EQ(info().m_description->text, LangText(310) + "\n\n");
    EXPECT_TRUE(info().m_Image->GetNode().ActiveSelf());

    PressEscape();
    // The panel stays active until its slide out has ended, so the loop must run before
    // ActiveSelf() is checked.
    loop().RunFor(0.55);
    EXPECT_FALSE(info().GetNode().ActiveSelf());
    EXPECT_EQ(game().CurrentTab(), TabUIType::Achievement);
    PressEscape();
    EXPECT_EQ(game().CurrentTab(), TabUIType::Chat);
}

TEST_F(AchievementTabTest, ScrollPositionSurvivesTabSwitchesAndReinitialisation) {
    OpenTab(TabUIType::Achievement);
    // The list must scroll further than the 150 set next, or the position could be cut to the end
    // and the test would prove nothing.
    ASSERT_GT(tab().scroller->ScrollSize(), 200.0f);
    tab().scroller->SetScrollPosition(150.0f);
    OpenTab(TabUIType::History);
    OpenTab(TabUIType::Achievement);
    EXPECT_NEAR(tab().scroller->ScrollPosition(), 150.0f, 0.5f);

    // Initialize() sets the tabs up again, and the position must outlast that as well as a mere
    // switch.
    OpenTab(TabUIType::Chat);
    game().Initialize();
    OpenTab(TabUIType::Achievement);
    EXPECT_NEAR(tab().scroller->ScrollPosition(), 150.0f, 0.5f);
}

TEST_F(AchievementTabTest, MissingPictureAndTextRowsFallBackAndAreReported) {
    // Both codes point to no row, and only in 1001, which is then marked as earned so that its own
    // title and picture are asked for.
    RewriteRows(Table::Ins().Achievement, {}, [](Achievement& row) {
        if (row.num != 1001) return;
        row.imageCode = 999;         // no SourceList row
        row.informationCode = 9999;  // no Language row
    });
    DataManager::SetAchievementState(1001, true);
    OpenTab(TabUIType::Achievement);
    EXPECT_EQ(row(0).title->text, "");
    EXPECT_EQ(row(0).image->sprite.name, "error");
    EXPECT_TRUE(Reported("id:999 / Table.SourceList is none !!"));
}

class AlbumTabTest : public testing::CollectionTest {
  protected:
    HistoryUIComponent& tab() { return *game().historyUIComponent; }
    HistoryDescriptionUIComponent& panel() { return *game().historyDescriptionUIComponent; }
    // Two places share a list row: the place is row * 2 + k, so entry(1, 1) is place 3 and stands
    // for id 3004.
    HistoryCellView::Content& entry(int row, int k) {
        return CellOf<HistoryCellView>(*tab().scroller, row).contents[static_cast<size_t>(k)];
    }
};

TEST_F(AlbumTabTest, GridLeavesPlacesOfMissingIdsHiddenAndShowsEachState) {
    RewriteRows(Table::Ins().History, {3003}, [](History&) {});  // six rows, 3001..3007
    DataManager::SetHistoryState(3001, true);
    DataManager::SetHistoryState(3002, true);
    DataManager::SetHistoryDisableState(3002, true);
    DataManager::SetHistoryHintState(3004, true);
    OpenTab(TabUIType::History);

    EXPECT_EQ(tab().scroller->Count(), 3);
    struct Expected {
        int row, k;
        std::string number;  // "" for a hidden place
        std::string label;
        bool opens, disabledMark;
    };
    // Place 2 belongs to the dropped 3003 and stays hidden, so 3004 keeps the number 004. 3002 is
    // both unlocked and disabled and bears the mark; 3004 has only its hint, which shows a text
    // without opening.
    for (const Expected& e :
         {Expected{0, 0, "001", LangText(3001), true, false},
          Expected{0, 1, "002", LangText(3002), true, true}, Expected{1, 0, "", "", false, false},
          Expected{1, 1, "004", LangText(3024), false, false},
          Expected{2, 0, "005", "???", false, false}}) {
        SCOPED_TRACE(e.row * 2 + e.k);
        HistoryCellView::Content& c = entry(e.row, e.k);
        EXPECT_EQ(c.button->GetNode().ActiveSelf(), !e.number.empty());
        if (e.number.empty()) continue;
        EXPECT_EQ(c.index_text->text, e.number);
        EXPECT_EQ(c.button->Label()->text, e.label);
        EXPECT_EQ(c.button->Interactable(), e.opens);
        EXPECT_EQ(c.empty_Image->GetNode().ActiveSelf(), e.disabledMark);
    }

    // An unlocked picture covers its square: the shorter side fits, the other overflows.
    HistoryCellView::Content& shown = entry(0, 0);
    const float side = shown.button->GetNode().Size().x;
    const engine::Vec2 size = shown.image->GetNode().Size();
    const float w = static_cast<float>(shown.image->sprite.Width());
    const float h = static_cast<float>(shown.image->sprite.Height());
    ASSERT_GT(w * h, 0.0f);
    // A picture of 200 by 100 in a square of 50 must become 100 by 50: the shorter side equals 50
    // and the ratio stays 2.
    EXPECT_NEAR(std::min(size.x, size.y), side, 0.01f);
    EXPECT_NEAR(size.x / size.y, w / h, 0.01f);

    // The disabled entry still opens.
    entry(0, 1).button->Click();
    EXPECT_TRUE(panel().IsOpen());
}

TEST_F(AlbumTabTest, OddCountLeavesTheLastPlaceEmpty) {
    OpenTab(TabUIType::History);  // the demo's seven rows
    // Seven entries at two to a row need four rows, the last one half full.
    ASSERT_EQ(tab().scroller->Count(), 4);
    // Brings the last row into view and lays it out at once, without waiting for a frame, before
    // its cell is looked up.
    tab().scroller->SetScrollPosition(tab().scroller->ScrollSize());
    engine::UiRoot::Ins().Layout();
    EXPECT_TRUE(entry(3, 0).button->GetNode().ActiveSelf());
    EXPECT_FALSE(entry(3, 1).button->GetNode().ActiveSelf());
}

// Titles and hints are drawn with each language's own font: a long one in any written language
// must wrap inside the dark strip under the picture, not spill over the picture above it.
TEST_F(AlbumTabTest, EveryTitleAndHintStaysInsideItsStripInEachWrittenLanguage) {
    const std::filesystem::path fonts =
        std::filesystem::path(VELMORA_BINARY_DIR) / "data" / "Fonts";
    // The measurement needs the real fonts, so a build without them skips the test instead of
    // failing it.
    if (!engine::TextEngine::Ins().UseFonts(fonts)) GTEST_SKIP() << "no fonts in " << fonts;
    OpenTab(TabUIType::History);
    engine::Text& label = *entry(0, 0).button->Label();
    const engine::Node* strip = entry(0, 0).button->GetNode().Find("Strip");
    ASSERT_NE(strip, nullptr);
    const float stripHeight = strip->Size().y;

    FontManager fontTable;
    for (Languages language : {Languages::KOR, Languages::ENG, Languages::JPN, Languages::THA}) {
        // LangText follows this setting, but the label's font is set by hand, as no frame runs
        // here that could redraw the cell.
        DataManager::SetLanguageSetting(language);
        label.font = fontTable.DoGetFontName(language);
        ASSERT_NE(fontTable.GetFont(label.font), nullptr) << label.font;
        for (const auto& [id, row] : Table::Ins().History)
            for (int code : {row.titleCode, row.hintCode}) {
                label.text = LangText(code);
                // PreferredHeight() is the height the text needs once wrapped. A failure does not
                // stop the loop, so one run names every text that is too tall.
                EXPECT_LE(label.PreferredHeight(), stripHeight)
                    << "entry " << id << ", language " << static_cast<int>(language) << ": "
                    << label.text;
            }
    }
}

TEST_F(AlbumTabTest, SecondTapTurnsTheSwitchRoundFromWhereItIs) {
    DataManager::SetHistoryState(3001, true);
    OpenTab(TabUIType::History);
    entry(0, 0).button->Click();
    engine::Node& description = panel().descriptionText->GetNode();
    engine::Node& overlay = panel().popoverImage->GetNode();
    EXPECT_EQ(panel().titleText->text, LangText(3001));
    EXPECT_EQ(panel().descriptionText->text, LangText(3011));
    EXPECT_FLOAT_EQ(description.Scale().x, 0.0f);
    EXPECT_FALSE(overlay.ActiveSelf());
    // Lets the opening finish, so that the scales measured below come from the switch alone.
    loop().RunFor(0.6);

    panel().SwitchContent();  // unfold
    loop().RunFor(0.1);
    // Taken 0.1 into the unfold. It has to lie strictly between folded and open, since the next
    // step compares with it.
    const float midway = description.Scale().x;
    EXPECT_GT(midway, 0.2f);
    EXPECT_LT(midway, 1.0f);
    EXPECT_TRUE(overlay.ActiveSelf());
    EXPECT_FALSE(panel().tap2descriptionText->GetNode().ActiveSelf());

    panel().SwitchContent();  // folds from where the unfold was
    loop().RunFrames(2);
    // The turn must neither jump ahead to 0 nor start again from full width: two frames on, the
    // scale is below midway but not yet gone.
    EXPECT_LT(description.Scale().x, midway);
    EXPECT_GT(description.Scale().x, 0.0f);
    loop().RunFor(0.4);
    EXPECT_FLOAT_EQ(description.Scale().x, 0.0f);
    EXPECT_FALSE(overlay.ActiveSelf());
    EXPECT_TRUE(panel().tap2descriptionText->GetNode().ActiveSelf());

    // A tap while folding unfolds again.
    panel().SwitchContent();
    // This wait completes the unfold; the fold that follows is cut short after 0.1 and turned
    // back.
    loop().RunFor(0.4);
    panel().SwitchContent();
    loop().RunFor(0.1);
    panel().SwitchContent();
    loop().RunFor(0.4);
    EXPECT_FLOAT_EQ(description.Scale().x, 1.0f);
    EXPECT_NEAR(panel().popoverImage->color.a, 0.8f, 0.001f);

    // The back key closes only the panel, then leaves the tab.
    PressEscape();
    // IsOpen() is false at once, with no time run in between, so the next back key already goes to
    // the tab.
    EXPECT_FALSE(panel().IsOpen());
    EXPECT_EQ(game().CurrentTab(), TabUIType::History);
    PressEscape();
    EXPECT_EQ(game().CurrentTab(), TabUIType::Chat);
}

TEST_F(AlbumTabTest, DescriptionOfAnIdWithoutRowIsReportedAndEmpty) {
    panel().Show(3999);
    EXPECT_TRUE(Reported("id:3999 / Table.History is none !!"));
    EXPECT_EQ(panel().descriptionText->text, "");
    EXPECT_FALSE(panel().image->sprite);
}

TEST_F(AlbumTabTest, MissingCountingAndStatSettingsAreReportedAndFallBack) {
    Table::Map<SettingValue> kept;
    for (const auto& [key, row] : Table::Ins().SettingValue)
        if (row.key.view() != "HISTORY_BEGIN_INDEX" && row.key.view() != "CHARACTER_STAT_MAX")
            kept.Insert(key, row);
    Table::Ins().SettingValue = std::move(kept);
    // Setting is initialised again after the table is replaced, so that it works from the rows
    // that are left and not from the earlier ones.
    Setting::Ins().Init();
    // Met, so that the character's row has a stat bar to look at further down.
    DataManager::SetCharacterUnLock(1);

    OpenTab(TabUIType::History);  // counts from the smallest album id
    EXPECT_TRUE(Reported("HISTORY_BEGIN_INDEX"));
    // Counting from 3001 itself gives 3001 - 3001 + 1 = 1, shown as 001.
    EXPECT_EQ(entry(0, 0).index_text->text, "001");
    EXPECT_EQ(CellOf<HistoryCellView>(*tab().scroller, 0).id, 3001);

    OpenTab(TabUIType::CharacterList);  // the bar keeps its default top of 100
    // Row 0 is the main character's own cell, so the first character with a stat bar is in row 1.
    auto& mira = CellOf<SubCharacterInfoCellView>(*game().characterListUIComponent->scroller, 1);
    EXPECT_TRUE(Reported("CHARACTER_STAT_MAX"));
    EXPECT_FLOAT_EQ(mira.statSlider->MaxValue(), 100.0f);
}

TEST_F(AlbumTabTest, EmptyTablesShowEachTabsEmptyState) {
    Table::Ins().Achievement = {};
    Table::Ins().History = {};
    Table::Ins().Character = {};
    // The lists are filled on initialisation, so this must come after the tables are emptied.
    game().Initialize();
    for (TabUIType tabType :
         {TabUIType::Achievement, TabUIType::History, TabUIType::CharacterList}) {
        SCOPED_TRACE(static_cast<int>(tabType));
        OpenTab(tabType);
        engine::Node& panelNode = *game().TabPanel(tabType);
        // Zero holds for the character list too: without table rows not even the main character's
        // cell is added.
        EXPECT_EQ(panelNode.Find("List")->GetComponent<engine::ListView>()->Count(), 0);
        EXPECT_TRUE(panelNode.Find("Empty")->ActiveSelf());
    }
}

}  // namespace
}  // namespace velmora
