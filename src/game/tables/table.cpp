#include "game/tables/table.h"

#include "engine/core/context.h"

namespace velmora {

Table& Table::Ins() { return engine::Context::Current().Service<Table>(); }

}  // namespace velmora
