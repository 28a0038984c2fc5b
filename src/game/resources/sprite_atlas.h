// The sprite-atlas manager: loads the eight content atlases ("Atlas/" + name) once, before the
// first chapter starts, and finds a sprite by name in the first atlas (in the order their loads
// finished) that holds it. Each load runs as a deferred call of the engine scheduler, so the
// completions arrive on the main thread one at a time, in the order of AtlasNameList.
// Owned by the sprite and font service (`AppMain::SpriteAtlas()`), which adds the interface
// atlas as a fallback.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/atlas.h"
#include "game/tables/insertion_ordered_map.h"

namespace velmora {

class SpriteAtlas {
  public:
    static constexpr std::array<std::string_view, 8> AtlasNameList{
        "Achievement", "Artifacts",  "ImagesAlpha", "ImagesNotAlpha",
        "Thumbnail",   "ChatViewBg", "Timeline",    "Icon"};
    static constexpr std::string_view kAtlasFolder = "Atlas/";

    // Reads one atlas by resource path; nullptr when it cannot be read (the loader reports why).
    using Loader = std::function<std::shared_ptr<const engine::Atlas>(const std::string& path)>;

    SpriteAtlas();  // reads atlases through engine::ResourceStore
    ~SpriteAtlas();
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    // Runs `onCompleteLoad` at once when the atlases are in; otherwise starts the eight loads
    // and runs it when the last one has finished. A call while loads are under way waits for
    // the same loads instead of starting new ones.
    void Load(std::function<void()> onCompleteLoad);

    // The last piece of `rawName` split at "/": "Images/foo" gives "foo".
    static std::string GetSpriteName(std::string_view rawName);
    // The sprite called `name` in the first loaded atlas that has it, or no sprite.
    engine::SpriteRef GetSprite(std::string_view name) const;

    bool IsLoaded() const { return isLoaded_; }
    int LoadCount() const { return loadCount_; }  // loads still outstanding
    // The loaded atlases by their own names, in the order their loads finished.
    const InsertionOrderedMap<std::string, std::shared_ptr<const engine::Atlas>>& Atlases() const {
        return atlas_;
    }

    void SetLoader(Loader loader) { loader_ = std::move(loader); }  // tests and tools

  private:
    void OnAtlasLoaded(const std::string& path, std::shared_ptr<const engine::Atlas> loaded);

    InsertionOrderedMap<std::string, std::shared_ptr<const engine::Atlas>> atlas_;
    int loadCount_ = 0;                                  // loads still outstanding
    std::vector<std::function<void()>> onCompleteLoad_;  // run once all loads have finished
    bool isLoaded_ = false;
    Loader loader_;
};

}  // namespace velmora
