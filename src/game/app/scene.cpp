#include "game/app/scene.h"

#include <array>
#include <functional>
#include <string>

#include "engine/core/context.h"
#include "engine/loop/scheduler.h"
#include "engine/ui/template_library.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_root.h"
#include "game/app/app_main.h"
#include "game/app/define.h"
#include "game/chat/chat_view_templates.h"
#include "game/media/sound_manager.h"
#include "game/media/transition_component.h"
#include "game/screens/game_ui_component.h"
#include "game/storage/data_manager.h"
#include "game/tables/data_base_manager.h"
#include "game/ui/popup_manager.h"
#include "game/ui/popup_message.h"

namespace velmora {

namespace {

// Takes every tap on its node (and on the children that let hits through).
class TapArea final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "TapArea";
    std::string_view TypeName() const override { return kTypeName; }
    explicit TapArea(std::function<void()> onTap) : onTap_(std::move(onTap)) {}
    uint32_t PointerHandlers() const override { return engine::kHandlesClick; }
    void OnPointerClick(const engine::PointerEvent&) override { onTap_(); }

private:
    std::function<void()> onTap_;
};

constexpr const char* kGameScreenName = "GameUI";

// The cross-promotion notice is not built yet: on a day it was not closed nothing is shown,
// and the chat is not paused for it (nothing would resume it).
void ShowCrossPromotionNotice() {}

}  // namespace

// --- LoadingUIComponent ------------------------------------------------------------------------

LoadingUIComponent::~LoadingUIComponent() {
    if (engine::Context::HasCurrent()) engine::Scheduler::Ins().StopAll(this);
}

void LoadingUIComponent::Attach(engine::Node& screen) {
    screen_ = screen.Ref();
    loadingText_ = &engine::Bind<engine::Text>(screen, "Loading");
    descriptionText_ = &engine::Bind<engine::Text>(screen, "Subtitle");
    continueText_ = &engine::Bind<engine::Text>(screen, "Continue");
    screen.AddComponent<TapArea>([this] { OnTap(); });
    engine::Scheduler::Ins().Start(CycleLoadingText(), this);
}

engine::Task LoadingUIComponent::CycleLoadingText() {
    // "Loading" once, then one, two, three dots and round again from one.
    static constexpr std::array<const char*, 4> kDots = {"", ".", "..", "..."};
    for (size_t step = 0;; step = step % 3 + 1) {
        loadingText_->text = std::string("Loading") + kDots[step];
        co_await engine::WaitSeconds(LoadingTextUpdateDelay);
    }
}

void LoadingUIComponent::OnInitializeComplete() {
    interactable_ = true;
    if (!loadingText_) return;  // no screen to show it on (headless without templates)
    engine::Scheduler::Ins().StopAll(this);
    loadingText_->GetNode().SetActive(false);
    descriptionText_->text = DataBaseManager::Ins().Lang(Define::TURN_ON_MUSIC).content;
    continueText_->text = DataBaseManager::Ins().Lang(Define::TAP_TO_CONTINUE).content;
    descriptionText_->GetNode().SetActive(true);
    continueText_->GetNode().SetActive(true);
}

void LoadingUIComponent::Ready() {
    if (!loadingText_) return;
    descriptionText_->GetNode().SetActive(true);
    continueText_->GetNode().SetActive(true);
}

void LoadingUIComponent::OnTap() {
    if (!interactable_) return;
    interactable_ = false;
    SoundManager::Music_Stop(kMusicFadeOnTap);
    SoundManager::EFM_Play(Define::INTRO_CLICK_EFM);
    const auto leave = [] {
        if (AppMain* app = AppMain::Ins()) app->SceneManager().BeginMoveTitleSceneToGameScene();
    };
    if (!DataManager::SaveDataBrokenAlarm()) {
        leave();
        return;
    }
    // The repair of the save files failed: say so once, then start from the beginning.
    PopupMessage* message = PopupMessageUtility::Get().CreateMessage(PopupMessageUtility::MessageType::OneButton);
    const auto acknowledge = [message, leave] {
        if (message) message->Dispose();
        DataManager::SetSaveDataBrokenAlarm(false);
        leave();
    };
    if (!message) {
        acknowledge();
        return;
    }
    message->SetupElement(kBrokenSaveMessage, DataBaseManager::Ins().Lang(kBrokenSaveButtonText).content, acknowledge);
}

