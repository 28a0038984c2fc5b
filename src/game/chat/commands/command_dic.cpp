/*
 * Builds one handler object per command code and finds it again by index. The constructor fills
 * the table once, and both Get overloads end in the same lookup, which dereferences the slot
 * without a null test.
 */
#include "game/chat/commands/command_dic.h"

#include <cassert>

namespace velmora {

template <typename Handler>
void CommandDic::Register(Command command) {
    // The enum value is the index, so Param, equal to the table's size, must not be registered.
    auto& slot = handlers_[static_cast<size_t>(command)];
    assert(!slot && "CommandDic: register each command once");
    slot = std::make_unique<Handler>();
}

// A Command value added before Param enlarges the table and needs its own line here, or Get would
// dereference an empty slot.
CommandDic::CommandDic() {
    Register<Command_None>(Command::None);
    Register<Command_Contains>(Command::Contains);
    Register<Command_Is>(Command::Is);
    Register<Command_Bigger>(Command::Bigger);
    Register<Command_BiggerOrEqual>(Command::BiggerOrEqual);
    Register<Command_Less>(Command::Less);
    Register<Command_LessOrEqual>(Command::LessOrEqual);
    Register<Command_Disable>(Command::Disable);
    Register<Command_Unlock>(Command::Unlock);
    Register<Command_Show>(Command::Show);
    Register<Command_Set>(Command::Set);
    Register<Command_Play>(Command::Play);
    Register<Command_Stop>(Command::Stop);
    Register<Command_Add>(Command::Add);
    Register<Command_Sub>(Command::Sub);
    Register<Command_Transite>(Command::Transite);
    Register<Command_SnapToTop>(Command::SnapToTop);
    Register<Command_Insert>(Command::Insert);
}

const ICommand& CommandDic::Get(Command command) const { return Get(static_cast<int>(command)); }

const ICommand& CommandDic::Get(int commandCode) const {
    return *handlers_[static_cast<size_t>(ToCommand(commandCode))];
}

bool CommandDic::HasHandler(int commandCode) const {
    // Code 17 passes; 18 (Param) and -1 do not.
    return commandCode >= 0 && static_cast<size_t>(commandCode) < kHandlerCount;
}

}  // namespace velmora
