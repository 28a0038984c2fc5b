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

bool HasSlot(const ChatData& node, Command command, Parameter param) {
    for (int slot = 0; slot < 4; ++slot) {
        const auto s = node.CommandSlot(slot);
        if (ToCommand(s.command) == command && ToParameter(s.param) == param) return true;
    }
    return false;
}

bool OpensChapterEndPanel(const ChatData& node) {
    return HasSlot(node, Command::Show, Parameter::End) ||
           HasSlot(node, Command::Show, Parameter::Dream) ||
           HasSlot(node, Command::Show, Parameter::Death);
}

std::vector<int> NextCandidates(const ChatData& node) {
    const auto& next = node.nextIndices;
    auto entry = [&](std::size_t i) { return i < next.size() ? static_cast<int>(next[i]) : 0; };
    const NodeType type = ToNodeType(node.type);
    if (node.selectIndexRandom) return {next.begin(), next.end()};
    if (type == NodeType::Select) return {entry(0), entry(2)};
    if (IsChoice(type)) {
        std::vector<int> out;
        for (std::size_t i = 0; i < OptionCount(type); ++i) out.push_back(entry(i));
        return out;
    }
    return HasConditions(node) ? std::vector<int>{entry(0), entry(1)} : std::vector<int>{entry(0)};
}

}  // namespace velmora::storyc
