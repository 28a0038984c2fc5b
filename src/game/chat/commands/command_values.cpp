/*
 * Reads the current node and script integers for the handlers. DataManager::Id is read afresh on
 * each call, so results follow the play position when a command moves it.
 */
#include "game/chat/commands/command_values.h"

#include "game/storage/data_manager.h"
#include "game/story/value_parsers.h"
#include "game/tables/data_base_manager.h"

namespace velmora::commands_internal {

const ChatData* CurrentNode() { return DataBaseManager::Ins().GetChatData(DataManager::Id()); }

std::string CurrentNodeIdText() { return std::to_string(DataManager::Id()); }

int IntOrZero(std::string_view value) { return ParseIntValue(value).value_or(0); }

int IntOrCurrentNode(std::string_view value) {
    return ParseIntValue(value).value_or(DataManager::Id());
}

}  // namespace velmora::commands_internal
