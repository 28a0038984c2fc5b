// Table sources: the input compiled as the source of every table; whatever compiles dumps back
// to a text that compiles to the same bytes.
#include <cstdlib>
#include <string>

#include "engine/core/context.h"
#include "fuzz/fuzz_input.h"
#include "game/tables/table_load.h"
#include "tools/storyc/storyc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    const std::string_view text = fuzz::AsText(data, size);
    engine::Context context;
    for (const TableFile& table : TableFiles()) {
        const std::string fileName = std::string(table.name) + ".tsv";
        const storyc::BuildResult built = storyc::BuildTable(fileName, text);
        if (!built.ok()) continue;
        std::string dumped, error;
        if (!storyc::DumpTable(table.name, built.bytes, dumped, error)) std::abort();
        const storyc::BuildResult again = storyc::BuildTable(fileName, dumped);
        if (!again.ok() || again.bytes != built.bytes) std::abort();
    }
    return 0;
}
