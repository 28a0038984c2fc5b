// Popups and the error sink. `PopupManager::Error` is where lookups and the story engine
// report bad data: it shows nothing to the player, records the message in the diagnostics
// log and answers false. Message and panel popups come with the popup screens.
#pragma once

#include <string_view>

namespace velmora {

class PopupManager {
public:
    static bool Error(std::string_view message);
};

}  // namespace velmora
