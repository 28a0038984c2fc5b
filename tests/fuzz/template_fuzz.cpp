// Template files: the input built as a template, then every text in it laid out and drawn
// with the fixed measurer at its node's size.
#include <vector>

#include "engine/core/context.h"
#include "engine/text/text_engine.h"
#include "engine/ui/template_library.h"
#include "engine/ui/text.h"
#include "fuzz/fuzz_input.h"

using namespace velmora::engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto json = velmora::fuzz::AsJson(data, size);
    if (!json) return 0;
    Context context;
    const std::unique_ptr<Node> root = TemplateLibrary::Ins().Build(*json, "Prefabs/Fuzz");
    if (!root) return 0;
    std::vector<Text*> texts;
    root->GetComponentsInChildren(texts);
    for (const Text* text : texts) {
        text->PreferredWidth();
        text->PreferredHeight();
        const Vec2 box = text->GetNode().Size();
        TextEngine::Ins().Render(text->Spec(), box.x, box.y);
    }
    return 0;
}
