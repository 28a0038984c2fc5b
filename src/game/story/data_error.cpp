// The data error sink forwards to the diagnostics log of the current context.
#include "game/story/data_error.h"

#include "engine/core/diagnostics.h"

namespace velmora {

bool ReportDataError(std::string_view message) {
    engine::DiagnosticsLog::Ins().Report(message);
    return false;
}

}  // namespace velmora
