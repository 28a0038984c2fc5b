/*
 * Runs the settings panel: shows the stored options, writes each change back through DataManager
 * or ComfortOptions, and starts the cloud save, the cloud load and the language change. Awake
 * binds the parts and connects the handlers, so it has to come before Initialize, which fills in
 * the texts and parks the panel hidden. Show does nothing until Initialize has supplied the game
 * screen. The panel's slides run with this component as their owner, which lets Initialize, Show
 * and Close each stop the previous one before acting. A language change and a cloud load leave the
 * panel through ScreenFlow.
 */
#include "game/screens/setting_ui_component.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/ui/template_library.h"
#include "game/cloud/game_service_sdk_adapter.h"
#include "game/cloud/user_game_data_storage.h"
#include "game/config/define.h"
#include "game/config/setting.h"
#include "game/media/sound_manager.h"
#include "game/screens/credit_ui_component.h"
#include "game/screens/game_ui_component.h"
#include "game/screens/over_screen_motion.h"
#include "game/screens/screen_flow.h"
#include "game/storage/comfort_options.h"
#include "game/storage/data_manager.h"
#include "game/tables/data_base_manager.h"
#include "game/ui/button.h"
#include "game/ui/popup_manager.h"
#include "game/ui/popup_message.h"

namespace velmora {

namespace {

// One digit after the point, so 1 reads 1.0. snprintf cuts the text at 31 characters, so even a
// huge float cannot overrun the buffer.
std::string OneDecimal(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
    return text;
}

float MaxGameSpeed() { return static_cast<float>(Define::MAX_GAME_SPEED(Setting::Ins())); }

}  // namespace

void SettingUIComponent::Awake() {
    engine::Node& self = GetNode();
    graphicRaycaster = self.GetComponent<engine::CanvasGroup>();
    // Added when the template has none, because Initialize, Show and Close use the group without a
    // null check, both to block input and to fade.
    if (!graphicRaycaster) graphicRaycaster = &self.AddComponent<engine::CanvasGroup>();
    titleText = &engine::Bind<engine::Text>(self, "Header/Title");
    closeButton = &engine::Bind<Button>(self, "Header/Close");
    backgroundMusicVolumeText = &engine::Bind<engine::Text>(self, "Body/MusicLabel");
    effectSoundVolumeText = &engine::Bind<engine::Text>(self, "Body/EffectLabel");
    chatAppearingSpeedText = &engine::Bind<engine::Text>(self, "Body/SpeedLabel");
    languageText = &engine::Bind<engine::Text>(self, "Body/LanguageLabel");
    backgroundMusicVolumeSlider = &engine::Bind<engine::Slider>(self, "Body/MusicSlider");
    effectSoundVolumeSlider = &engine::Bind<engine::Slider>(self, "Body/EffectSlider");
    chatAppearingSpeedSlider = &engine::Bind<engine::Slider>(self, "Body/SpeedSlider");
    backgroundMusicCurrentVolumeText = &engine::Bind<engine::Text>(self, "Body/MusicValue");
    effectSoundCurrentVolumeText = &engine::Bind<engine::Text>(self, "Body/EffectValue");
    chatScrollCurrentSpeedText = &engine::Bind<engine::Text>(self, "Body/SpeedValue");
    languageDropdown = &engine::Bind<engine::Dropdown>(self, "Body/LanguageDropdown");
    cloudSaveButton = &engine::Bind<Button>(self, "Body/CloudSave");
    cloudLoadButton = &engine::Bind<Button>(self, "Body/CloudLoad");
    noticeButton = &engine::Bind<Button>(self, "Body/Notice");
    creditButton = &engine::Bind<Button>(self, "Body/Credit");
    textSizeDropdown = &engine::Bind<engine::Dropdown>(self, "Body/TextSizeDropdown");
    reducedMotionButton = &engine::Bind<Button>(self, "Body/ReducedMotion");
    autoAdvanceButton = &engine::Bind<Button>(self, "Body/AutoAdvance");
    versionInfoText = &engine::Bind<engine::Text>(self, "Body/Version");
    accountText = &engine::Bind<engine::Text>(self, "Body/AccountLabel");
    accountEmailInput = &engine::Bind<engine::TextInput>(self, "Body/AccountEmail");
    accountPasswordInput = &engine::Bind<engine::TextInput>(self, "Body/AccountPassword");
    textSizeText_ = &engine::Bind<engine::Text>(self, "Body/TextSizeLabel");
    reducedMotionText_ = &engine::Bind<engine::Text>(self, "Body/ReducedMotionLabel");
    autoAdvanceText_ = &engine::Bind<engine::Text>(self, "Body/AutoAdvanceLabel");
    // May be null when the button has no label; Initialize checks before writing to it.
    creditText = creditButton->Label();

    // The chat speed slider runs from the slowest speed to the top value that stands for the
    // maximum game speed.
    backgroundMusicVolumeSlider->SetRange(0.0f, 1.0f);
    effectSoundVolumeSlider->SetRange(0.0f, 1.0f);
    chatAppearingSpeedSlider->SetRange(0.5f, MAX_CHAT_SCROLL_SPEED_FOR_UI);
    // The handlers are connected here and not in Initialize, so running Initialize again refreshes
    // the panel without connecting any of them twice.
    backgroundMusicVolumeSlider->onValueChanged.Add(
        [this](float v) { ApplyBackgroundMusicVolume(v); });
    effectSoundVolumeSlider->onValueChanged.Add([this](float v) { ApplyEffectSoundVolume(v); });
    chatAppearingSpeedSlider->onValueChanged.Add([this](float v) { ApplyChatAppearingSpeed(v); });
    languageDropdown->onValueChanged.Add([this](int index) { ChangeLanguage2(index); });
    textSizeDropdown->onValueChanged.Add([this](int step) { ApplyTextSize(step); });
    closeButton->onClick.Add([this] { Close(); });
    cloudSaveButton->onClick.Add([this] { SaveGameData(); });
    cloudLoadButton->onClick.Add([this] { LoadGameData(); });
    noticeButton->onClick.Add([this] { NoticePopOpen(); });
    // credit_ is read at the click, not now, since Initialize sets it after this point; without a
    // credits panel the button does nothing.
    creditButton->onClick.Add([this] {
        if (credit_) credit_->OnVisibilityChanged(true);
    });
    // Leaving either field sends both values, so the adapter gets the pair as it stands on screen.
    accountEmailInput->onEndEdit.Add([this](const std::string&) { SetAccount(); });
    accountPasswordInput->onEndEdit.Add([this](const std::string&) { SetAccount(); });
    reducedMotionButton->onClick.Add([this] { ToggleReducedMotion(); });
    autoAdvanceButton->onClick.Add([this] { ToggleAutoAdvance(); });
}

// The hidden position above the view: the panel's own height plus half the game screen's. A panel
// 1000 high on a screen 1920 high parks at 1000 + 960 = 1960, while 0 is the shown position. With
// no game screen bound the second part counts as 0.
float SettingUIComponent::ParkedY() const {
    const float gameHeight =
        _gameUIComponent && _gameUIComponent->Screen() ? _gameUIComponent->Screen()->Size().y : 0;
    return GetNode().Size().y + gameHeight * 0.5f;
}

// Leaves the panel parked, inactive and with its labels in the current language. The game screen
// has to be stored before ParkedY is asked, since the height of that screen is part of the result.
void SettingUIComponent::Initialize(GameUIComponent& gameUIComponent, CreditUIComponent* credit) {
    _gameUIComponent = &gameUIComponent;
    credit_ = credit;
    // The game screen is a service of the context, as the flow is: it outlives this screen.
    UserGameDataStorage::Ins().SetChatLogSource(
        [game = &gameUIComponent]() -> const std::vector<SavedChatData>* {
            // The chat is looked up on each call, so the storage gets the list of the chat bound
            // at that time, or null while the screen has none.
            return game->ChatUI() ? &game->ChatUI()->SaveChatDataList() : nullptr;
        });
    // A slide still running would go on moving the node after it has been parked.
    engine::TweenManager::Ins().KillAll(this);
    GetNode().SetAnchoredPosition({0.0f, ParkedY()});
    titleText->text = LangText(Define::SETTING);
    backgroundMusicVolumeText->text = LangText(Define::BGM_MUSIC);
    effectSoundVolumeText->text = LangText(Define::EFFECT_SOUND);
    chatAppearingSpeedText->text = LangText(Define::GAME_SPEED);
    languageText->text = LangText(Define::LANGUAGE);
    if (engine::Text* label = cloudSaveButton->Label())
        label->text = LangText(Define::SAVE_GAME_DATA);
    if (engine::Text* label = cloudLoadButton->Label())
        label->text = LangText(Define::LOAD_GAME_DATA);
    if (engine::Text* label = noticeButton->Label()) label->text = LangText(kNoticeButtonText);
    if (creditText) creditText->text = LangText(Define::CREDIT);
    // The handlers receive only an index, so the order of these names has to agree with
    // Define::ConvertTableLanguageIndex and Define::GetDropListIndex.
    languageDropdown->SetOptions(Define::DropListLanguageNames());
    versionInfoText->text = "v" + ScreenFlow::Ins().version + " PV";

    accountText->text = LangText(kAccountLabel);
    accountEmailInput->SetPlaceholder(LangText(kAccountEmail));
    accountPasswordInput->SetPlaceholder(LangText(kAccountPassword));
    // Only the e-mail is filled in from the adapter; the password field gets a placeholder and no
    // value.
    accountEmailInput->SetValue(GameServiceSDKAdapter::Ins().AccountEmail());

    textSizeText_->text = LangText(kTextSizeLabel);
    reducedMotionText_->text = LangText(kReducedMotionLabel);
    autoAdvanceText_->text = LangText(kAutoAdvanceLabel);
    std::vector<std::string> sizes;
    // The position in kTextSizeNames is the step that ApplyTextSize stores and Show selects again,
    // so reordering the names changes what a stored step means.
    for (int id : kTextSizeNames) sizes.push_back(LangText(id));
    textSizeDropdown->SetOptions(std::move(sizes));
    RefreshComfortLabels();

    graphicRaycaster->blocksRaycasts = false;
    GetNode().SetActive(false);
}

// Stays true while the panel slides out, because Close deactivates the node only when the slide
// has ended.
bool SettingUIComponent::IsShown() const { return GetNode().ActiveSelf(); }

// Refused while the game screen is not interactable, for example during a checkpoint restart.
// Otherwise it takes the focus from the tabs, loads the stored values into the controls and only
// then starts the slide, so the panel comes in with current values.
void SettingUIComponent::Show() {
    if (!_gameUIComponent || !_gameUIComponent->interactable) return;
    _gameUIComponent->OnFocusChanged(false);
    GetNode().SetActive(true);

    const float speed = DataManager::ChatAppearingSpeed();
    backgroundMusicVolumeSlider->SetValue(DataManager::BackgroundMusicVolume());
    effectSoundVolumeSlider->SetValue(DataManager::EffectSoundVolume());
    // The top of the slider stands for the maximum game speed; a stored value that is not a
    // number starts the slider at the default speed.
    chatAppearingSpeedSlider->SetValue(!std::isfinite(speed)
                                           ? Setting::Ins().ToFloat("DEFAULT_GAME_SPEED")
                                       : speed >= MAX_CHAT_SCROLL_SPEED_FOR_UI ? MaxGameSpeed()
                                                                               : speed);
    // SetValue notifies only on a change; the labels and the stored values follow either way.
    ApplyBackgroundMusicVolume(backgroundMusicVolumeSlider->Value());
    ApplyEffectSoundVolume(effectSoundVolumeSlider->Value());
    ApplyChatAppearingSpeed(chatAppearingSpeedSlider->Value());
    // Set without notifying, because the change handler would open the language question just from
    // showing the panel.
    languageDropdown->SetValueWithoutNotify(
        Define::GetDropListIndex(DataManager::LanguageSetting()));
    // Also silent: the value comes from the store, so there is nothing to save or to rescale.
    textSizeDropdown->SetValueWithoutNotify(ComfortOptions::TextSize());
    RefreshComfortLabels();

    // If the panel is reopened while closing, the old slide has to go first; at its end it would
    // deactivate the node that was just shown.
    engine::TweenManager::Ins().KillAll(this);
    // The panel takes input only once it has arrived, so a tap during the slide does not hit a
    // moving control.
    MoveOverScreen(GetNode(), *graphicRaycaster, 0.0f, kSlideSeconds, engine::Ease::OutCubic, true,
                   this, [this] { graphicRaycaster->blocksRaycasts = true; });
    SoundManager::Click();
}

// Input is cut off and the focus goes back to the tabs at once, without waiting for the slide to
// end. The text fields and dropdowns are released first, so that none stays active on a panel that
// is leaving.
void SettingUIComponent::Close() {
    graphicRaycaster->blocksRaycasts = false;
    accountEmailInput->Blur();
    accountPasswordInput->Blur();
    languageDropdown->Close();
    textSizeDropdown->Close();
    engine::TweenManager::Ins().KillAll(this);
    MoveOverScreen(GetNode(), *graphicRaycaster, ParkedY(), kSlideSeconds, engine::Ease::OutCubic,
                   false, this, [this] { GetNode().SetActive(false); });
    if (_gameUIComponent) _gameUIComponent->OnFocusChanged(true);
    SoundManager::Click();
}

// One press undoes one step: an open dropdown is closed and the panel stays; with both dropdowns
// closed the panel itself closes.
void SettingUIComponent::OnEscClick() {
    for (engine::Dropdown* dropdown : {languageDropdown, textSizeDropdown}) {
        if (dropdown->IsOpen()) {
            dropdown->Close();
            return;
        }
    }
    Close();
}

// Called by the slider's change event and directly by Show, so the label is right even when the
// slider did not move.
void SettingUIComponent::ApplyBackgroundMusicVolume(float value) {
    DataManager::SetBackgroundMusicVolume(value);
    backgroundMusicCurrentVolumeText->text = OneDecimal(value);
}

void SettingUIComponent::ApplyEffectSoundVolume(float value) {
    DataManager::SetEffectSoundVolume(value);
    effectSoundCurrentVolumeText->text = OneDecimal(value);
}

// The slider's top position means the maximum game speed, not its own number. If the top were 3
// and the maximum 100, dragging to 3 would store 100 and the label would read 3.0, held down by
// the min; 2.5 would be stored and shown as 2.5. The label reads the stored value back, so it
// shows what DataManager kept.
void SettingUIComponent::ApplyChatAppearingSpeed(float value) {
    if (value >= MAX_CHAT_SCROLL_SPEED_FOR_UI) value = MaxGameSpeed();
    DataManager::SetChatAppearingSpeed(value);
    chatScrollCurrentSpeedText->text =
        OneDecimal(std::min(DataManager::ChatAppearingSpeed(), MAX_CHAT_SCROLL_SPEED_FOR_UI));
}

// Only remembers the choice, converted from the dropdown's index to a table language number, and
// asks. The stored language stays as it is until ConfirmLanguageChange runs.
void SettingUIComponent::ChangeLanguage2(int index) {
    _changeLanguage = Define::ConvertTableLanguageIndex(index);
    PopupMessage* message =
        PopupMessageUtility::Get().CreateMessage(PopupMessageUtility::MessageType::TwoButton);
    _changeLanguageMessageBox = message;
    if (!message) return;
    message->SetupElement(
        LangText(kLanguageQuestion), LangText(kConfirmButton), [this] { ConfirmLanguageChange(); },
        LangText(kCancelButton),
        [this, message] {
            // Cancelling puts the dropdown back on the stored language; with a notification this
            // would count as a new choice and ask again.
            languageDropdown->SetValueWithoutNotify(
                Define::GetDropListIndex(DataManager::LanguageSetting()));
            message->Dispose();
            _changeLanguageMessageBox = nullptr;
        });
}

void SettingUIComponent::ConfirmLanguageChange() {
    SoundManager::Music_Stop(1.0f);
    // The chat log and the game data are written before the language is stored and the title takes
    // over, so the progress is recorded while the chat list is still at hand.
    if (_gameUIComponent && _gameUIComponent->ChatUI())
        DataManager::SaveChatData(_gameUIComponent->ChatUI()->SaveChatDataList());
    DataManager::SaveGameDataToAutoSavedGameData();
    ChangeLanguage(_changeLanguage);
    ScreenFlow::Ins().MoveToTitleScene();
    if (_changeLanguageMessageBox) _changeLanguageMessageBox->Dispose();
    _changeLanguageMessageBox = nullptr;
}

// The number is cast unchecked, so the list decides: a language that is not enabled, or a number
// that matches none, is stored as English.
void SettingUIComponent::ChangeLanguage(int language) {
    const auto chosen = static_cast<Languages>(language);
    const bool enabled = std::find(ENABLE_LANGUAGES.begin(), ENABLE_LANGUAGES.end(), chosen) !=
                         ENABLE_LANGUAGES.end();
    DataManager::SetLanguageSetting(enabled ? chosen : Languages::ENG);
}

void SettingUIComponent::SetAccount() {
    GameServiceSDKAdapter::Ins().SetAccount(accountEmailInput->Value(),
                                            accountPasswordInput->Value());
}

void SettingUIComponent::SaveGameData() { UserGameDataStorage::Ins().Save(); }

void SettingUIComponent::LoadGameData() {
    // These steps wait for the storage to call back and use this panel, which therefore has to
    // exist until then. The loaded data is taken over first, because the chat list below is read
    // from it.
    UserGameDataStorage::Ins().Load([this] {
        DataManager::LoadGameDataFromAutoSavedGameData();
        // Until the game is entered again the chat on screen is the old one: a save meanwhile
        // (focus lost, quitting) must write the downloaded log, not that one.
        if (ChatUIComponent* chat = _gameUIComponent ? _gameUIComponent->ChatUI() : nullptr) {
            // The runner is stopped before its list is replaced, or its tasks could still add
            // lines of the old chat to the downloaded log.
            _gameUIComponent->StopChat();
            chat->SetSaveChatDataList(DataManager::LoadChatData());
        }
        // The player may have closed the panel while the load was running; closing it again would
        // repeat the slide and the click sound.
        if (IsShown()) Close();
        ScreenFlow::Ins().BeginMoveTitleSceneToGameScene();
    });
}

void SettingUIComponent::NoticePopOpen() {
    // The list of recommended games is not fetched yet, so the notice opens as it does when
    // its list cannot be loaded: its frame with an empty list area.
    PopupManager::Ins().GameAdLickNotice({}, false);
}

void SettingUIComponent::ApplyTextSize(int step) {
    // Stored first, because the game screen's ApplyTextSize takes the size from the store and not
    // as an argument.
    ComfortOptions::SetTextSize(step);
    if (_gameUIComponent) _gameUIComponent->ApplyTextSize();
}

// MoveOverScreen reads the option each time it is called, so a change made here already applies to
// this panel's own closing: switched on, the panel fades out instead of sliding.
void SettingUIComponent::ToggleReducedMotion() {
    ComfortOptions::SetReducedMotion(!ComfortOptions::ReducedMotion());
    RefreshComfortLabels();
}

void SettingUIComponent::ToggleAutoAdvance() {
    ComfortOptions::SetAutoAdvance(!ComfortOptions::AutoAdvance());
    RefreshComfortLabels();
}

// The labels are taken from the stored options and not from the click, so Initialize, Show and
// both toggles can share this. A button without a label is skipped.
void SettingUIComponent::RefreshComfortLabels() {
    if (engine::Text* label = reducedMotionButton->Label())
        label->text = LangText(ComfortOptions::ReducedMotion() ? kOnText : kOffText);
    if (engine::Text* label = autoAdvanceButton->Label())
        label->text = LangText(ComfortOptions::AutoAdvance() ? kOnText : kOffText);
}

}  // namespace velmora
