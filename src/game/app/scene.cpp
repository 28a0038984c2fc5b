/*
 * Runs the title screen, the canvas that holds it and the game screen, and the faded moves between
 * title, chat and death screen. RootUIComponent::Init builds both screens; the title then ignores
 * taps until OnInitializeComplete. An accepted tap leads to a fade-out, after which AppMain starts
 * the chapter and the game screen is opened through Scene. The moves change screens in the
 * callback of their fade-out, while the picture is covered. The title's logic also works without
 * its template: its part pointers are then null and the display steps are skipped.
 */
#include "game/app/scene.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_manager.h"
#include "engine/core/context.h"
#include "engine/loop/scheduler.h"
#include "engine/ui/image_view.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/template_library.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_root.h"
#include "game/app/app_main.h"
#include "game/app/core.h"
#include "game/chat/chat_ui_component.h"
#include "game/chat/chat_view_templates.h"
#include "game/config/define.h"
#include "game/media/sound_manager.h"
#include "game/media/transition_component.h"
#include "game/screens/game_ui_component.h"
#include "game/services/store_ui_component.h"
#include "game/storage/data_manager.h"
#include "game/tables/data_base_manager.h"
#include "game/ui/popup_manager.h"
#include "game/ui/popup_message.h"
#include "game/ui/safe_area_component.h"

namespace velmora {

namespace {

// Takes every tap on its node (and on the children that let hits through).
class TapArea final : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "TapArea";
    std::string_view TypeName() const override { return kTypeName; }
    // onTap must hold a function, because calling an empty std::function throws.
    explicit TapArea(std::function<void()> onTap) : onTap_(std::move(onTap)) {}
    uint32_t PointerHandlers() const override { return engine::kHandlesClick; }
    void OnPointerClick(const engine::PointerEvent&) override { onTap_(); }

  private:
    std::function<void()> onTap_;
};

constexpr const char* kGameScreenName = "GameUI";

// The cross-promotion notice over the game screen, which pauses the chat under it.
void ShowCrossPromotionNotice() {
    if (ChatUIComponent* chat = GameUIComponent::Ins().ChatUI()) chat->OnComponentDisappears();
    PopupManager::Ins().GameAdLickNotice({}, false);
}

}  // namespace

// --- TitleImage --------------------------------------------------------------------------------

std::string TitleImage::SpriteName(Languages language) {
    if (language != Languages::KOR) return std::string(kSpriteName);
    return std::string(kSpriteName) + "_" + std::string(LanguageCode(language));
}

engine::Vec2 TitleImage::CoverSize(engine::Vec2 sprite, engine::Vec2 screen) {
    // Written as a negated comparison so that NaN is caught along with zero and negative sizes; it
    // also keeps the divisions below from dividing by zero.
    if (!(sprite.x > 0.0f) || !(sprite.y > 0.0f)) return screen;  // no proportions to keep
    // A 1000x2000 sprite on a 540x960 screen is 480x960 at full height, which is too narrow, so
    // the width decides and the result is 540x1080, with 120 units beyond the screen's height.
    engine::Vec2 size{screen.y * sprite.x / sprite.y, screen.y};
    if (size.x < screen.x) size = {screen.x, screen.x * sprite.y / sprite.x};
    return size;
}

// Runs again from LoadingUIComponent::Ready, so the node is switched both ways: a picture hidden
// for want of a sprite comes back once there is one.
void TitleImage::Init() {
    const AppMain* app = AppMain::Ins();
    image_->sprite =
        app ? app->GetSprite(SpriteName(DataManager::LanguageSetting())) : engine::SpriteRef{};
    // Without its sprite an image would fill its rectangle with plain colour: keep it hidden.
    GetNode().SetActive(static_cast<bool>(image_->sprite));
    // Comes after the sprite is chosen, since the fit is computed from its pixel size.
    FitToScreen();
}

