// The over screens and the ending credits on the demo data: the settings screen (focus and
// input around its slide, the sliders and their labels, bad stored speeds, the language change
// through the title), the back key over the settings and the credits panel, the credits roll
// once per save data with its skips, the end list's pictures and restarts, and the comfort
// options (text size, reduced motion, auto-advance).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/ui/text.h"
#include "game/chat/chat_cells.h"
#include "game/config/define.h"
#include "game/config/game_setting.h"
#include "game/config/setting.h"
#include "game/media/sound_manager.h"
#include "game/screens/credit_ui_component.h"
#include "game/screens/ending_credit_ui_component.h"
#include "game/screens/setting_ui_component.h"
#include "game/storage/comfort_options.h"
#include "game/storage/data_manager.h"
#include "game/story/vocabulary.h"
#include "game/support/demo_game_test.h"
#include "game/support/game_fixtures.h"
#include "game/tables/data_base_manager.h"
#include "game/tables/table.h"
#include "game/ui/button.h"
#include "game/ui/popup_manager.h"
#include "game/ui/popup_message.h"

namespace velmora {
namespace {

// The 0.05 s on top of the slide time lets the last frame of a slide pass, so checks after
// RunFor(kSlide) see the panel at rest. The credits panel is waited for with the same value.
constexpr double kSlide = SettingUIComponent::kSlideSeconds + 0.05;

// The accessors dereference the game screen's pointers without a check, so a test has to call
// EnterGame() before using them. They look the screen up again on each call, which matters in
// tests that go back through the title or reload the game.
class OverScreensTest : public testing::DemoGameTest {
  protected:
    SettingUIComponent& settings() { return *game().settingUIComponent; }
    CreditUIComponent& credit() { return *game().creditUIComponent; }
    EndingCreditUIComponent& endCredits() { return *game().endCreditUIComponent; }
    ChatUIComponent& chat() { return *game().ChatUI(); }
    // Goes through the real title bar button, so the game has to be entered and the settings
    // closed. A failed ASSERT in here returns from this helper only, and the calling test runs on.
    void OpenSettings() {
        testing::Tap(*game().Screen()->Find("TitleBar/Settings"));
        loop().RunFor(kSlide);
        ASSERT_TRUE(settings().InputEnabled());
    }
    // Opens the ending credits on a covered screen and waits until the roll or the end list.
    void ShowEndingCredits() {
        // Waits for two fades, so it fits only when the roll is still due. Tests that expect the
        // end list directly call Show() themselves and wait 1.1 s.
        endCredits().Show();
        loop().RunFor(2.05);  // the credits' fade-out, then the roll's fade-in
    }
};

TEST_F(OverScreensTest, SettingsSlideOverThePausedChatAndTakeInputOnlyOnceInPlace) {
    EnterGame();
    loop().RunFor(2.0);
    ASSERT_TRUE(chat().IsRunningOn());
    testing::Tap(*game().Screen()->Find("TitleBar/Settings"));
    EXPECT_TRUE(settings().IsShown());
    EXPECT_FALSE(game().Focused());
    EXPECT_FALSE(chat().IsRunningOn());  // the chat pauses
    // The panel counts as shown from the tap on, but its input stays off until the slide has
    // ended.
    EXPECT_FALSE(settings().InputEnabled());
    loop().RunFor(kSlide);
    EXPECT_TRUE(settings().InputEnabled());
    EXPECT_FLOAT_EQ(settings().GetNode().AnchoredPosition().y, 0.0f);
    EXPECT_EQ(settings().versionInfoText->text, "v1.0.3 (22) PV");
    EXPECT_EQ(settings().titleText->text, LangText(Define::SETTING));

    // Closing is uneven on purpose of the check: input, focus and the chat switch back in the same
    // call, while the panel itself is hidden only after the slide.
    settings().Close();
    EXPECT_FALSE(settings().InputEnabled());  // at once
    EXPECT_TRUE(game().Focused());
    EXPECT_TRUE(chat().IsRunningOn());  // resumes
    loop().RunFor(kSlide);
    EXPECT_FALSE(settings().IsShown());

    // While the game is not interactable, Show() has to do nothing at all, so IsShown() is checked
    // without running the loop.
    game().interactable = false;  // a checkpoint restart or a script fade-out
    settings().Show();
    EXPECT_FALSE(settings().IsShown());
}

TEST_F(OverScreensTest, SlidersStoreTheirValueAndLabelItWithOneDecimalTheSpeedTopMeaningMax) {
    // Set before the game is entered and the settings opened, so the slider is built and read
    // under the raised maximum.
    GameSetting::Ins().SKIP_MODE = true;  // the maximum speed becomes 50
    EnterGame();
    OpenSettings();
    settings().backgroundMusicVolumeSlider->SetValue(1.0f);
    EXPECT_EQ(settings().backgroundMusicCurrentVolumeText->text, "1.0");
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 1.0f);  // heard at once
    settings().backgroundMusicVolumeSlider->SetValue(0.5f);
    EXPECT_EQ(settings().backgroundMusicCurrentVolumeText->text, "0.5");
    EXPECT_FLOAT_EQ(DataManager::BackgroundMusicVolume(), 0.5f);
    settings().effectSoundVolumeSlider->SetValue(0.0f);
    EXPECT_EQ(settings().effectSoundCurrentVolumeText->text, "0.0");
    EXPECT_FLOAT_EQ(SoundManager::EffectVolume(), 0.0f);

