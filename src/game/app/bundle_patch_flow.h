// The title screen's bundle step: with a patch server set (the CDN base URL), the loading
// screen runs the asset-bundle patcher before it turns interactive. It asks for consent with
// the download size in megabytes (yes downloads, no quits), shows a progress bar with the
// bundle loaded last and the megabytes done, and on a timeout an error popup whose button
// quits. Once the bundles are in, ResourceManager fills its sprites from them and the title
// continues. Without a patch server nothing of this runs. Owned by AppMain; main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/loop/loop.h"
#include "engine/ui/node.h"

namespace velmora {

class LoadingUIComponent;

class BundlePatchFlow {
  public:
    // Language rows of the popups and the progress line.
    static constexpr int kConsentTitle = 206;
    static constexpr int kConsentText = 207;  // {0}: megabytes to download
    static constexpr int kErrorTitle = 208;
    static constexpr int kErrorText = 209;
    // {0}: the bundle loaded last, {1} and {2}: megabytes done and in all.
    static constexpr int kProgressText = 210;

    ~BundlePatchFlow();

    // Whether a patch server is set.
    static bool Enabled();
    // Starts the patcher; `onReady` runs once every bundle has been loaded (or has failed)
    // and the sprite map is filled.
    void Start(LoadingUIComponent& loading, std::function<void()> onReady);
    bool Running() const { return hook_ != 0; }
    int ConsentPopup() const { return consentId_; }

  private:
    void Step();
    void ShowProgress();
    void Finish();

    LoadingUIComponent* loading_ = nullptr;
    std::function<void()> onReady_;
    engine::Loop::HookId hook_ = 0;
    int consentId_ = 0;  // 0: not asked yet
    bool errorShown_ = false;
    engine::NodeRef bar_;   // the progress bar's frame
    engine::NodeRef fill_;  // its filled part
};

}  // namespace velmora
