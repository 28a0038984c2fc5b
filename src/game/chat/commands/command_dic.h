// The command handlers by command code: one object per Command value except Param, created
// with the registry. The chat runner owns one and looks up the handler of each command slot.
// A code without a handler (Param, or a value outside the vocabulary) gets the None handler:
// its condition passes and it does nothing. Depends on commands.h. Main loop only.
#pragma once

#include <array>
#include <memory>

#include "game/chat/commands/commands.h"
#include "game/story/vocabulary.h"

namespace velmora {

class CommandDic {
  public:
    CommandDic();  // registers every handler

    const ICommand& Get(Command command) const;
    const ICommand& Get(int commandCode) const;  // a script slot's raw code
    bool HasHandler(int commandCode) const;      // false for Param and unknown codes

  private:
    template <typename Handler>
    void Register(Command command);

    static constexpr size_t kHandlerCount = static_cast<size_t>(Command::Param);  // 0..17
    std::array<std::unique_ptr<const ICommand>, kHandlerCount> handlers_;  // by Command value
};

}  // namespace velmora