    // The label follows the slider, not the stored speed. At 2.5 both agree, but the slider's top
    // of 5.0 stores the maximum, 50, and is still labelled "5.0".
    const struct {
        float slider;
        float stored;
        const char* label;
    } speeds[] = {{2.5f, 2.5f, "2.5"}, {5.0f, 50.0f, "5.0"}, {0.5f, 0.5f, "0.5"}};
    for (const auto& c : speeds) {
        settings().chatAppearingSpeedSlider->SetValue(c.slider);
        EXPECT_FLOAT_EQ(DataManager::ChatAppearingSpeed(), c.stored) << c.slider;
        EXPECT_EQ(settings().chatScrollCurrentSpeedText->text, c.label);
    }
    // GameSetting is shared through Ins(), so the flag is put back for the tests that run after
    // this one.
    GameSetting::Ins().SKIP_MODE = false;
}

TEST_F(OverScreensTest, AStoredSpeedThatIsNoNumberOrTooLargeOpensAsTheDefaultOrTheTop) {
    EnterGame();
    const float max = static_cast<float>(Setting::Ins().ToInt("MAX_GAME_SPEED"));
    // Values that are not finite go to the default, values out of range go to the nearer end.
    // Infinity therefore becomes 1.0 and not the top, while 80 becomes the maximum with the slider
    // at 5.0, and -3 becomes 0.5.
    const struct {
        float stored;
        float after;
        const char* label;
    } cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), Setting::Ins().ToFloat("DEFAULT_GAME_SPEED"),
         "1.0"},
        {std::numeric_limits<float>::infinity(), 1.0f, "1.0"},
        {80.0f, max, "5.0"},
        {-3.0f, 0.5f, "0.5"},  // below the slider's bottom
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Written straight to the store, past the slider. The repair happens on opening the
        // settings, and the check below reads the store again, so the corrected value has to be
        // written back and not just displayed.
        DataManager::SetChatAppearingSpeed(c.stored);
        OpenSettings();
        EXPECT_FLOAT_EQ(DataManager::ChatAppearingSpeed(), c.after);
        EXPECT_EQ(settings().chatScrollCurrentSpeedText->text, c.label);
        // Closed and waited out so that the next pass opens the panel anew and reads its own
        // stored value.
        settings().Close();
        loop().RunFor(kSlide);
    }
}

