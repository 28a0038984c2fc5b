// Atlas indexes: the input read as the index of a 64 x 64 sheet, and every frame it keeps
// looked up.
#include <memory>

#include "engine/core/context.h"
#include "engine/resources/atlas.h"
#include "fuzz/fuzz_input.h"

using namespace velmora::engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto json = velmora::fuzz::AsJson(data, size);
    if (!json) return 0;
    const auto frames = Atlas::ParseFrames(*json, nullptr);
    if (!frames) return 0;
    Context context;
    const Atlas atlas("Fuzz", std::make_shared<const Image>(64, 64), *frames, "Atlas/Fuzz");
    for (const Atlas::Frame& frame : *frames) atlas.Find(frame.name);
    return 0;
}
