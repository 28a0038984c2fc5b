// Key-value texts: the input parsed, and a key looked up.
#include "fuzz/fuzz_input.h"
#include "game/tables/key_value_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const velmora::KeyValueParser parser(velmora::fuzz::AsText(data, size));
    parser.GetValue("num");
    return 0;
}