TEST_F(OverScreensTest, TheLanguageChangesOnlyOnConfirmationAndRestartsThroughTheTitle) {
    EnterGame();
    // Lets the chat produce some rows, since the test later compares how many were saved and
    // restored.
    loop().RunFor(6.0);
    OpenSettings();
    const Languages before = DataManager::LanguageSetting();
    // The drop-down works with list positions, not with Languages values, so the language is
    // converted first.
    const int korean = Define::GetDropListIndex(Languages::KOR);
    const int shown = settings().languageDropdown->Value();

    // Setting the value acts like a pick from the list: it only opens the question, and the stored
    // language stays until an answer.
    settings().languageDropdown->SetValue(korean);
    PopupMessage* question = OpenMessage();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->mainText->text, LangText(SettingUIComponent::kLanguageQuestion));
    // Cancelling also moves the drop-down back to the old entry. That step must not count as a new
    // pick, or a second question would open, which the last check of this group rules out.
    question->buttons[1]->Click();  // cancel
    EXPECT_EQ(DataManager::LanguageSetting(), before);
    EXPECT_EQ(settings().languageDropdown->Value(), shown);
    EXPECT_EQ(OpenMessage(), nullptr);

    settings().languageDropdown->SetValue(korean);
    // The settings keep the chat paused, so this count still holds when the rows are saved on
    // confirmation.
    const size_t chatRows = chat().SaveChatDataList().size();
    ASSERT_GT(chatRows, 0u);
    OpenMessage()->buttons[0]->Click();
    EXPECT_EQ(DataManager::LanguageSetting(), Languages::KOR);
    EXPECT_EQ(DataManager::LoadChatData().size(), chatRows);  // saved before leaving
    EXPECT_EQ(OpenMessage(), nullptr);
    ASSERT_TRUE(loop().RunUntil([&] { return !game().IsVisible(); }, 3.0));
    EXPECT_TRUE(app_->RootUI().LoadingUI().Screen()->ActiveSelf());

    // The title has to accept input before EnterGame() can go through it again.
    ASSERT_TRUE(loop().RunUntil([&] { return app_->RootUI().LoadingUI().Interactable(); }, 5.0));
    EnterGame();
    EXPECT_EQ(chat().SaveChatDataList().size(), chatRows);  // where the player was
    EXPECT_EQ(game().TabButton(TabUIType::Chat)->Label()->text, "챕터");
}

TEST_F(OverScreensTest, ALanguageThatIsNotOfferedFallsBackToEnglish) {
    EnterGame();
    // ChangeLanguage takes a Languages value and asks no question. Korean comes last to show that
    // a valid value still gets through after two fallbacks to English.
    for (int language : {-1, 99, static_cast<int>(Languages::KOR)}) {
        settings().ChangeLanguage(language);
        EXPECT_EQ(DataManager::LanguageSetting(),
                  language == static_cast<int>(Languages::KOR) ? Languages::KOR : Languages::ENG);
    }
}

TEST_F(OverScreensTest, TheBackKeyClosesTheCreditsPanelFirstThenTheSettings) {
    EnterGame();
    OpenSettings();
    testing::Tap(settings().creditButton->GetNode());
    loop().RunFor(kSlide);
    ASSERT_TRUE(credit().IsVisible());
    EXPECT_FLOAT_EQ(credit().GetNode().AnchoredPosition().y, 0.0f);
    EXPECT_EQ(credit().titleText->text, LangText(CreditUIComponent::kTitleText));
    EXPECT_EQ(credit().contentText->text, DataBaseManager::Ins().LoadCreditTextFromDB());
    // The content is sized to its text plus the padding, so its height follows the length of the
    // loaded credits.
    EXPECT_FLOAT_EQ(credit().contentText->GetNode().Size().y,
                    credit().contentText->PreferredHeight() + credit().contentPadding);

    // With both panels open, one press may close only the upper one. The game stays unfocused
    // because the settings are still there.
    PressEscape();
    loop().RunFor(kSlide);
    EXPECT_FALSE(credit().GetNode().ActiveSelf());
    EXPECT_TRUE(settings().IsShown());
    EXPECT_FALSE(game().Focused());

    PressEscape();
    EXPECT_TRUE(game().Focused());
    loop().RunFor(kSlide);
    EXPECT_FALSE(settings().IsShown());
    // A closed credits panel reports that it did not use the key, which leaves it for whatever
    // else handles it.
    EXPECT_FALSE(credit().OnEscClick());
}

