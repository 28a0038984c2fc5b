// The data error sink: where lookups, the table loader, storage and the chat runner report bad
// data (a missing row, a damaged file, a wrong script value). The message goes to the engine's
// diagnostics log and the player sees nothing; the caller goes on with a safe value.
// `PopupManager::Error` is the same sink under the name the screens use.
#pragma once

#include <string_view>

namespace velmora {

// Records `message` and returns false, so a caller can write `return ReportDataError(...)`.
bool ReportDataError(std::string_view message);

}  // namespace velmora