void TitleImage::FitToScreen() {
    engine::Node& node = GetNode();
    const engine::Node* screen = node.Parent();
    if (!image_->sprite || !screen) return;
    const engine::Vec2 screenSize = screen->Size();
    const engine::Vec2 spriteSize{static_cast<float>(image_->sprite.Width()),
                                  static_cast<float>(image_->sprite.Height())};
    // With both anchors on one point the size delta is the picture's full size, so the result of
    // CoverSize can be set directly.
    node.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    node.SetPivot({0.5f, 0.5f});
    node.SetAnchoredPosition({0.0f, 0.0f});
    node.SetSizeDelta(CoverSize(spriteSize, screenSize));
    // Recorded only after a real fit; the early return above leaves the old value in place.
    fittedTo_ = screenSize;
}

void TitleImage::Update(double) {
    const engine::Node* screen = GetNode().Parent();
    // The initial value of -1 by -1 matches no real screen, so a picture that had no parent during
    // Init is fitted here later.
    if (screen && !(screen->Size() == fittedTo_)) FitToScreen();
}

// --- SandGlass ---------------------------------------------------------------------------------

SandGlass::~SandGlass() {
    // Both tweens carry this object as owner, and the pulse works on its image, so they must not
    // outlive it. Find is used so that teardown copes with a missing tween manager.
    if (engine::TweenManager* tweens = engine::TweenManager::Find()) tweens->KillAll(this);
}

void SandGlass::Begin() {
    Stop();
    // The tween's functions hold a node reference instead of this object; once the node is gone
    // they read 0 and write nothing.
    const engine::NodeRef node = GetNode().Ref();
    // Stop has set the rotation to 0, so each round runs from 0 to 360 degrees. Both ends look the
    // same, which hides the jump back at the restart.
    turn_ = engine::TweenManager::Ins()
                .To<float>([node] { return node.Get() ? node.Get()->Rotation() : 0.0f; },
                           [node](float degrees) {
                               if (engine::Node* n = node.Get()) n->SetRotation(degrees);
                           },
                           360.0f, kTurnSeconds)
                .SetRelative()
                .SetEase(engine::Ease::InOutCubic)
                .SetLoops(-1, engine::LoopType::Restart)
                .SetOwner(this);
}

void SandGlass::End() {
    turn_.Kill(true);  // the turn runs to its end position
    Stop();
    // Stop has just restored opaque white, so the pulse runs from alpha 1 to 0.5 and back, two
    // seconds for the pair.
    pulse_ =
        engine::TweenColor(*image_, engine::Color::White().WithAlpha(kPulseAlpha), kPulseSeconds)
            .SetEase(engine::Ease::InCubic)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetOwner(this);
}

// The tweens are killed before the values are reset, or a live one would overwrite them at its
// next step. Begin calls this before either tween has been started, so Kill has to accept an empty
// handle.
void SandGlass::Stop() {
    turn_.Kill();
    pulse_.Kill();
    GetNode().SetRotation(0.0f);
    image_->color = engine::Color::White();
}

// --- LoadingUIComponent ------------------------------------------------------------------------

LoadingUIComponent::~LoadingUIComponent() {
    // The text cycle runs with this object as owner and writes through its members, so it has to
    // end here. The scheduler is asked only while there is a context.
    if (engine::Context::HasCurrent()) engine::Scheduler::Ins().StopAll(this);
}

void LoadingUIComponent::PlayTitleMusic() {
    titleMusicOn_ = true;
    SoundManager::Music_Play(kTitleMusic);
}

void LoadingUIComponent::StopTitleMusic() {
    // OnTap fades the music but leaves this flag set, so the first call after a tap still cuts the
    // track; further calls return here until PlayTitleMusic runs again.
    if (!titleMusicOn_) return;
    titleMusicOn_ = false;
    // Usually long faded by the tap; a chapter's own music may already be starting, so only
    // the title track's voices are cut.
    if (engine::AudioManager* audio = engine::AudioManager::Find()) audio->Stop(kTitleMusic);
}