// An open drop-down list takes the back key first, as a tap beside it would; the next one
// closes the settings. Nothing is chosen on the way.
TEST_F(OverScreensTest, TheBackKeyClosesAnOpenDropDownListFirstThenTheSettings) {
    EnterGame();
    for (engine::Dropdown* dropdown : {settings().languageDropdown, settings().textSizeDropdown}) {
        SCOPED_TRACE(dropdown->GetNode().Name());
        OpenSettings();
        const int value = dropdown->Value();
        testing::Tap(dropdown->GetNode());
        ASSERT_TRUE(dropdown->IsOpen());

        // Closing the list must leave the picked value alone. For the language list a change would
        // show up as a question, so that is checked too.
        PressEscape();
        EXPECT_FALSE(dropdown->IsOpen());
        EXPECT_TRUE(settings().IsShown());
        EXPECT_TRUE(settings().InputEnabled());
        EXPECT_FALSE(game().Focused());
        EXPECT_EQ(dropdown->Value(), value);
        EXPECT_EQ(OpenMessage(), nullptr);  // no language question

        PressEscape();
        EXPECT_TRUE(game().Focused());
        loop().RunFor(kSlide);
        EXPECT_FALSE(settings().IsShown());
    }
}

TEST_F(OverScreensTest, TheCreditsRollThirtySecondsOnceThenEveryEndingGoesStraightToTheEndList) {
    EnterGame();
    // Nothing has been marked as displayed yet, so this first ending takes the long way through
    // the roll.
    ShowEndingCredits();
    ASSERT_TRUE(endCredits().Rolling());
    EXPECT_FALSE(endCredits().EndListShown());
    loop().RunFor(15.0);
    // Half of the thirty seconds gives a position of 0.5. The tolerance of 0.02 equals 0.6 s of
    // rolling, enough for the small surplus in the waits.
    EXPECT_NEAR(endCredits().scrollRect->NormalizedPosition(), 0.5f, 0.02f);
    // The flag is set when the roll ends, not when it starts, so half a roll does not count as
    // displayed.
    EXPECT_FALSE(DataManager::DidEndCreditDisplayed());
    // 15.0 + 15.1 = 30.1 s, just past the end of the roll. The end list then needs its own fade,
    // hence the further 1.1 s.
    loop().RunFor(15.1);
    EXPECT_FALSE(endCredits().Rolling());
    EXPECT_TRUE(DataManager::DidEndCreditDisplayed());
    loop().RunFor(1.1);
    EXPECT_TRUE(endCredits().EndListShown());
    EXPECT_EQ(endCredits().m_MainText->text, LangText(Define::ENDING_CREDIT_UI_MAIN_TXT));

    // The second ending finds the flag set, so 1.1 s is enough to reach the end list.
    endCredits().Close();
    endCredits().Show();
    loop().RunFor(1.1);
    EXPECT_FALSE(endCredits().Rolling());
    EXPECT_TRUE(endCredits().EndListShown());
}

TEST_F(OverScreensTest, TheSkipEventSkipsTheRollAndLeavesTheLog) {
    EnterGame();
    // Despite the setting's name, having this event in the log makes the credits skip the roll.
    const int skip = Setting::Ins().ToInt("ENDING_CREDIT_SHOW_EVENT");
    DataManager::SetEventContains(skip);
    endCredits().Show();
    loop().RunFor(1.1);
    EXPECT_FALSE(endCredits().Rolling());
    EXPECT_TRUE(endCredits().EndListShown());
    // The event is used up by one skip. The displayed flag stays false as well, so skipping this
    // way does not pass for having seen the roll.
    EXPECT_FALSE(DataManager::GetEventContains(skip));
    EXPECT_FALSE(DataManager::DidEndCreditDisplayed());
}

