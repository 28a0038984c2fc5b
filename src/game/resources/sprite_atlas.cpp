/*
 * Loads a fixed list of atlases through deferred scheduler calls and searches them for sprites.
 * Load queues the callback and schedules one call per atlas; each ends in OnAtlasLoaded, which
 * counts down loadCount_, and the one that reaches zero marks the set loaded and runs the queued
 * callbacks.
 */
#include "game/resources/sprite_atlas.h"

#include "engine/loop/scheduler.h"
#include "engine/resources/resource_store.h"
#include "game/story/data_error.h"

namespace velmora {

SpriteAtlas::SpriteAtlas()
    : loader_([](const std::string& path) {
          return engine::Atlas::Load(engine::ResourceStore::Ins(), path);
      }) {}

SpriteAtlas::~SpriteAtlas() {
    // The deferred calls capture this, so those still pending must not outlive the object.
    if (loadCount_ > 0) engine::Scheduler::Ins().CancelCalls(this);
}

void SpriteAtlas::Load(std::function<void()> onCompleteLoad) {
    if (isLoaded_) {
        if (onCompleteLoad) onCompleteLoad();
        return;
    }
    if (onCompleteLoad) onCompleteLoad_.push_back(std::move(onCompleteLoad));
    if (loadCount_ > 0) return;  // the loads already under way will run it
    // Set to the full number before anything is scheduled, so the count reaches zero only after
    // the last load.
    loadCount_ = static_cast<int>(AtlasNameList.size());
    for (const std::string_view name : AtlasNameList) {
        const std::string path = std::string(kAtlasFolder) + std::string(name);
        engine::Scheduler::Ins().CallNextFrame([this, path] { OnAtlasLoaded(path, loader_(path)); },
                                               this);
    }
}

void SpriteAtlas::OnAtlasLoaded(const std::string& path,
                                std::shared_ptr<const engine::Atlas> loaded) {
    --loadCount_;
    if (loaded) {
        const std::string name = loaded->Name();
        atlas_.Insert(name, std::move(loaded));  // a name filed already keeps its atlas
    } else {
        // A failed atlas still counts as finished: the others stay usable and the callbacks still
        // run.
        ReportDataError("SpriteAtlas: " + path + " could not be loaded");
    }
    if (loadCount_ > 0) return;
    isLoaded_ = true;
    // Moved to a local first, so a callback that calls Load again does not disturb the list being
    // run.
    auto actions = std::move(onCompleteLoad_);
    onCompleteLoad_.clear();
    for (auto& action : actions) action();
}

std::string SpriteAtlas::GetSpriteName(std::string_view rawName) {
    const size_t slash = rawName.rfind('/');
    return std::string(slash == std::string_view::npos ? rawName : rawName.substr(slash + 1));
}

engine::SpriteRef SpriteAtlas::GetSprite(std::string_view name) const {
    for (const auto& [atlasName, sheet] : atlas_) {
        if (engine::SpriteRef sprite = sheet->Find(name)) return sprite;
    }
    return {};
}

}  // namespace velmora
