// Where the story goes after a node: the next id of an ordinary or random node, and what an
// option of a choice node leads to and runs. Pure functions of the node's next ids; the chat
// runner evaluates the conditions and draws the random entry before asking, and carries out
// the answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "game/story/vocabulary.h"

namespace velmora {

// The next node of an ordinary or random node. An id of 0 ends the chain: either the script
// says so, or it gives no entry for the case (`problem` tells which, for the report).
struct NextIdChoice {
    enum class Problem { None, NoNextIds, NoEntryForFailedCondition };
    int id = 0;
    Problem problem = Problem::None;
};

// `random`: the node draws its next id; `randomPick` is the drawn index, below
// nextIds.size() when there are next ids. Otherwise `conditionsHeld` says whether every
// condition of the node's command slots held: the first entry when they did, the second when
// one failed.
NextIdChoice ChooseNextId(std::span<const uint32_t> nextIds, bool random, size_t randomPick,
                          bool conditionsHeld);

// What picking option `option` (from 0) of a choice node of `type` does.
struct OptionOutcome {
    std::optional<int> nextId;  // none: the choice node stays the current node
    int firstSlot = 0;          // the command slots the option runs, from 0
    int slotCount = 0;
};

// Two options (Select): option 0 leads to entry 0 and runs slots 0 and 1, option 1 leads to
// entry 2 and runs slots 2 and 3. Three or four options: option i leads to entry i and runs
// slot i. An option without its entry keeps the choice node; one past the slots runs nothing.
OptionOutcome ChooseOption(NodeType type, std::span<const uint32_t> nextIds, int option);

}  // namespace velmora
