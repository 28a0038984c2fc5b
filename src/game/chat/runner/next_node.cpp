/*
 * Answers from the next-id table alone and keeps no state: an entry that is not there comes back
 * as a problem code or an empty id.
 */
#include "game/chat/runner/next_node.h"

#include <cassert>

namespace velmora {

namespace {

// A stored 0 is still returned as an id, which keeps it distinct from a missing entry.
std::optional<int> EntryAt(std::span<const uint32_t> nextIds, size_t index) {
    if (index >= nextIds.size()) return std::nullopt;
    return static_cast<int>(nextIds[index]);
}

}  // namespace

NextIdChoice ChooseNextId(std::span<const uint32_t> nextIds, bool random, size_t randomPick,
                          bool conditionsHeld) {
    if (nextIds.empty()) return {0, NextIdChoice::Problem::NoNextIds};
    // A random node returns here, so conditionsHeld has no effect on it.
    if (random) {
        assert(randomPick < nextIds.size() && "ChooseNextId: the random pick is out of range");
        return {static_cast<int>(nextIds[randomPick]), NextIdChoice::Problem::None};
    }
    if (conditionsHeld) return {static_cast<int>(nextIds[0]), NextIdChoice::Problem::None};
    if (nextIds.size() < 2) return {0, NextIdChoice::Problem::NoEntryForFailedCondition};
    return {static_cast<int>(nextIds[1]), NextIdChoice::Problem::None};
}

OptionOutcome ChooseOption(NodeType type, std::span<const uint32_t> nextIds, int option) {
    if (option < 0) return {};
    if (type == NodeType::Select) {
        if (option == 0) return {EntryAt(nextIds, 0), 0, 2};
        if (option == 1) return {EntryAt(nextIds, 2), 2, 2};
        return {};
    }
    const auto index = static_cast<size_t>(option);
    // With five entries, option 4 still leads to entry 4 but gets a slot count of 0.
    if (option > 3) return {EntryAt(nextIds, index), 0, 0};
    return {EntryAt(nextIds, index), option, 1};
}

}  // namespace velmora
