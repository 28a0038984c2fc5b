// Commands that change progress and sound: Disable, Unlock, Set, Play, Stop, Add, Sub. Each
// does its work in its first step and ends on the next frame; a value that does not read or a
// parameter the command does not know changes nothing.
#include <climits>

#include "game/chat/commands/command_values.h"
#include "game/chat/commands/commands.h"
#include "game/media/sound_manager.h"
#include "game/storage/data_manager.h"
#include "game/story/value_parsers.h"

namespace velmora {

using commands_internal::IntOrCurrentNode;
using commands_internal::IntOrZero;
using commands_internal::kMusicStopFade;

namespace {
// -y, with the one value whose negation does not fit kept in range.
int Negated(int y) { return y == INT_MIN ? INT_MAX : -y; }
}  // namespace

engine::Task Command_Disable::Process(ICommandContext&, Parameter param, std::string value) const {
    // Text that is not an integer becomes 0, and the chosen setter still runs with that id.
    const int v = IntOrZero(value);
    switch (param) {
        case Parameter::Character:
            DataManager::SetCharacterLock(v);
            break;
        case Parameter::History:
            // Only the disabled mark is set; the unlocked state is left alone. That is enough to
            // make Command_Contains fail for this entry.
            DataManager::SetHistoryDisableState(v, true);
            break;
        default:
            break;
    }
    co_await engine::NextFrame();
}

engine::Task Command_Unlock::Process(ICommandContext&, Parameter param, std::string value) const {
    const int v = IntOrZero(value);
    switch (param) {
        case Parameter::Achievement:
            DataManager::SetAchievementState(v, true);
            break;
        case Parameter::History:
            // Unlocking by script also takes back an earlier disable.
            DataManager::SetHistoryDisableState(v, false);
            // Command_Contains needs both: the disabled mark cleared and the unlocked state set.
            DataManager::SetHistoryState(v, true);
            break;
        case Parameter::Character:
            DataManager::SetCharacterUnLock(v);
            break;
        case Parameter::AchievementHint:
            DataManager::SetAchievementHintState(v, true);
            break;
        case Parameter::HistoryHint:
            DataManager::SetHistoryHintState(v, true);
            break;
        case Parameter::CharacterInfo:
            DataManager::SetCharacterInfoAddList(v);
            break;
        default:
            break;
    }
    co_await engine::NextFrame();
}

engine::Task Command_Set::Process(ICommandContext& context, Parameter param,
                                  std::string value) const {
    switch (param) {
        case Parameter::Event:
            // Text that is not an integer records the node being played, so a script can mark a
            // node as visited without repeating its id.
            DataManager::SetEventContains(IntOrCurrentNode(value));
            break;
        case Parameter::Route:
            // There is no fallback here, because 0 would be stored as a route like any other
            // number.
            if (const auto route = ParseIntValue(value)) {
                DataManager::SetRoute(*route);
                // SetRoute alone would not do: Command_Contains tests the route's state, which is
                // set separately.
                DataManager::SetRouteState(*route, true);
            }
            break;
        case Parameter::Character:
            // "3,50" makes character 3's stat 50 whatever it was before, whereas Command_Add would
            // raise it by 50.
            if (const auto pair = ParsePairValue(value))
                DataManager::SetCharacterStat(pair->first, pair->second);
            break;
        case Parameter::Background:
            // The name goes to the progress store as well as to the screen; with only the second
            // call the stored background would stay the old one.
            DataManager::SetBackGroundImg(value);
            context.SetBackGroundImg(value);
            break;
        default:
            break;
    }
    co_await engine::NextFrame();
}

engine::Task Command_Play::Process(ICommandContext&, Parameter param, std::string value) const {
    switch (param) {
        case Parameter::EFM:
            SoundManager::EFM_Play(value);
            break;
        case Parameter::BGM:
            SoundManager::Music_Play(value);
            // Only music is remembered. A sound effect leaves the stored name alone, so it cannot
            // displace the track to restore.
            DataManager::SetBackgroundMusicHistory(value);
            break;
        default:
            break;
    }
    co_await engine::NextFrame();
}

engine::Task Command_Stop::Process(ICommandContext&, Parameter param, std::string) const {
    // The value is not read, so whatever the script writes there has no effect on the stop.
    if (param == Parameter::BGM) {
        SoundManager::Music_Stop(kMusicStopFade);
        // Without this, the stopped track would still be on record as the one to restore.
        DataManager::SetBackgroundMusicHistory("");
    }
    co_await engine::NextFrame();
}

engine::Task Command_Add::Process(ICommandContext&, Parameter param, std::string value) const {
    switch (param) {
        case Parameter::Character:
            // "3,5" passes +5 for character 3. A pair that does not read skips the call, so the
            // stat stays as it was.
            if (const auto pair = ParsePairValue(value))
                DataManager::AdjustCharacterStat(pair->first, pair->second);
            break;
        case Parameter::Event:
            // Does the same as Command_Set for an event, including the fallback to the current
            // node.
            DataManager::SetEventContains(IntOrCurrentNode(value));
            break;
        default:
            break;
    }
    co_await engine::NextFrame();
}

engine::Task Command_Sub::Process(ICommandContext&, Parameter param, std::string value) const {
    switch (param) {
        case Parameter::Character:
            // Subtraction is an adjustment by the negated amount, so it shares the path of
            // Command_Add: "3,5" passes -5. Negated turns INT_MIN into INT_MAX, since plain
            // negation would overflow.
            if (const auto pair = ParsePairValue(value))
                DataManager::AdjustCharacterStat(pair->first, Negated(pair->second));
            break;
        case Parameter::Event:
            // The fallback matches the one used when recording, so a non-integer value forgets the
            // event that the same node would have recorded.
            DataManager::UnsetEventContains(IntOrCurrentNode(value));
            break;
        default:
            break;
    }
    // Reached on all paths, so an unknown parameter or a skipped pair still takes its frame.
    co_await engine::NextFrame();
}

}  // namespace velmora
