#include "game/app/scene.h"

#include <array>
#include <string>

#include "engine/core/context.h"
#include "engine/loop/scheduler.h"
#include "engine/ui/template_library.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_root.h"
#include "game/app/app_main.h"
#include "game/app/define.h"
#include "game/tables/data_base_manager.h"
#include "game/ui/popup_manager.h"

namespace velmora {

LoadingUIComponent::~LoadingUIComponent() {
    if (engine::Context::HasCurrent()) engine::Scheduler::Ins().StopAll(this);
}

void LoadingUIComponent::Attach(engine::Node& screen) {
    loadingText_ = &engine::Bind<engine::Text>(screen, "Loading");
    descriptionText_ = &engine::Bind<engine::Text>(screen, "Subtitle");
    continueText_ = &engine::Bind<engine::Text>(screen, "Continue");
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
    continueText_->GetNode().SetActive(true);
}

void RootUIComponent::Init() {
    initialized_ = true;
    engine::Node& canvas = engine::UiRoot::Ins().Root().CreateChild(AppMain::TagMainCanvas);
    canvas.SetTag(AppMain::TagMainCanvas);
    canvas.SetAnchors({0, 0}, {1, 1});
    canvas.SetSizeDelta({0, 0});
    std::unique_ptr<engine::Node> screen = engine::TemplateLibrary::Ins().Instantiate(LoadingTemplate);
    if (!screen) {
        PopupManager::Error(std::string("Cannot build the loading screen from ") + LoadingTemplate);
        return;
    }
    loadingUI_.Attach(canvas.AddChild(std::move(screen)));
}

void Scene::InitChatUI() { ++gameScreenOpenCount_; }

}  // namespace velmora
