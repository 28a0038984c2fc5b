// The mask component ("RectMask" in templates, no properties): children of its node are drawn
// and hit only inside the node's rectangle, so a picture sized to cover a frame is cut at the
// frame's edges. Header only.
#pragma once

#include "engine/ui/component.h"

namespace velmora::engine {

class RectMask final : public Component {
  public:
    static constexpr std::string_view kTypeName = "RectMask";
    std::string_view TypeName() const override { return kTypeName; }
    bool ClipsChildren() const override { return true; }
};

}  // namespace velmora::engine