TEST_F(OverScreensTest, AnEmptyCreditTableStillRollsForThirtySeconds) {
    EnterGame();
    // Emptied after entering the game and before Show(), which is when the list text is expected
    // to be filled.
    Table::Ins().Credit = {};
    ShowEndingCredits();
    EXPECT_EQ(endCredits().developerListText->text, "");
    // The length is fixed and does not depend on the text. With the 0.05 s from the helper the
    // roll is at 29.55 s here and at 30.15 s after the next wait.
    loop().RunFor(29.5);
    EXPECT_TRUE(endCredits().Rolling());
    loop().RunFor(0.6);
    EXPECT_FALSE(endCredits().Rolling());
    EXPECT_TRUE(DataManager::DidEndCreditDisplayed());
}

TEST_F(OverScreensTest, TheEndListRevealsUnlockedRoutesAndShowsTheLockOtherwise) {
    EnterGame();
    ASSERT_FALSE(endCredits().info.empty());
    const int unlocked = endCredits().info.front().routeId;
    // Every listed route is locked first, so that only the one unlocked below can show its own
    // picture, whatever the save data held.
    for (const auto& entry : endCredits().info) DataManager::SetRouteState(entry.routeId, false);
    DataManager::SetRouteState(unlocked, true);
    // Marks the roll as seen, so Show() goes directly to the end list.
    DataManager::SetDidEndCreditDisplayed(true);
    endCredits().Show();
    loop().RunFor(1.1);
    ASSERT_TRUE(endCredits().EndListShown());
    ASSERT_TRUE(endCredits().defaultContentSprite);
    for (const auto& entry : endCredits().info) {
        SCOPED_TRACE(entry.routeId);
        // Both sprites are required to be set before names are compared, since two missing sprites
        // could otherwise match.
        ASSERT_TRUE(entry.target->sprite);
        if (entry.routeId == unlocked)
            EXPECT_EQ(entry.target->sprite.name, entry.sprite);
        else
            EXPECT_EQ(entry.target->sprite.name, endCredits().defaultContentSprite.name);
    }
}

TEST_F(OverScreensTest, RestartingFromTheBeginningKeepsCollectionsButResetsStatsAndEvents) {
    EnterGame();
    DataManager::SetEventContains(7);
    DataManager::SetCharacterStat(1, 99);
    DataManager::SetRouteState(2, true);
    // Taken before the restart, because the screen opens later and only a higher count proves a
    // real reload.
    const int opened = app_->SceneManager().GameScreenOpenCount();
    endCredits().RestartFromBeginning();
    // Events and stats are reset within the call itself, before the screen is opened again.
    EXPECT_FALSE(DataManager::GetEventContains(7));
    EXPECT_EQ(DataManager::GetCharacterStat(1), Setting::Ins().ToInt("DEFAULT_CHARACTER_STAT"));
    ASSERT_TRUE(
        loop().RunUntil([&] { return app_->SceneManager().GameScreenOpenCount() > opened; }, 3.0));
    EXPECT_EQ(DataManager::Id(), Setting::Ins().ToInt("DEFAULT_CHAT_DATA_ID"));
    EXPECT_TRUE(DataManager::GetRouteState(2));
    EXPECT_FALSE(endCredits().IsShown());
}