// --- RootUIComponent ---------------------------------------------------------------------------

void RootUIComponent::Init() {
    initialized_ = true;
    engine::Node& canvas = engine::UiRoot::Ins().Root().CreateChild(AppMain::TagMainCanvas);
    canvas.SetTag(AppMain::TagMainCanvas);
    canvas.SetAnchors({0, 0}, {1, 1});
    canvas.SetSizeDelta({0, 0});
    auto& templates = engine::TemplateLibrary::Ins();
    if (std::unique_ptr<engine::Node> screen = templates.Instantiate(LoadingTemplate))
        loadingUI_.Attach(canvas.AddChild(std::move(screen)));
    else
        PopupManager::Error(std::string("Cannot build the loading screen from ") + LoadingTemplate);

    // The game screen waits hidden above the title. Without its template it is an empty node
    // whose parts are reported and stood in for, so the game still runs headless.
    EnsureChatViewComponents();
    std::unique_ptr<engine::Node> game = templates.Instantiate(GameUIComponent::kTemplatePath);
    if (!game) {
        PopupManager::Error(std::string("Cannot build the game screen from ") +
                            std::string(GameUIComponent::kTemplatePath));
        game = std::make_unique<engine::Node>(kGameScreenName);
    }
    engine::Node& gameScreen = canvas.AddChild(std::move(game));
    gameScreen.SetActive(false);
    GameUIComponent::Ins().Attach(gameScreen);
}

void RootUIComponent::ChangeSubCanvas(eSubCanvas canvas) {
    if (engine::Node* loading = loadingUI_.Screen()) loading->SetActive(canvas == eSubCanvas::LoadingUI);
    if (engine::Node* game = GameUIComponent::Ins().Screen()) game->SetActive(canvas == eSubCanvas::GameUI);
}

// --- Scene -------------------------------------------------------------------------------------

void Scene::BeginMoveTitleSceneToGameScene() {
    TransitionComponent::Get().FadeOut(0, kFadeSeconds, [] {
        if (AppMain* app = AppMain::Ins()) app->NextChapterStart();
    });
}

void Scene::InitChatUI() {
    ++gameScreenOpenCount_;
    if (AppMain* app = AppMain::Ins()) app->RootUI().ChangeSubCanvas(eSubCanvas::GameUI);
    GameUIComponent::Ins().InitChatUI();
}

void Scene::EndMoveTitleSceneToGameScene() {
    TransitionComponent::Get().FadeIn(0, kFadeSeconds, [this] {
        gameScreenShown_ = true;
        if (!DataManager::GetNoticeForceCloseCheckDAY()) ShowCrossPromotionNotice();
    });
}

void Scene::MoveToTitleScene() {
    TransitionComponent::Get().FadeOut(0, kFadeSeconds, [this] {
        AppMain* app = AppMain::Ins();
        if (!app) return;
        // The chat stops where it is; entering the game again restarts it at the saved node.
        engine::Scheduler::Ins().StopAll(AppMain::ChatRunnerOwner());
        gameScreenShown_ = false;
        app->FontManager().ChangeAllFonts();
        app->RootUI().ChangeSubCanvas(eSubCanvas::LoadingUI);
        app->RootUI().LoadingUI().Ready();
        TransitionComponent::Get().FadeIn(0, kFadeSeconds, [] {
            if (AppMain* again = AppMain::Ins()) again->SetCompleteAndReStart();
        });
    });
}

void Scene::MoveToDeathScene(int value) {
    TransitionComponent::Get().FadeOut(0, kFadeSeconds, [value] {
        DeathUIComponent* death = GameUIComponent::Ins().deathUIComponent;
        if (!death) return;
        death->InitUI(value);
        TransitionComponent::Get().FadeIn(0, kFadeSeconds, [death] { death->LazyInitUI(); });
    });
}

void Scene::MoveDeathToGameScene() {
    TransitionComponent::Get().FadeOut(0, kFadeSeconds, [this] { InitChatUI(); });
}

}  // namespace velmora
