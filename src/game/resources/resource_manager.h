// The facade for assets taken from downloaded asset bundles. Only its sprite lookup does
// anything: ResourceLoad files every sprite of the UI sprite bundle by its lower-cased file
// name, GetSprite finds one by a trimmed, lower-cased name. The bundle comes from the asset-
// bundle patcher through a BundleSource it installs. Problems are reported as "Resource Manager
// Error". A context service (`ResourceManager::Ins()`); no screen relies on it. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/resources/atlas.h"

namespace velmora {

class ResourceManager {
  public:
    static constexpr std::string_view kSpriteBundle = "uisprite-bundle";  // the UI sprite bundle
    static constexpr std::string_view kErrorTitle = "Resource Manager Error";

    // A loaded bundle as the patcher hands it out: its asset names ("assets/ui/Close.png") and
    // a way to read the sprite of one of them by its plain name.
    struct SpriteBundle {
        std::vector<std::string> assetNames;
        std::function<engine::SpriteRef(std::string_view name)> loadSprite;
    };
    // Answers the loaded bundle called `bundle`, or nullopt with `error` saying why.
    using BundleSource =
        std::function<std::optional<SpriteBundle>(std::string_view bundle, std::string& error)>;

    static ResourceManager& Ins();  // the facade of the current context

    void SetBundleSource(BundleSource source) { bundleSource_ = std::move(source); }
    // Where a problem is shown to the player (the caller's confirmation popup titled
    // kErrorTitle); without one it only goes to the error sink.
    void SetErrorDisplay(std::function<void(std::string_view text)> display) {
        errorDisplay_ = std::move(display);
    }

    // Fills the sprite map from the UI sprite bundle; a name filed already keeps its sprite.
    void ResourceLoad();
    // No sprite for "" and "0"; otherwise the sprite filed under the trimmed, lower-cased name,
    // reported when there is none.
    engine::SpriteRef GetSprite(std::string_view name) const;
    // A sprite covering the whole of `texture`, pivot at its centre.
    static engine::SpriteRef ConvertTextureToSprite(engine::ImageRef texture);

    bool IsBusy() const { return isBusy_; }
    bool IsAssetBundle() const { return isAssetBundle_; }  // sprites came from a bundle
    size_t SpriteCount() const { return spriteDic_.size(); }

  private:
    void ReportError(std::string_view text) const;

    bool isBusy_ = false;
    bool isAssetBundle_ = false;
    std::unordered_map<std::string, engine::SpriteRef> spriteDic_;  // lower-cased name -> sprite
    BundleSource bundleSource_;
    std::function<void(std::string_view text)> errorDisplay_;
};

}  // namespace velmora
