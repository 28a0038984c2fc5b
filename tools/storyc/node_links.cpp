/*
 * Classifies story nodes by type and by the commands in their four slots, and works out which node
 * ids can follow one. The type and condition tests feed NextCandidates, which picks entries of the
 * node's next ids by them. Nothing is stored between calls, so they can come in any order.
 */
#include "tools/storyc/node_links.h"

namespace velmora::storyc {

bool IsChoice(NodeType type) {
    return type == NodeType::Select || type == NodeType::Select3 || type == NodeType::Select4;
}

std::size_t OptionCount(NodeType type) {
    switch (type) {
        case NodeType::Select:
            return 2;
        case NodeType::Select3:
            return 3;
        case NodeType::Select4:
            return 4;
        default:
            return 0;
    }
}

// Select has two options but needs three ids, since NextCandidates reads its entries 0 and 2.
std::size_t NextIdsNeeded(NodeType type) {
    return type == NodeType::Select ? 3 : OptionCount(type);
}

bool IsSilent(NodeType type) {
    return type == NodeType::Blank || type == NodeType::Blank_Playsound || type == NodeType::Stat;
}

bool NamesAResource(NodeType type) {
    return type == NodeType::Image || type == NodeType::Image_ForcePopup ||
           type == NodeType::Artifact || type == NodeType::Animation;
}

bool IsCondition(Command command) {
    switch (command) {
        case Command::Contains:
        case Command::Is:
        case Command::Bigger:
        case Command::BiggerOrEqual:
        case Command::Less:
        case Command::LessOrEqual:
            return true;
        default:
            return false;
    }
}

bool HasConditions(const ChatData& node) {
    for (int slot = 0; slot < 4; ++slot)
        if (IsCondition(ToCommand(node.CommandSlot(slot).command))) return true;
    return false;
}

// Both must match in one slot: the command in slot 0 and the parameter in slot 1 do not count.
bool HasSlot(const ChatData& node, Command command, Parameter param) {
    for (int slot = 0; slot < 4; ++slot) {
        const auto s = node.CommandSlot(slot);
        if (ToCommand(s.command) == command && ToParameter(s.param) == param) return true;
    }
    return false;
}

bool OpensChapterEndPanel(const ChatData& node) {
    for (int slot = 0; slot < 4; ++slot) {
        const auto s = node.CommandSlot(slot);
        if (ToCommand(s.command) != Command::Show) continue;
        const Parameter shown = ToParameter(s.param);
        if (shown == Parameter::End || shown == Parameter::Dream || shown == Parameter::Death)
            return true;
    }
    return false;
}

// Replaces what `out` held. Entries past the end of the list read as 0, and zeros and duplicates
// are kept, so callers must expect them.
void NextCandidates(const ChatData& node, std::vector<int>& out) {
    const auto& next = node.nextIndices;
    auto entry = [&](std::size_t i) { return i < next.size() ? static_cast<int>(next[i]) : 0; };
    const NodeType type = ToNodeType(node.type);
    out.clear();
    // Tested before the type, so a random node yields its whole list unpadded, even when it is a
    // choice or the list is empty.
    if (node.selectIndexRandom) {
        out.assign(next.begin(), next.end());
    } else if (type == NodeType::Select) {
        // Next ids 12, 7, 15 give 12 and 15; entry 1 is passed over.
        out = {entry(0), entry(2)};
    } else if (IsChoice(type)) {
        for (std::size_t i = 0; i < OptionCount(type); ++i) out.push_back(entry(i));
    } else {
        out.push_back(entry(0));
        // A single condition in any slot adds entry 1 as the second way on.
        if (HasConditions(node)) out.push_back(entry(1));
    }
}

std::vector<int> NextCandidates(const ChatData& node) {
    std::vector<int> out;
    NextCandidates(node, out);
    return out;
}

}  // namespace velmora::storyc
