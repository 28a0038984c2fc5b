/*
 * Keeps a map of sprites read from one asset bundle and answers lookups by name. ResourceLoad asks
 * the installed bundle source for the bundle, so the source must be set first, and files its
 * sprites. Filing and lookup both go through Key, which is what makes them agree on a name.
 */
#include "game/resources/resource_manager.h"

#include <cctype>

#include "engine/core/context.h"
#include "game/story/data_error.h"

namespace velmora {
namespace {

std::string Key(std::string_view name) {
    // The cast matters: isspace and tolower are undefined for negative char values, which
    // non-ASCII bytes can be.
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!name.empty() && blank(name.front())) name.remove_prefix(1);
    while (!name.empty() && blank(name.back())) name.remove_suffix(1);
    std::string key(name);
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// "assets/ui/Close.png" -> "Close"
std::string_view PlainName(std::string_view asset) {
    if (const size_t slash = asset.rfind('/'); slash != std::string_view::npos)
        asset.remove_prefix(slash + 1);
    // Only the last dot counts, so "a.b.png" gives "a.b"; a leading dot is kept as part of the
    // name.
    if (const size_t dot = asset.rfind('.'); dot != std::string_view::npos && dot > 0)
        asset = asset.substr(0, dot);
    return asset;
}

}  // namespace

void ResourceManager::ReportError(std::string_view text) const {
    ReportDataError(std::string(kErrorTitle) + ": " + std::string(text));
    if (errorDisplay_) errorDisplay_(text);
}

ResourceManager& ResourceManager::Ins() {
    return engine::Context::Current().Service<ResourceManager>();
}

void ResourceManager::ResourceLoad() {
    isBusy_ = true;
    std::string error;
    std::optional<SpriteBundle> bundle;
    if (bundleSource_)
        bundle = bundleSource_(kSpriteBundle, error);
    else
        error = std::string(kSpriteBundle) + " is not loaded";
    if (!bundle) {
        ReportError(error);
    } else {
        isAssetBundle_ = true;
        for (const std::string& asset : bundle->assetNames) {
            const std::string_view name = PlainName(asset);
            std::string key = Key(name);
            // Checked before reading, so of "Close.png" and "close.png" only the first listed is
            // loaded, under "close".
            if (spriteDic_.contains(key) || !bundle->loadSprite) continue;
            if (engine::SpriteRef sprite = bundle->loadSprite(name))
                spriteDic_.emplace(std::move(key), std::move(sprite));
        }
    }
    isBusy_ = false;
}

engine::SpriteRef ResourceManager::GetSprite(std::string_view name) const {
    // Tested on the raw name: " 0 " passes here and is looked up as "0".
    if (name.empty() || name == "0") return {};
    const std::string key = Key(name);
    if (const auto it = spriteDic_.find(key); it != spriteDic_.end()) return it->second;
    ReportError(key);
    return {};
}

engine::SpriteRef ResourceManager::ConvertTextureToSprite(engine::ImageRef texture) {
    return engine::Atlas::WholeImage(std::move(texture));
}

}  // namespace velmora
