// Animation clips: the input read as a clip file.
#include "engine/core/context.h"
#include "fuzz/fuzz_input.h"
#include "game/media/animation_clip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto json = velmora::fuzz::AsJson(data, size);
    if (!json) return 0;
    velmora::engine::Context context;
    velmora::AnimationClip::FromJson(*json, "fuzz", "Animation_Clips/fuzz");
    return 0;
}
