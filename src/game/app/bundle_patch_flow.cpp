/*
 * Drives the asset bundle download that comes before the title. Start connects ResourceManager to
 * the patcher's bundles, starts the patcher and hooks Step into the loop. Step then polls the
 * patcher's state each frame: it asks for consent, shows progress, reports a timeout or finishes.
 * The dialogs answer the patcher directly, and their effect is seen here as a later change of
 * state. Finish unhooks, loads the resources and calls onReady_ to continue the boot.
 */
#include "game/app/bundle_patch_flow.h"

#include <algorithm>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/resources/atlas.h"
#include "engine/ui/image_view.h"
#include "game/app/scene.h"
#include "game/assetbundles/ab_utility.h"
#include "game/assetbundles/asset_bundle_manager.h"
#include "game/config/define.h"
#include "game/locale/qelm_util.h"
#include "game/resources/resource_manager.h"
#include "game/tables/data_base_manager.h"
#include "game/ui/popup_manager.h"

namespace velmora {
namespace {

using State = NAssetBundleManager::E_State;

// A Language row in the player's language.

constexpr float kBarWidth = 720.0f, kBarHeight = 24.0f, kBarY = 360.0f;  // canvas units

// The patcher's bundles as ResourceManager reads them.
std::optional<ResourceManager::SpriteBundle> LoadedSprites(std::string_view name,
                                                           std::string& error) {
    auto loaded = NAssetBundleManager::Ins().GetLoadedAssetBundle(name, error);
    if (!loaded || !loaded->m_AssetBundle) {
        // A reason already given by the patcher is kept; the general text only fills an empty one.
        if (error.empty()) error = std::string(name) + " is not loaded";
        return std::nullopt;
    }
    ResourceManager::SpriteBundle sprites;
    sprites.assetNames = loaded->m_AssetBundle->AssetNames();
    // The lambda outlives this call, so it captures its own copy of the bundle handle instead of
    // referring to the local loaded.
    sprites.loadSprite = [bundle = loaded->m_AssetBundle](std::string_view sprite) {
        const std::optional<std::string> asset = bundle->FindByPlainName(sprite);
        // A name the bundle doesn't have, or an image that fails to load, gives an empty SpriteRef
        // instead of an error.
        engine::ImageRef image = asset ? bundle->LoadImage(*asset) : nullptr;
        return image ? engine::Atlas::WholeImage(std::move(image), std::string(sprite))
                     : engine::SpriteRef{};
    };
    return sprites;
}

}  // namespace

BundlePatchFlow::~BundlePatchFlow() {
    if (hook_ == 0) return;
    // Find is used rather than Ins because the context may no longer have a loop at teardown;
    // there is then no hook left to remove.
    if (engine::Loop* loop = engine::Context::Current().Find<engine::Loop>())
        loop->RemoveHook(hook_);
}

bool BundlePatchFlow::Enabled() { return !ABUtility::CDNBaseURL().empty(); }

void BundlePatchFlow::Start(LoadingUIComponent& loading, std::function<void()> onReady) {
    // Only the address is kept, so the loading component must outlive the patching.
    loading_ = &loading;
    onReady_ = std::move(onReady);
    ResourceManager& resources = ResourceManager::Ins();
    resources.SetBundleSource(&LoadedSprites);
    resources.SetErrorDisplay([](std::string_view text) {
        PopupManager::Ins().Confirm_Close(ResourceManager::kErrorTitle, text);
    });
    NAssetBundleManager& patcher = NAssetBundleManager::Ins();
    patcher.Initialize();
    patcher.CheckNLoad();
    // Step takes the NONE state as finished, so the patcher is started before Step can first look
    // at it.
    hook_ = engine::Loop::Ins().AddFrameHook([this] { Step(); }, this);
}

void BundlePatchFlow::Step() {
    NAssetBundleManager& patcher = NAssetBundleManager::Ins();
    switch (patcher.State()) {
        case State::VERSION_INFO_DOWNLOADING:
            // This state can last many frames. A non-zero consentId_ shows that the dialog has
            // been opened, and the size in its text is known only once the version info is ready.
            if (consentId_ == 0 && patcher.VersionInfoReady()) {
                const std::string text = QelmUtil::FormatPattern(
                    LangText(kConsentText), {std::to_string(patcher.GetTotalDownLoadSize())});
                consentId_ = PopupManager::Ins().Confirm_Ok_Cancel(
                    LangText(kConsentTitle), text,
                    [](int id) { NAssetBundleManager::Ins().PatchInfoButtonYes(id); },
                    [](int id) { NAssetBundleManager::Ins().PatchInfoButtonNo(id); },
                    LangText(Define::BTN_TXT_YES), LangText(Define::BTN_TXT_NO));
            }
            break;
        case State::BUNDLE_DOWNLOADING:
            ShowProgress();
            break;
        case State::RES_LOAD:
        case State::NONE:
            Finish();
            break;
        case State::NET_TIMEOUT:
            // The flag keeps the timeout from opening another dialog on every frame that the state
            // lasts.
            if (!errorShown_) {
                errorShown_ = true;
                PopupManager::Ins().Confirm_Close(
                    LangText(kErrorTitle), LangText(kErrorText),
                    [](int id) { NAssetBundleManager::Ins().PatchErrorButtonOK(id); });
            }
            break;
        default:
            break;
    }
}

void BundlePatchFlow::ShowProgress() {
    NAssetBundleManager& patcher = NAssetBundleManager::Ins();
    loading_->ShowProgressText(QelmUtil::FormatPattern(
        LangText(kProgressText),
        {patcher.GetLoadNowAsset(), std::to_string(patcher.GetDownLoadedSize()),
         std::to_string(patcher.GetTotalDownLoadSize())}));
    engine::Node* screen = loading_->Screen();
    // Without a screen the text is still updated, but there is nothing to attach a bar to; a later
    // frame can build it.
    if (!screen) return;
    if (!bar_) {
        engine::Node& bar = screen->CreateChild("PatchProgress");
        engine::RectTransform frame;
        frame.anchorMin = frame.anchorMax = {0.5f, 0.0f};
        frame.anchoredPosition = {0.0f, kBarY};
        frame.sizeDelta = {kBarWidth, kBarHeight};
        bar.SetTransform(frame);
        bar.AddComponent<engine::ImageView>().color = engine::Color::White().WithAlpha(0.25f);
        engine::Node& fill = bar.CreateChild("Fill");
        engine::RectTransform part;
        part.anchorMin = {0.0f, 0.0f};
        part.anchorMax = {0.0f, 1.0f};
        part.pivot = {0.0f, 0.5f};
        // With no size of its own along x, the fill is as wide as the span between its anchors,
        // which starts at zero.
        part.sizeDelta = {0.0f, 0.0f};
        fill.SetTransform(part);
        fill.AddComponent<engine::ImageView>().color = engine::Color::White();
        bar_ = bar.Ref();
        fill_ = fill.Ref();
    }
    if (engine::Node* fill = fill_.Get()) {
        engine::RectTransform part = fill->Transform();
        // The fraction becomes the right anchor: 0.25 makes the fill 180 of the bar's 720 units
        // wide. Clamping keeps it within the bar, so 1.2 fills it exactly.
        part.anchorMax.x = std::clamp(patcher.GetPercent(), 0.0f, 1.0f);
        fill->SetTransform(part);
    }
}

void BundlePatchFlow::Finish() {
    // Removed first, because the patcher may stay in a finished state and Step would then finish
    // again every frame. Zero tells the destructor that no hook is left.
    engine::Loop::Ins().RemoveHook(hook_);
    hook_ = 0;
    if (engine::Node* bar = bar_.Get()) bar->Destroy();
    ResourceManager& resources = ResourceManager::Ins();
    // Loads through the bundle source set in Start, and must come before the sprite count is
    // reported and before onReady_ opens the title.
    resources.ResourceLoad();
    engine::DiagnosticsLog::Ins().Report(
        "asset bundles: " + std::to_string(NAssetBundleManager::Ins().LoadedBundleCount()) +
        " loaded, " + std::to_string(resources.SpriteCount()) + " sprites from " +
        std::string(ResourceManager::kSpriteBundle));
    if (onReady_) onReady_();
}

}  // namespace velmora
