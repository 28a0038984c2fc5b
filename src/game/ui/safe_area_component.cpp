/*
 * Turns a pixel rectangle of the screen into fractional anchors and applies them to the
 * component's node, once by itself and again whenever UpdateLayout is called.
 */
#include "game/ui/safe_area_component.h"

#include "engine/platform/device_info.h"
#include "engine/ui/node.h"

namespace velmora {

SafeArea SafeAreaComponent::ScreenSafeArea() {
    const engine::Vec2 screen = engine::DeviceInfo::Ins().ScreenSize();
    return {0.0f, 0.0f, screen.x, screen.y};
}

std::pair<engine::Vec2, engine::Vec2> SafeAreaComponent::SafeAnchors(const SafeArea& safe,
                                                                     engine::Vec2 screen,
                                                                     float bottomPadding) {
    if (!(screen.x > 0.0f) || !(screen.y > 0.0f))
        return {{0, 0}, {1, 1}};  // no screen yet: stretch
    // On a 1920 x 1080 screen with a padding of 108 the anchors are (0, 0.1) and (1, 1).
    return {{safe.x / screen.x, (safe.y + bottomPadding) / screen.y},
            {(safe.x + safe.width) / screen.x, (safe.y + safe.height) / screen.y}};
}

void SafeAreaComponent::UpdateLayout(float bottomPadding) {
    const auto [min, max] =
        SafeAnchors(ScreenSafeArea(), engine::DeviceInfo::Ins().ScreenSize(), bottomPadding);
    GetNode().SetAnchors(min, max);
}

void SafeAreaComponent::OnEnable() {
    // Later enables do nothing, so a padding set through UpdateLayout survives hiding and showing
    // the panel.
    if (started_) return;
    started_ = true;
    UpdateLayout(0.0f);
}

}  // namespace velmora
