#include "game/ui/popup_manager.h"

#include "engine/core/diagnostics.h"

namespace velmora {

bool PopupManager::Error(std::string_view message) {
    engine::DiagnosticsLog::Ins().Report(message);
    return false;
}

}  // namespace velmora