TEST_F(OverScreensTest, ACheckpointButtonRestartsThereAndAMissingRowOrIndexDoesNothing) {
    EnterGame();
    const int before = DataManager::Id();
    // Indexes outside the buttons are ignored. The checks further down cover these two calls
    // together with the missing row.
    endCredits().GoToEndingRoute(3);
    endCredits().GoToEndingRoute(-1);
    // The second button's setting points at a row that does not exist.
    auto [row, added] = Table::Ins().SettingValue.TryEmplace(17);
    ASSERT_FALSE(added);
    row->intValue = 999;
    // Reads the changed table row into the settings; the lookup behind the button would otherwise
    // still give the old target.
    Setting::Ins().Init();
    const int screens = app_->SceneManager().GameScreenOpenCount();
    endCredits().GoToEndingRoute(1);
    EXPECT_EQ(DataManager::Id(), before);
    EXPECT_TRUE(game().interactable);
    // A restart opens the screen only after a delay, so an unchanged count means something only
    // after this wait.
    loop().RunFor(1.5);
    EXPECT_EQ(app_->SceneManager().GameScreenOpenCount(), screens);  // no reload

    // The setting names count from 1 and GoToEndingRoute from 0, so the row named here belongs to
    // the first button.
    const Checkpoint* checkpoint = DataBaseManager::Ins().GetCheckpoint(
        Setting::Ins().ToInt("ENDING_DIRECT_START_ROUTE_CHECKPOINT_INDEX_1"));
    ASSERT_NE(checkpoint, nullptr);
    const int opened = app_->SceneManager().GameScreenOpenCount();
    // Leaves an event and an unlock behind that the restart has to override with the checkpoint's
    // own state.
    DataManager::SetEventContains(7);
    DataManager::SetCharacterUnLock(2);
    ASSERT_FALSE(checkpoint->charaterDisable.empty());
    endCredits().GoToEndingRoute(0);
    // The new state is written before the call returns, while the reload is still to come. Until
    // then the game is not interactable, which also keeps the settings from opening.
    EXPECT_FALSE(DataManager::GetCharacterLock(2));  // the row's locks are the timeline's
    EXPECT_FALSE(game().interactable);
    EXPECT_EQ(DataManager::Id(), checkpoint->resetID);
    // The old rows are dropped, so the reloaded chat starts from the checkpoint's id with nothing
    // from before it.
    EXPECT_TRUE(DataManager::LoadChatData().empty());
    EXPECT_FALSE(DataManager::GetEventContains(7));
    // Stats come from the checkpoint row here, unlike a restart from the beginning, which uses the
    // default setting.
    for (const auto& [character, stat] : checkpoint->CharStats())
        EXPECT_EQ(DataManager::GetCharacterStat(character), stat);
    ASSERT_TRUE(
        loop().RunUntil([&] { return app_->SceneManager().GameScreenOpenCount() > opened; }, 5.0));
    // The chapter is the id divided by CHAPTER_DIGIT_VAR, so it has to follow the new id after the
    // reload.
    EXPECT_EQ(DataManager::Chapter(), checkpoint->resetID / Define::CHAPTER_DIGIT_VAR);
}

TEST_F(OverScreensTest, ComfortOptionsAreKeptAndADamagedStoredValueReadsAsTheDefault) {
    ComfortOptions::SetTextSize(2);
    ComfortOptions::SetReducedMotion(true);
    ComfortOptions::SetAutoAdvance(true);
    EXPECT_EQ(ComfortOptions::TextSize(), 2);
    EXPECT_FLOAT_EQ(ComfortOptions::TextScale(), ComfortOptions::kTextScales[2]);
    EXPECT_TRUE(ComfortOptions::ReducedMotion());
    EXPECT_TRUE(ComfortOptions::AutoAdvance());
    ComfortOptions::SetTextSize(9);
    EXPECT_EQ(ComfortOptions::TextSize(), 2);  // clamped
    // Written past the setter to imitate damaged data. Reading treats a bad value differently from
    // setting one: 9 passed to the setter ends at 2, but a stored 7 reads as 0, not as the nearest
    // step.
    engine::PreferenceStore::Ins().SetInt(ComfortOptions::kTextSizeKey, 7);
    EXPECT_EQ(ComfortOptions::TextSize(), 0);
    engine::PreferenceStore::Ins().SetInt(ComfortOptions::kTextSizeKey, -1);
    EXPECT_EQ(ComfortOptions::TextSize(), 0);
}

