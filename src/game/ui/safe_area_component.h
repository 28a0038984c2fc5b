// Keeps a panel inside the screen's safe area (the part no notch or rounded corner covers) by
// setting its anchors to that area, optionally lifted by a bottom padding. On the desktop the
// safe area is the whole window. Depends on the device information (screen size); placed on
// full-screen panels in templates, rerun by the root canvas with another padding.
#pragma once

#include <utility>

#include "engine/gfx/geometry.h"
#include "engine/ui/component.h"

namespace velmora {

// A rectangle of screen pixels measured from the bottom-left corner, y up.
struct SafeArea {
    float x = 0, y = 0, width = 0, height = 0;  // pixels
};

class SafeAreaComponent : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "SafeAreaComponent";
    std::string_view TypeName() const override { return kTypeName; }

    // The screen's safe area in pixels: the whole screen on the desktop.
    static SafeArea ScreenSafeArea();
    // Anchors (min, max) covering `safe` on a screen of `screen` pixels, the bottom edge raised
    // by `bottomPadding` pixels.
    static std::pair<engine::Vec2, engine::Vec2> SafeAnchors(const SafeArea& safe,
                                                             engine::Vec2 screen,
                                                             float bottomPadding);

    // Sets this panel's anchors to the screen's safe area, the bottom raised by `bottomPadding`
    // pixels.
    void UpdateLayout(float bottomPadding);

    // The first time the panel goes live it fits itself with no padding.
    void OnEnable() override;

  private:
    bool started_ = false;
};

}  // namespace velmora
