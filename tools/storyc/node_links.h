// How chat nodes lead on, read from the script alone: the kinds of choice and their option
// counts, the condition commands, the panels that end a chapter's chat, and every node a node can
// go on to as the runner picks. Used by the story checks, the story map and the demo's tests.
#pragma once

#include <cstddef>
#include <vector>

#include "game/story/vocabulary.h"
#include "game/tables/records.h"

namespace velmora::storyc {

bool IsChoice(NodeType type);
std::size_t OptionCount(NodeType type);  // 0 for a node that is no choice
// Next ids a choice needs: a two-option choice reads entries 0 and 2.
std::size_t NextIdsNeeded(NodeType type);
// A node that shows nothing in the chat (only its commands matter).
bool IsSilent(NodeType type);
// A node whose text row names a picture or an animation clip instead of saying something.
bool NamesAResource(NodeType type);
// A command that tests something; a failing test takes the node's second next id.
bool IsCondition(Command command);
bool HasConditions(const ChatData& node);
bool HasSlot(const ChatData& node, Command command, Parameter param);
// A node that opens an ending, dream ending or death panel: the chat ends there.
bool OpensChapterEndPanel(const ChatData& node);
// The nodes `node` can go on to, as the runner picks them; 0 where the chain stops. A condition
// node lists the id taken when its conditions hold first, then the one taken when they fail.
std::vector<int> NextCandidates(const ChatData& node);
// The same into `out`, cleared first, so a walk over many nodes reuses one buffer.
void NextCandidates(const ChatData& node, std::vector<int>& out);

}  // namespace velmora::storyc
