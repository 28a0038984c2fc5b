/*
 * Registers one sprite and font service per engine context and resolves sprite names through it.
 * The constructor puts the object in the context's slot, and Find and FindSprite read it back from
 * there.
 */
#include "game/resources/sprite_and_font_service.h"

#include <string>

#include "engine/core/context.h"

namespace velmora {

namespace {
// The service of the current context; its owner (AppMain, or a test) lives outside the context.
struct ServiceSlot {
    SpriteAndFontService* instance = nullptr;
};
ServiceSlot& Slot() { return engine::Context::Current().Service<ServiceSlot>(); }
}  // namespace

SpriteAndFontService::SpriteAndFontService() { Slot().instance = this; }

SpriteAndFontService::~SpriteAndFontService() {
    // The context may already be gone, and a service created later may hold the slot; in that case
    // its registration is left alone.
    if (engine::Context::HasCurrent() && Slot().instance == this) Slot().instance = nullptr;
}

SpriteAndFontService* SpriteAndFontService::Find() {
    return engine::Context::HasCurrent() ? Slot().instance : nullptr;
}

engine::SpriteRef SpriteAndFontService::GetSprite(std::string_view rawName) const {
    const std::string name = velmora::SpriteAtlas::GetSpriteName(rawName);
    // Chapter atlases win when both they and the interface atlas hold the name.
    if (engine::SpriteRef sprite = spriteAtlas_.GetSprite(name)) return sprite;
    return uiAtlas_ ? uiAtlas_->Find(name) : engine::SpriteRef{};
}

engine::SpriteRef FindSprite(std::string_view rawName) {
    const SpriteAndFontService* service = SpriteAndFontService::Find();
    return service ? service->GetSprite(rawName) : engine::SpriteRef{};
}

}  // namespace velmora
