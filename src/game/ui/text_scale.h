// The player's text size on a subtree: every text below a root is drawn at its template size
// times a factor. The template sizes are remembered on the root the first time, so the factor
// can change any number of times without drift. Used by the chat cells as they are built and
// by the game screen when the option changes. Main thread.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "engine/ui/component.h"
#include "engine/ui/node.h"
#include "engine/ui/text.h"

namespace velmora {

class TextScale final : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "TextScale";
    std::string_view TypeName() const override { return kTypeName; }

    // Sizes every text below `root` (included) at its template size × `factor`.
    static void Apply(engine::Node& root, float factor);
    float Factor() const { return factor_; }

  private:
    std::vector<std::pair<engine::Text*, float>> baseSizes_;  // text, template size
    float factor_ = 1.0f;
};

}  // namespace velmora