TEST_F(OverScreensTest, ALargerTextSizeScalesTheChatCellsAndPanelsWithoutDrift) {
    EnterGame();
    loop().RunFor(6.0);
    std::vector<ChatCellView*> cells;
    game().TabPanel(TabUIType::Chat)->GetComponentsInChildren(cells);
    ASSERT_FALSE(cells.empty());
    std::vector<engine::Text*> texts;
    cells.front()->GetNode().GetComponentsInChildren(texts);
    ASSERT_FALSE(texts.empty());
    // Sizes before any change, the reference for every step below.
    const float base = texts.front()->fontSize;
    const float endBase = game().endUIComponent->contentText->fontSize;

    // Each step has to scale the original size, not the current one. If factors piled up, step 1
    // after step 2 would give base times both scales. Repeating 2 and ending on 0 would expose
    // such drift.
    for (int step : {2, 1, 2, 0}) {
        settings().ApplyTextSize(step);
        EXPECT_FLOAT_EQ(texts.front()->fontSize, base * ComfortOptions::kTextScales[step]);
        EXPECT_FLOAT_EQ(game().endUIComponent->contentText->fontSize,
                        endBase * ComfortOptions::kTextScales[step]);
    }
    settings().ApplyTextSize(2);
    loop().RunFor(8.0);  // cells built from now on take the size too
    // The cells are collected again because the chat has gone on since the first search.
    cells.clear();
    game().TabPanel(TabUIType::Chat)->GetComponentsInChildren(cells);
    for (ChatCellView* cell : cells) {
        std::vector<engine::Text*> labels;
        cell->GetNode().GetComponentsInChildren(labels);
        for (engine::Text* label : labels) EXPECT_GT(label->fontSize, 0.0f);
    }
}

TEST_F(OverScreensTest, UnderReducedMotionTheSettingsFadeInPlaceInsteadOfSliding) {
    // Set before the panel is shown, as Show() chooses between fading and sliding.
    ComfortOptions::SetReducedMotion(true);
    EnterGame();
    settings().Show();
    // The panel is at its final place from the start and only its alpha runs, from 0 to 1.
    EXPECT_FLOAT_EQ(settings().GetNode().AnchoredPosition().y, 0.0f);  // no slide
    EXPECT_FLOAT_EQ(settings().graphicRaycaster->alpha, 0.0f);
    loop().RunFor(ComfortOptions::kFadeSeconds + 0.05);
    EXPECT_FLOAT_EQ(settings().graphicRaycaster->alpha, 1.0f);
    EXPECT_TRUE(settings().InputEnabled());
    settings().Close();
    loop().RunFor(ComfortOptions::kFadeSeconds + 0.05);
    EXPECT_FALSE(settings().IsShown());
    // The fade-out has just left the panel transparent. Showing it with a slide has to restore the
    // alpha, or it would slide in unseen.
    ComfortOptions::SetReducedMotion(false);
    settings().Show();
    EXPECT_FLOAT_EQ(settings().graphicRaycaster->alpha, 1.0f);  // a slide is never faded out
}

TEST_F(OverScreensTest, UnderAutoAdvanceTheDreamPanelGoesOnWithoutATap) {
    ComfortOptions::SetAutoAdvance(true);
    EnterGame();
    Dream2UIComponent& dream = *game().dream2UIComponent;
    game().ShowDream2(5001, Parameter::Dream2);
    ASSERT_TRUE(dream.IsShown());
    // Checked 0.2 s before the time is up and then 0.2 s after it, with no tap in between, so only
    // the timer can have closed the panel.
    loop().RunFor(ChapterEndPanel::kAutoAdvanceSeconds - 0.2);
    EXPECT_TRUE(dream.IsShown());
    loop().RunFor(0.4);
    EXPECT_FALSE(dream.IsShown());
}

}  // namespace
}  // namespace velmora
