// Conditions of the testing commands, and the default handler the others build on.
#include "game/chat/commands/command_values.h"
#include "game/chat/commands/commands.h"
#include "game/storage/data_manager.h"
#include "game/story/data_error.h"
#include "game/story/value_parsers.h"

namespace velmora {

// A command that does not override this never blocks a choice of next node.
bool BasicCommand::Condition(Parameter, std::string_view) const { return true; }

engine::Task BasicCommand::Process(ICommandContext&, Parameter, std::string) const {
    co_await engine::NextFrame();
}

bool Command_Contains::Condition(Parameter param, std::string_view value) const {
    const auto id = ParseIntValue(value);
    // The value is checked before the parameter, so unreadable text takes this path even for a
    // parameter that would otherwise pass.
    if (!id)
        return ReportDataError("CheckCondition vlaue wrong!!!/ID:" +
                               commands_internal::CurrentNodeIdText());
    const int v = *id;
    switch (param) {
        case Parameter::Event:
            return DataManager::GetEventContains(v);
        case Parameter::Achievement:
            return DataManager::GetAchievementState(v);
        case Parameter::History:
            // A disabled entry counts as absent although its unlocked state is still set.
            return DataManager::GetHistoryState(v) && !DataManager::GetHistoryDisableState(v);
        case Parameter::Route:
            return DataManager::GetRouteState(v);
        case Parameter::Character:
            return DataManager::GetCharacterActivate(v);
        default:
            return true;
    }
}

bool StatComparison::Condition(Parameter param, std::string_view value) const {
    const auto pair = ParsePairValue(value);
    // Also comes before the parameter is looked at, but unlike Command_Contains this makes no
    // error report.
    if (!pair) return false;
    const auto [x, y] = *pair;
    switch (param) {
        case Parameter::Character:
            // With "3,10", Command_Bigger passes when character 3's stat is 11 and fails at 10.
            return Compare(DataManager::GetCharacterStat(x), y);
        case Parameter::CharToChar:
            // Here y is a character id: "3,10" compares the stat of character 3 with that of
            // character 10.
            return Compare(DataManager::GetCharacterStat(x), DataManager::GetCharacterStat(y));
        default:
            return true;
    }
}

}  // namespace velmora
