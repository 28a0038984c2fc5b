/*
 * Rescales a subtree's texts from sizes captured once, at the first factor other than one.
 */
#include "game/ui/text_scale.h"

namespace velmora {

void TextScale::Apply(engine::Node& root, float factor) {
    TextScale* scale = root.GetComponent<TextScale>();
    if (!scale) {
        if (factor == 1.0f) return;  // nothing to remember yet
        scale = &root.AddComponent<TextScale>();
        std::vector<engine::Text*> texts;
        root.GetComponentsInChildren(texts);
        for (engine::Text* text : texts) scale->baseSizes_.emplace_back(text, text->fontSize);
    }
    scale->factor_ = factor;
    // Starts from the remembered size: 30 at 1.5 gives 45, then at 1.2 gives 36.
    for (auto& [text, base] : scale->baseSizes_) text->fontSize = base * factor;
}

}  // namespace velmora
