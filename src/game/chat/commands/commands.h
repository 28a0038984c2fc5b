// The script commands: one handler per Command value behind ICommand. `Condition` is the test
// that helps choose a node's next id (no side effects but error reports); `Process` is the task
// that changes progress (DataManager), sound, the screen or the chat runner (command_context.h).
// Registered in CommandDic (command_dic.h); called by the chat runner. Main loop only.
// Unreadable values are reported to the data error sink where noted, else ignored.
#pragma once

#include <string>
#include <string_view>

#include "engine/loop/task.h"
#include "game/chat/commands/command_context.h"
#include "game/story/vocabulary.h"

namespace velmora {

class ICommand {
  public:
    virtual ~ICommand() = default;
    // `param` and `value` of one command slot of the node being continued.
    virtual bool Condition(Parameter param, std::string_view value) const = 0;
    // Does its work at once and ends on the next frame unless the handler says otherwise. The
    // value is copied into the task, so the caller's string may go away meanwhile.
    virtual engine::Task Process(ICommandContext& context, Parameter param,
                                 std::string value) const = 0;
};

// The default handler: its condition passes and its process only takes its frame. Each
// command overrides what it does.
class BasicCommand : public ICommand {
  public:
    bool Condition(Parameter param, std::string_view value) const override;
    engine::Task Process(ICommandContext& context, Parameter param,
                         std::string value) const override;
};

class Command_None final : public BasicCommand {};

// Names the character whose stat a message shows in place of {0} (read by the stat cell); as
// a command it does nothing.
class Command_Insert final : public BasicCommand {};

// Event, Achievement, History (unlocked and not disabled), Route, Character (active); passes
// for other parameters. A non-integer value is reported and fails.
class Command_Contains final : public BasicCommand {
  public:
    bool Condition(Parameter param, std::string_view value) const override;
};

// Compares the stat of character x with y (Character) or with the stat of character y
// (CharToChar); passes for other parameters. A value that is not a pair "x,y" fails.
class StatComparison : public BasicCommand {
  public:
    bool Condition(Parameter param, std::string_view value) const final;

  protected:
    virtual bool Compare(int stat, int other) const = 0;
};

class Command_Is final : public StatComparison {
    bool Compare(int stat, int other) const override { return stat == other; }
};
class Command_Bigger final : public StatComparison {
    bool Compare(int stat, int other) const override { return stat > other; }
};
class Command_BiggerOrEqual final : public StatComparison {
    bool Compare(int stat, int other) const override { return stat >= other; }
};
class Command_Less final : public StatComparison {
    bool Compare(int stat, int other) const override { return stat < other; }
};
class Command_LessOrEqual final : public StatComparison {
    bool Compare(int stat, int other) const override { return stat <= other; }
};

// Character: locks it again; History: marks the album entry disabled.
class Command_Disable final : public BasicCommand {
  public:
    engine::Task Process(ICommandContext& context, Parameter param,
                         std::string value) const override;
};

// Achievement, History (clears its disabled mark first), Character, AchievementHint,
// HistoryHint, CharacterInfo.
class Command_Unlock final : public BasicCommand {
  public:
    engine::Task Process(ICommandContext& context, Parameter param,
                         std::string value) const override;
};

// End, Dream, Death, Dream2: saves the restart point of End row v, then opens its panel;
// PushAlram: queues the text Lang(v) as a toast. A non-integer value is reported, v = 0.
class Command_Show final : public BasicCommand {
  public:
    engine::Task Process(ICommandContext& context, Parameter param,
                         std::string value) const override;
};

// Event (or the current node when the value is not an integer), Route, Character (exact stat,
// no clamping), Background.
class Command_Set final : public BasicCommand {
  public:
    engine::Task Process(ICommandContext& context, Parameter param,
                         std::string value) const override;
};

// EFM: a sound effect; BGM: the music, remembered as the music to restore.
class Command_Play final : public BasicCommand {
  public:
    engine::Task Process(ICommandContext& context, Parameter param,
                         std::string value) const override;
};

// BGM: fades the music out over 1 s and forgets the music to restore.
class Command_Stop final : public BasicCommand {
  public:
    engine::Task Process(ICommandContext& context, Parameter param,
                         std::string value) const override;
};

// Character "x,y": stat of x += y (clamped, toast); Event: records it.
class Command_Add final : public BasicCommand {
  public:
    engine::Task Process(ICommandContext& context, Parameter param,
                         std::string value) const override;
};

// Character "x,y": stat of x -= y (clamped, toast); Event: forgets it.
class Command_Sub final : public BasicCommand {
  public:
    engine::Task Process(ICommandContext& context, Parameter param,
                         std::string value) const override;
};

// FadeOut / FadeIn with transition preset v over the current node's own delay (not divided by
// the chat speed); waits for the fade. Other parameters end at once, without a frame.
class Command_Transite final : public BasicCommand {
  public:
    engine::Task Process(ICommandContext& context, Parameter param,
                         std::string value) const override;
};

// Pads the chat list so the next messages start at the top of the view, then waits the
// current node's delay (divided by the chat speed; a tap cuts it short).
class Command_SnapToTop final : public BasicCommand {
  public:
    engine::Task Process(ICommandContext& context, Parameter param,
                         std::string value) const override;
};

}  // namespace velmora
