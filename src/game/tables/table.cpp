/*
 * Reaches the current context's registry, stores file bytes for it and reports repeated keys.
 */
#include "game/tables/table.h"

#include <string>

#include "engine/core/context.h"
#include "game/story/data_error.h"

namespace velmora {

Table& Table::Ins() { return engine::Context::Current().Service<Table>(); }

std::string_view Table::KeepFile(std::string bytes) {
    // A deque's emplace_back leaves earlier elements in place, so views already handed out stay
    // valid.
    return files_.emplace_back(std::move(bytes));
}

namespace table_detail {

void ReportDuplicateKey(std::string_view table, int32_t key) {
    ReportDataError("Table." + std::string(table) + ": duplicate key " + std::to_string(key) +
                    " dropped, the first row stays");
}

}  // namespace table_detail

}  // namespace velmora
