// Input scripts: the input parsed as a script file.
#include "engine/script/script.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    velmora::engine::ParseScript(velmora::fuzz::AsText(data, size), "fuzz.script");
    return 0;
}
