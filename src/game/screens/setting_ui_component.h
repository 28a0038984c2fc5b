// The settings screen: slides down over the tabs and takes their focus (which pauses the chat),
// and offers the music and effect volumes, the chat speed, the interface language (with a
// confirmation, then a restart through the title in the new language with the progress saved
// first), the cloud save and load buttons with the optional cloud account (e-mail and password,
// which moves the progress to another device), the notice, the credits panel, the version label
// and the comfort options (text size, reduced motion, auto-advance). Its input is off while it
// slides. Built from Prefabs/UI/SettingUI by the game screen, which opens it from the title
// bar's settings button and hands it the back key. Main loop only.
#pragma once

#include <string>
#include <string_view>

#include "engine/ui/canvas_group.h"
#include "engine/ui/component.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/text_input.h"

namespace velmora {

class Button;
class CreditUIComponent;
class GameUIComponent;
class PopupMessage;

class SettingUIComponent final : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "SettingUIComponent";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr std::string_view kTemplatePath = "Prefabs/UI/SettingUI";
    static constexpr float MAX_CHAT_SCROLL_SPEED_FOR_UI = 5.0f;  // the speed slider's top
    static constexpr double kSlideSeconds = 0.3;
    static constexpr int kLanguageQuestion = 44;  // Language rows of the confirmation
    static constexpr int kConfirmButton = 22;
    static constexpr int kCancelButton = 23;
    static constexpr int kNoticeButtonText = 60;
    // Language rows of the comfort options: the three labels, the three sizes, on and off.
    static constexpr int kTextSizeLabel = 74;
    static constexpr int kReducedMotionLabel = 75;
    static constexpr int kAutoAdvanceLabel = 76;
    static constexpr int kTextSizeNames[3] = {77, 78, 79};
    static constexpr int kOnText = 80;
    static constexpr int kOffText = 81;
    // Language rows of the cloud account: the section's label and the two placeholders.
    static constexpr int kAccountLabel = 170;
    static constexpr int kAccountEmail = 171;
    static constexpr int kAccountPassword = 172;

    // Binds the template's parts and the controls' actions.
    void Awake() override;

    // Parks the screen above the view, fills the texts, the language list and the version, and
    // hides it. `credit` is the credits panel its credits button opens.
    void Initialize(GameUIComponent& gameUIComponent, CreditUIComponent* credit);
    // Refused while the game screen is not interactable.
    void Show();
    void Close();
    // The back key: closes an open drop-down list, as a tap beside it would; else the screen.
    void OnEscClick();

    void ApplyBackgroundMusicVolume(float value);
    void ApplyEffectSoundVolume(float value);
    // A value at the top (5.0 or more) stores the maximum game speed; the label reads at most
    // 5.0.
    void ApplyChatAppearingSpeed(float value);
    // Asks for confirmation before switching to the language at `index` of the drop-down.
    void ChangeLanguage2(int index);
    // Sets the language at once, without confirmation or restart (an enabled one, else ENG).
    void ChangeLanguage(int language);
    // The cloud buttons. After a load the play position is read again from the downloaded
    // files and the game is entered afresh there.
    void SaveGameData();
    void LoadGameData();
    void NoticePopOpen();
    // The account the cloud requests carry: the two fields' values (SetAccount).
    void SetAccount();

    void ApplyTextSize(int step);
    void ToggleReducedMotion();
    void ToggleAutoAdvance();

    bool IsShown() const;
    bool InputEnabled() const { return graphicRaycaster->blocksRaycasts; }
    int PendingLanguage() const { return _changeLanguage; }

    engine::CanvasGroup* graphicRaycaster = nullptr;
    engine::Text* titleText = nullptr;
    engine::Text* backgroundMusicVolumeText = nullptr;
    engine::Text* effectSoundVolumeText = nullptr;
    engine::Text* chatAppearingSpeedText = nullptr;
    engine::Text* languageText = nullptr;
    engine::Text* creditText = nullptr;
    engine::Text* versionInfoText = nullptr;
    engine::Slider* backgroundMusicVolumeSlider = nullptr;
    engine::Slider* effectSoundVolumeSlider = nullptr;
    engine::Slider* chatAppearingSpeedSlider = nullptr;
    engine::Text* backgroundMusicCurrentVolumeText = nullptr;
    engine::Text* effectSoundCurrentVolumeText = nullptr;
    engine::Text* chatScrollCurrentSpeedText = nullptr;
    engine::Dropdown* languageDropdown = nullptr;
    Button* cloudSaveButton = nullptr;
    Button* cloudLoadButton = nullptr;
    Button* noticeButton = nullptr;
    Button* creditButton = nullptr;
    Button* closeButton = nullptr;
    engine::Dropdown* textSizeDropdown = nullptr;
    Button* reducedMotionButton = nullptr;
    Button* autoAdvanceButton = nullptr;
    engine::Text* accountText = nullptr;
    engine::TextInput* accountEmailInput = nullptr;
    engine::TextInput* accountPasswordInput = nullptr;

  private:
    float ParkedY() const;  // own height + half the game screen's height
    void ConfirmLanguageChange();
    void RefreshComfortLabels();

    GameUIComponent* _gameUIComponent = nullptr;
    CreditUIComponent* credit_ = nullptr;
    int _changeLanguage = -1;  // the Languages value waiting for confirmation
    PopupMessage* _changeLanguageMessageBox = nullptr;
    engine::Text* textSizeText_ = nullptr;
    engine::Text* reducedMotionText_ = nullptr;
    engine::Text* autoAdvanceText_ = nullptr;
};

}  // namespace velmora
