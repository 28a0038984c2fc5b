/*
 * Plays the ending credits as a chain of fades, each step starting the next from its callback.
 * Show covers the screen and prepares the text, then either goes straight to ShowEndList or fades
 * in and calls BeginRoll, whose end leads to ShowEndList as well. Callbacks that touch the
 * component first test a node reference, since the node may be gone by then. The end list's
 * buttons leave the credits by reloading the chat or applying a checkpoint.
 */
#include "game/screens/ending_credit_ui_component.h"

#include <nlohmann/json.hpp>

#include "engine/loop/scheduler.h"
#include "engine/ui/template_library.h"
#include "game/collections/timeline/checkpoint_restart.h"
#include "game/config/define.h"
#include "game/config/setting.h"
#include "game/media/sound_manager.h"
#include "game/media/transition_component.h"
#include "game/resources/sprite_and_font_service.h"
#include "game/screens/game_ui_component.h"
#include "game/screens/screen_flow.h"
#include "game/storage/data_manager.h"
#include "game/tables/data_base_manager.h"
#include "game/ui/button.h"

namespace velmora {

namespace {

constexpr float kFadeSeconds = 1.0f;

engine::SpriteRef Sprite(std::string_view name) {
    // Find may answer null, and an empty reference then stands in for the picture.
    const SpriteAndFontService* sprites = SpriteAndFontService::Find();
    return sprites ? sprites->GetSprite(name) : engine::SpriteRef{};
}

void ReloadAt(int chatId) { ScreenFlow::Ins().ResetChatData(chatId); }

}  // namespace

void EndingCreditUIComponent::Awake() {
    engine::Node& self = GetNode();
    scrollRect = &engine::Bind<engine::ScrollView>(self, "Scroll");
    developerListText = &engine::Bind<engine::Text>(self, "Scroll/Content");
    endListRectTransform = &engine::BindNode(self, "EndList");
    m_MainText = &engine::Bind<engine::Text>(self, "EndList/MainText");
    restartButton = &engine::Bind<Button>(self, "EndList/Restart");
    restartButton->onClick.Add([this] { RestartFromBeginning(); });
    for (size_t i = 0; i < checkpointButtons.size(); ++i) {
        // Part names count from 1, indices from 0: i = 0 binds EndList/Checkpoint1 and its click
        // calls GoToEndingRoute(0).
        checkpointButtons[i] =
            &engine::Bind<Button>(self, "EndList/Checkpoint" + std::to_string(i + 1));
        checkpointButtons[i]->onClick.Add([this, i] { GoToEndingRoute(static_cast<int>(i)); });
    }
    // The end list's entries come with the template.
    const engine::TemplateValues& values = engine::TemplateInstance::ValuesOf(self);
    // Without a routes array the list stays empty. Entries that are not objects are skipped, and
    // target paths are looked up below EndList.
    if (const nlohmann::json* routes = values.Raw("routes"); routes && routes->is_array()) {
        for (const nlohmann::json& entry : *routes) {
            if (!entry.is_object()) continue;
            Info item;
            item.target = &engine::Bind<engine::ImageView>(*endListRectTransform,
                                                           entry.value("target", std::string()));
            item.routeId = entry.value("routeId", 0);
            item.sprite = entry.value("sprite", std::string());
            info.push_back(std::move(item));
        }
    }
}

void EndingCreditUIComponent::Initialize(GameUIComponent& game) {
    game_ = &game;
    // A roll left from an earlier run would go on moving the view behind the reset panel.
    roll_.Kill();
    GetNode().SetAnchoredPosition({0.0f, 0.0f});
    defaultContentSprite = Sprite(Define::ENDING_LOCK_IMG);
    if (engine::Text* label = restartButton->Label()) label->text = LangText(Define::RESTART_TXT);
    for (size_t i = 0; i < checkpointButtons.size(); ++i)
        if (engine::Text* label = checkpointButtons[i]->Label())
            label->text = LangText(kCheckpointButtonTexts[i]);
    m_MainText->text = LangText(Define::ENDING_CREDIT_UI_MAIN_TXT);
    GetNode().SetActive(false);
}

bool EndingCreditUIComponent::IsShown() const { return GetNode().ActiveSelf(); }

bool EndingCreditUIComponent::EndListShown() const {
    return IsShown() && endListRectTransform->ActiveSelf();
}

void EndingCreditUIComponent::Close() {
    roll_.Kill();
    GetNode().SetActive(false);
}

void EndingCreditUIComponent::Show() {
    const engine::NodeRef self = GetNode().Ref();
    TransitionComponent::Get().FadeOut(0, kFadeSeconds, [this, self] {
        if (!self) return;
        GetNode().SetActive(true);
        developerListText->text = DataBaseManager::Ins().LoadCreditTextFromDB();
        // Empty space of one view above and below the text: the roll starts and ends on an
        // empty view.
        engine::Node& content = developerListText->GetNode();
        // With 3000 of text and a panel 1000 high the content becomes 5000, so the view travels
        // 4000. The roll's time is fixed, so a longer text rolls faster.
        content.SetSizeDelta({content.SizeDelta().x,
                              developerListText->PreferredHeight() + 2.0f * GetNode().Size().y});
        endListRectTransform->SetActive(false);
        SoundManager::Music_Play(Define::ENDING_BGM);

        const int skipEvent = Setting::Ins().ToInt("ENDING_CREDIT_SHOW_EVENT");
        // The event skips the roll once: it is unset here, while the saved flag goes on skipping
        // it.
        if (DataManager::DidEndCreditDisplayed() || DataManager::GetEventContains(skipEvent)) {
            DataManager::UnsetEventContains(skipEvent);
            ShowEndList();
            return;
        }
        // ShowEndList switches the scroll view off, so a later Show has to switch it on again.
        scrollRect->GetNode().SetActive(true);
        scrollRect->SetNormalizedPosition(1.0f);
        TransitionComponent::Get().FadeIn(0, kFadeSeconds, [this, self] {
            if (self) BeginRoll();
        });
    });
}

void EndingCreditUIComponent::BeginRoll() {
    engine::ScrollView* scroll = scrollRect;
    scroll->SetNormalizedPosition(1.0f);
    const engine::NodeRef self = GetNode().Ref();
    // Runs from the position the getter reads, set to 1 above, down to 0. Being linear, it stands
    // at 0.5 after 15 of the 30 seconds.
    roll_ = engine::TweenManager::Ins()
                .To<float>([scroll] { return scroll->NormalizedPosition(); },
                           [scroll](float t) { scroll->SetNormalizedPosition(t); }, 0.0f,
                           creditAutoScrollSpeed)
                .SetEase(engine::Ease::Linear)
                .SetOwner(this)
                .OnComplete([this, self] {
                    if (!self) return;
                    // Set at the end of the roll, so a roll that was only begun does not count as
                    // seen.
                    DataManager::SetDidEndCreditDisplayed(true);
                    TransitionComponent::Get().FadeOut(0, kFadeSeconds, [this, self] {
                        if (self) ShowEndList();
                    });
                });
}

void EndingCreditUIComponent::ShowEndList() {
    scrollRect->GetNode().SetActive(false);
    endListRectTransform->SetActive(true);
    for (const Info& entry : info) {
        // Read anew at each showing, so a route unlocked since the last one gets its picture.
        const bool unlocked = DataManager::GetRouteState(entry.routeId);
        entry.target->sprite = unlocked ? Sprite(entry.sprite) : defaultContentSprite;
    }
    TransitionComponent::Get().FadeIn(0, kFadeSeconds);
}

void EndingCreditUIComponent::RestartFromBeginning() {
    SoundManager::Music_Stop(1.0f);
    // Cleared before the fade, so the reload at its end starts from a reset log and reset stats.
    DataManager::ResetEventLog();
    DataManager::ResetCharactersStat();
    TransitionComponent::Get().FadeOut(
        0, kFadeSeconds, [] { ReloadAt(Setting::Ins().ToInt("DEFAULT_CHAT_DATA_ID")); });
}

void EndingCreditUIComponent::GoToEndingRoute(int index) {
    // Tested while still signed: -1 cast to size_t would become a huge index.
    if (index < 0 || index >= static_cast<int>(kCheckpointSettings.size())) return;
    const int checkpointId = Setting::Ins().ToInt(kCheckpointSettings[static_cast<size_t>(index)]);
    const Checkpoint* checkpoint = DataBaseManager::Ins().GetCheckpoint(checkpointId);
    if (!checkpoint) return;

    // The character and album locks of the row stay with the timeline's restarts.
    if (game_)
        CheckpointRestart::Apply(*checkpoint, *game_, CheckpointRestart::Scope::StatsAndEvents);
}

}  // namespace velmora
