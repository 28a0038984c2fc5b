// What screens, cells, toasts and animations draw with: sprites by name (the chapter atlases,
// then the interface atlas) and the interface fonts. AppMain owns one and wires it (atlas
// loads, the interface atlas, re-fonting); while it lives it is the service of its context,
// so components built from templates ask `SpriteAndFontService::Find()` or `FindSprite`
// directly instead of going through the application. Main thread only.
#pragma once

#include <memory>
#include <string_view>
#include <utility>

#include "engine/resources/atlas.h"
#include "game/resources/font_manager.h"
#include "game/resources/sprite_atlas.h"

namespace velmora {

class SpriteAndFontService {
  public:
    SpriteAndFontService();  // becomes the service of the current context
    ~SpriteAndFontService();
    SpriteAndFontService(const SpriteAndFontService&) = delete;
    SpriteAndFontService& operator=(const SpriteAndFontService&) = delete;

    // The service of the current context, or nullptr when none exists (a screen tested alone).
    static SpriteAndFontService* Find();

    // The sprite of `rawName` (folders ignored): from the chapter atlases, else from the
    // interface atlas, else no sprite.
    engine::SpriteRef GetSprite(std::string_view rawName) const;

    velmora::SpriteAtlas& SpriteAtlas() { return spriteAtlas_; }
    velmora::FontManager& Fonts() { return fontManager_; }
    // The interface atlas; null until one is set (the data folder may have none).
    const std::shared_ptr<const engine::Atlas>& UiAtlas() const { return uiAtlas_; }
    void SetUiAtlas(std::shared_ptr<const engine::Atlas> atlas) { uiAtlas_ = std::move(atlas); }

  private:
    velmora::SpriteAtlas spriteAtlas_;
    std::shared_ptr<const engine::Atlas> uiAtlas_;
    velmora::FontManager fontManager_;
};

// The sprite of `rawName` from the context's service; no sprite when there is no service.
engine::SpriteRef FindSprite(std::string_view rawName);

}  // namespace velmora
