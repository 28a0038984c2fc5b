// Table sources: the input compiled as the source of the tables whose header row it starts with
// (of one table chosen by its size when it starts with no known header); whatever compiles
// dumps back to a text that compiles to the same bytes.
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "fuzz/fuzz_input.h"
#include "game/tables/table_load.h"
#include "tools/storyc/storyc.h"

namespace {

using namespace velmora;

void RoundTrip(const TableFile& table, std::string_view text) {
    const std::string fileName = std::string(table.name) + ".tsv";
    const storyc::BuildResult built = storyc::BuildTable(fileName, text);
    if (!built.ok()) return;
    std::string dumped, error;
    if (!storyc::DumpTable(table.name, built.bytes, dumped, error)) std::abort();
    const storyc::BuildResult again = storyc::BuildTable(fileName, dumped);
    if (!again.ok() || again.bytes != built.bytes) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    engine::Context context;
    std::vector<const TableFile*> tables;
    for (const TableFile& table : TableFiles())
        if (text.find(storyc::HeaderRow(table.name)) != std::string_view::npos)
            tables.push_back(&table);
    if (tables.empty()) tables.push_back(&TableFiles()[size % TableFiles().size()]);
    for (const TableFile* table : tables) RoundTrip(*table, text);
    return 0;
}
