// Audio configurations: the input read as the sound controller's configuration.
#include "engine/audio/audio_configuration.h"
#include "engine/core/context.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto json = velmora::fuzz::AsJson(data, size);
    if (!json) return 0;
    velmora::engine::Context context;
    velmora::engine::AudioConfiguration::FromJson(*json, "AudioController/fuzz");
    return 0;
}