// The part pointers are raw pointers into the screen's nodes and hold only as long as those nodes
// live.
void LoadingUIComponent::Attach(engine::Node& screen) {
    screen_ = screen.Ref();
    auto& picture = engine::Bind<engine::ImageView>(screen, "TitleImage");
    picture.raycastTarget = false;  // taps belong to the whole screen
    titleImage_ = &picture.GetNode().AddComponent<TitleImage>(picture);
    titleImage_->Init();

    auto& icon = engine::Bind<engine::ImageView>(screen, "SandGlass");
    icon.raycastTarget = false;
    if (const AppMain* app = AppMain::Ins()) icon.sprite = app->GetSprite(kBusyIconSprite);
    if (!icon.sprite) icon.GetNode().SetActive(false);  // no plain square in its place
    busyIcon_ = &icon.GetNode().AddComponent<SandGlass>(icon);
    busyIcon_->Begin();

    loadingText_ = &engine::Bind<engine::Text>(screen, "Loading");
    descriptionText_ = &engine::Bind<engine::Text>(screen, "Subtitle");
    continueText_ = &engine::Bind<engine::Text>(screen, "Continue");
    // The handler captures this object, which therefore has to outlive the screen's taps.
    screen.AddComponent<TapArea>([this] { OnTap(); });
    // Started last, because the cycle writes through loadingText_. The owner given here is what
    // the StopAll(this) calls match.
    engine::Scheduler::Ins().Start(CycleLoadingText(), this);
}

engine::Task LoadingUIComponent::CycleLoadingText() {
    // "Loading" once, then one, two, three dots and round again from one.
    static constexpr std::array<const char*, 4> kDots = {"", ".", "..", "..."};
    // step runs 0, 1, 2, 3 and then 3 % 3 + 1 = 1, so the form without dots never returns. The
    // loop has no exit of its own; StopAll ends it.
    for (size_t step = 0;; step = step % 3 + 1) {
        loadingText_->text = std::string("Loading") + kDots[step];
        co_await engine::WaitSeconds(LoadingTextUpdateDelay);
    }
}

void LoadingUIComponent::OnInitializeComplete() {
    // Set before the check for a screen, so that OnTap can leave the title even when the template
    // could not be built.
    interactable_ = true;
    // Attach sets all the part pointers together, so this test covers the busy icon and the other
    // texts too.
    if (!loadingText_) return;  // no screen to show it on (headless without templates)
    engine::Scheduler::Ins().StopAll(this);
    busyIcon_->End();
    loadingText_->GetNode().SetActive(false);
    descriptionText_->text = DataBaseManager::Ins().Lang(Define::TURN_ON_MUSIC).content;
    continueText_->text = DataBaseManager::Ins().Lang(Define::TAP_TO_CONTINUE).content;
    descriptionText_->GetNode().SetActive(true);
    continueText_->GetNode().SetActive(true);
}

void LoadingUIComponent::ShowProgressText(std::string_view text) {
    if (!loadingText_) return;
    // The cycle is stopped on the first call only; left running, it would overwrite the progress
    // within half a second.
    if (!showsProgress_) {
        showsProgress_ = true;
        engine::Scheduler::Ins().StopAll(this);  // the "Loading..." cycle
    }
    loadingText_->text = std::string(text);
}

void LoadingUIComponent::Ready() {
    if (!loadingText_) return;
    titleImage_->Init();  // the interface language may have changed
    descriptionText_->GetNode().SetActive(true);
    continueText_->GetNode().SetActive(true);
}

void LoadingUIComponent::OnTap() {
    if (!interactable_) return;
    // Cleared before anything else, so a second tap during the fade or under the popup cannot
    // start another move.
    interactable_ = false;
    SoundManager::Music_Stop(kMusicFadeOnTap);
    SoundManager::EFM_Play(Define::INTRO_CLICK_EFM);
    // Captures nothing and looks AppMain up when it runs, so the popup's button can call it long
    // after OnTap has returned.
    const auto leave = [] {
        if (AppMain* app = AppMain::Ins()) app->SceneManager().BeginMoveTitleSceneToGameScene();
    };
    if (!DataManager::SaveDataBrokenAlarm()) {
        leave();
        return;
    }
    // The repair of the save files failed: say so once, then start from the beginning.
    PopupMessage* message =
        PopupMessageUtility::Get().CreateMessage(PopupMessageUtility::MessageType::OneButton);
    // Closes the popup, clears the alarm so that the notice does not come again, and only then
    // leaves the title.
    const auto acknowledge = [message, leave] {
        if (message) message->Dispose();
        DataManager::SetSaveDataBrokenAlarm(false);
        leave();
    };
    // If the popup cannot be created, the player would be stuck on a title that no longer takes
    // taps, so the move goes on at once.
    if (!message) {
        acknowledge();
        return;
    }
    message->SetupElement(kBrokenSaveMessage,
                          DataBaseManager::Ins().Lang(kBrokenSaveButtonText).content, acknowledge);
}

