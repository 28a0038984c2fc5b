// Table files: the input parsed as every kind of table through the loader's own parse step.
#include <string>

#include "engine/core/context.h"
#include "fuzz/fuzz_input.h"
#include "game/tables/table_load.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes = velmora::fuzz::AsText(data, size);
    velmora::engine::Context context;  // a fresh registry and log for each input
    for (const velmora::TableFile& table : velmora::TableFiles())
        table.parse(std::string(bytes), table.name);  // the registry keeps its own copy
    return 0;
}
