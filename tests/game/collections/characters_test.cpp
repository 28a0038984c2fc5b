// The character tab on the demo story: which rows are listed and with which cell, met, unmet
// and relocked characters, the stat bar, the info panel's lines (locked, revealed with and
// without icon, the closing line) from the pool, the title prompt's way to the achievement tab
// and an Information table without rows.
#include <gtest/gtest.h>

#include <string>

#include "game/collections/characters/character_list_ui_component.h"
#include "game/collections/collection_test.h"
#include "game/storage/data_manager.h"
#include "game/tables/data_base_manager.h"
#include "game/tables/table.h"
#include "game/ui/button.h"

namespace velmora {
namespace {

class CharacterTabTest : public testing::CollectionTest {
  protected:
    CharacterListUIComponent& tab() { return *game().characterListUIComponent; }
    CharacterInfoUIComponent& info() { return *game().characterInfoUIComponent; }
    SubCharacterInfoCellView& sub(int index) {
        return CellOf<SubCharacterInfoCellView>(*tab().scroller, index);
    }
};

TEST_F(CharacterTabTest, ListsAllButTypeThreeWithTheirStates) {
    Character hidden;
    hidden.num = 4;
    hidden.type = 3;
    Table::Ins().Character.Insert(4, hidden);
    game().Initialize();  // the list follows the table at each initialisation
    DataManager::SetCharacterUnLock(1);
    DataManager::SetCharacterStat(1, 70);
    DataManager::SetCharacterState(2, false);
    DataManager::SetCharacterUnLock(3);
    DataManager::SetCharacterLock(3);
    OpenTab(TabUIType::CharacterList);

    ASSERT_EQ(tab().scroller->Count(), 4);
    EXPECT_NE(tab().scroller->CellForIndex(0)->GetComponent<MainCharacterInfoCellView>(), nullptr);

    SubCharacterInfoCellView& met = sub(1);  // type 1: the stat bar
    EXPECT_EQ(met.nameText->text, LangText(101));
    EXPECT_TRUE(met.button->Interactable());
    EXPECT_FALSE(met.m_lock->GetNode().ActiveSelf());
    ASSERT_TRUE(met.statSlider->GetNode().ActiveSelf());
    EXPECT_FLOAT_EQ(met.statSlider->Value(), 70.0f);
    EXPECT_FLOAT_EQ(met.statSlider->MinValue(), 0.0f);
    EXPECT_FLOAT_EQ(met.statSlider->MaxValue(), 100.0f);

    SubCharacterInfoCellView& unmet = sub(2);
    EXPECT_EQ(unmet.nameText->text, "???");
    EXPECT_EQ(unmet.thumbnail->sprite.name, "default_01");
    EXPECT_FALSE(unmet.button->Interactable());
    EXPECT_FALSE(unmet.statSlider->GetNode().ActiveSelf());

    SubCharacterInfoCellView& relocked = sub(3);  // type 2: no stat bar
    EXPECT_EQ(relocked.nameText->text, LangText(103));
    EXPECT_TRUE(relocked.m_lock->GetNode().ActiveSelf());
    EXPECT_FALSE(relocked.statSlider->GetNode().ActiveSelf());
    relocked.button->Click();
    EXPECT_TRUE(info().IsOpen());
}

TEST_F(CharacterTabTest, InfoPanelShowsLockedAndRevealedLinesThenTheClosingLine) {
    DataManager::SetCharacterUnLock(1);
    DataManager::SetCharacterInfoAddList(5);  // the third of Mira's three lines, with an icon
    OpenTab(TabUIType::CharacterList);
    sub(1).button->Click();
    loop().RunFor(0.55);
    EXPECT_FLOAT_EQ(info().GetNode().AnchoredPosition().x, 0.0f);
    EXPECT_EQ(info().titleText->text, LangText(101));
    EXPECT_EQ(info().characterInfoState.informationText->text, LangText(121));

    const auto& lines = info().Lines();
    ASSERT_EQ(lines.size(), 4u);
    for (int locked : {0, 1}) {
        SCOPED_TRACE(locked);
        EXPECT_TRUE(lines[locked]->m_lock->GetNode().ActiveSelf());
        EXPECT_FALSE(lines[locked]->m_text->GetNode().ActiveSelf());
        EXPECT_FALSE(lines[locked]->m_icon->GetNode().ActiveSelf());
    }
    EXPECT_EQ(lines[2]->m_text->text, LangText(134));
    EXPECT_TRUE(lines[2]->m_icon->GetNode().ActiveSelf());
    EXPECT_FALSE(lines[2]->m_lock->GetNode().ActiveSelf());
    EXPECT_FALSE(lines[3]->m_backImg->Enabled());  // the empty closing line
    EXPECT_FALSE(lines[3]->m_text->GetNode().ActiveSelf());
    EXPECT_FALSE(lines[3]->m_lock->GetNode().ActiveSelf());

    PressEscape();
    EXPECT_TRUE(info().Lines().empty());
    loop().RunFor(0.55);
    EXPECT_FALSE(info().GetNode().ActiveSelf());
    EXPECT_EQ(game().CurrentTab(), TabUIType::CharacterList);

    // Opened again, the lines come from the pool and follow the newly revealed one.
    DataManager::SetCharacterInfoAddList(2);  // a line without icon
    sub(1).button->Click();
    ASSERT_EQ(info().Lines().size(), 4u);
    EXPECT_TRUE(info().Lines()[1]->m_text->GetNode().ActiveSelf());
    EXPECT_FALSE(info().Lines()[1]->m_icon->GetNode().ActiveSelf());
}

TEST_F(CharacterTabTest, WithoutInformationRowsThePanelAddsNoLineAtAll) {
    Table::Ins().Information = {};
    DataManager::SetCharacterUnLock(1);
    OpenTab(TabUIType::CharacterList);
    sub(1).button->Click();
    EXPECT_TRUE(info().IsOpen());
    EXPECT_TRUE(info().Lines().empty());
}

TEST_F(CharacterTabTest, TitlePromptLeadsToTheAchievementTabOnYesAndStaysOnNo) {
    OpenTab(TabUIType::CharacterList);
    auto& main = CellOf<MainCharacterInfoCellView>(*tab().scroller, 0);
    EXPECT_EQ(main.setTitleText->text, LangText(6));

    main.SwitchToAchievementTab();
    PopupMessage* message = OpenMessage();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->mainText->text, LangText(17));
    message->buttons[1]->Click();
    EXPECT_EQ(OpenMessage(), nullptr);
    EXPECT_EQ(game().CurrentTab(), TabUIType::CharacterList);

    main.SwitchToAchievementTab();
    message = OpenMessage();
    ASSERT_NE(message, nullptr);
    message->buttons[0]->Click();
    loop().RunFor(0.5);
    EXPECT_EQ(OpenMessage(), nullptr);
    EXPECT_EQ(game().CurrentTab(), TabUIType::Achievement);
}

}  // namespace
}  // namespace velmora