// --- RootUIComponent ---------------------------------------------------------------------------

void RootUIComponent::Init() {
    initialized_ = true;
    loadingUI_.PlayTitleMusic();
    engine::Node& canvas = engine::UiRoot::Ins().Root().CreateChild(AppMain::TagMainCanvas);
    canvas_ = canvas.Ref();
    canvas.SetTag(AppMain::TagMainCanvas);
    // Anchors at opposite corners with a zero size delta make the canvas fill the interface root
    // and follow its size.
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
    // Follows GameUIComponent's own Attach, so the game screen is bound by the time the store gets
    // it. Core::System() creates the core services if nothing has yet.
    StoreUIComponent::Attach(GameUIComponent::Ins(), Core::System().RewardADCoolTime());
}

void RootUIComponent::ChangeSubCanvas(eSubCanvas canvas) {
    // Either screen may be missing, so each is tested by itself and the other is still switched.
    if (engine::Node* loading = loadingUI_.Screen())
        loading->SetActive(canvas == eSubCanvas::LoadingUI);
    if (engine::Node* game = GameUIComponent::Ins().Screen())
        game->SetActive(canvas == eSubCanvas::GameUI);
}

void RootUIComponent::UpdateSafeAreaController(float bottomPadding) {
    engine::Node* canvas = canvas_.Get();
    // Before Init, or once the canvas has been destroyed, there is nothing to lay out.
    if (!canvas) return;
    std::vector<SafeAreaComponent*> panels;
    canvas->GetComponentsInChildren(panels);
    for (SafeAreaComponent* panel : panels) panel->UpdateLayout(bottomPadding);
}

// --- Scene -------------------------------------------------------------------------------------

void Scene::BeginMoveTitleSceneToGameScene() {
    // The callback runs a fade later, so it asks for AppMain again instead of keeping a pointer.
    TransitionComponent::Get().FadeOut(0, kFadeSeconds, [] {
        if (AppMain* app = AppMain::Ins()) app->NextChapterStart();
    });
}

void Scene::InitChatUI() {
    // Counts every opening, including a return from the death screen, so the number is not one of
    // chapters or sessions.
    ++gameScreenOpenCount_;
    // The screen is switched on before the chat is initialised in it.
    if (AppMain* app = AppMain::Ins()) app->RootUI().ChangeSubCanvas(eSubCanvas::GameUI);
    GameUIComponent::Ins().InitChatUI();
}

void Scene::EndMoveTitleSceneToGameScene() {
    // This callback and those of the moves below that capture this need the Scene to live until
    // their fade has ended.
    TransitionComponent::Get().FadeIn(0, kFadeSeconds, [this] {
        gameScreenShown_ = true;
        if (!DataManager::GetNoticeForceCloseCheckDAY()) ShowCrossPromotionNotice();
    });
}

void Scene::MoveToTitleScene() {
    // The order matters: the chat stops before its screen is hidden, and the fonts and title are
    // made ready under the cover. The fade-in starts from inside this callback, so it cannot
    // overlap the fade-out, and the restart waits until the title is fully visible.
    TransitionComponent::Get().FadeOut(0, kFadeSeconds, [this] {
        AppMain* app = AppMain::Ins();
        if (!app) return;
        // The chat stops where it is; entering the game again restarts it at the saved node.
        GameUIComponent::Ins().StopChat();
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
        // Looked up when the fade-out has ended, not when the move was asked for.
        DeathUIComponent* death = GameUIComponent::Ins().deathUIComponent;
        if (!death) return;
        death->InitUI(value);
        // InitUI has filled the panel while it was covered; LazyInitUI waits for the end of the
        // fade-in, so the panel has to stay alive for that second.
        TransitionComponent::Get().FadeIn(0, kFadeSeconds, [death] { death->LazyInitUI(); });
    });
}

// InitChatUI does the whole return: it switches the sub-canvas and restarts the chat at the
// current node.
void Scene::MoveDeathToGameScene() {
    TransitionComponent::Get().FadeOut(0, kFadeSeconds, [this] { InitChatUI(); });
}

}  // namespace velmora
