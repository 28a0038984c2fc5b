// Helpers shared by the command handlers: the current node and the value readings that fall
// back to it or to 0. Internal to the commands folder; depends on the progress store and the
// table front door.
#pragma once

#include <string>
#include <string_view>

#include "game/tables/records.h"

namespace velmora::commands_internal {

inline constexpr float kMusicStopFade = 1.0f;  // seconds, for every script stop of the music

// The node DataManager::Id names right now (after a choice: the chosen next node); nullptr
// when the script has no such node.
const ChatData* CurrentNode();
std::string CurrentNodeIdText();  // DataManager::Id in decimal, for reports

int IntOrZero(std::string_view value);         // an integer, or 0 when it does not read
int IntOrCurrentNode(std::string_view value);  // an integer, or the current node's id

}  // namespace velmora::commands_internal
