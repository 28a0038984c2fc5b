// Pictures: the input decoded as a PNG, as the resource store decodes atlas sheets and images.
#include "engine/render/png.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    velmora::engine::DecodePng({data, size});
    return 0;
}
