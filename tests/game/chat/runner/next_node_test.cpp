// Choosing where the story goes, without a runner: the next id of ordinary and random nodes,
// and what each option of a two-, three- and four-option choice leads to and runs.
#include "game/chat/runner/next_node.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora {
namespace {

using Problem = NextIdChoice::Problem;

// For an ordinary node held selects entry 0 or 1 and pick is ignored; for a random node pick is
// the index and held is ignored. An empty list is reported as NoNextIds even when a condition
// failed as well, so that check takes precedence.
TEST(ChooseNextId, TakesTheEntryTheConditionsOrTheDrawSelect) {
    struct Case {
        const char* name;
        std::vector<uint32_t> next;
        bool random;
        size_t pick;
        bool held;
        // An id of 0 is ambiguous by itself: it is both a script's own end of the chain and the
        // result of each failure. The problem field tells them apart.
        int id;
        Problem problem;
    };
    const Case cases[] = {
        {"all held: first entry", {200, 300}, false, 0, true, 200, Problem::None},
        {"one failed: second entry", {200, 300}, false, 0, false, 300, Problem::None},
        {"held with one entry", {200}, false, 0, true, 200, Problem::None},
        {"script ends the chain", {0}, false, 0, true, 0, Problem::None},
        {"failed with one entry", {200}, false, 0, false, 0, Problem::NoEntryForFailedCondition},
        {"no next ids", {}, false, 0, true, 0, Problem::NoNextIds},
        {"no next ids, failed", {}, false, 0, false, 0, Problem::NoNextIds},
        {"random: the drawn entry", {200, 300, 400}, true, 2, false, 400, Problem::None},
        {"random ignores conditions", {200, 300}, true, 0, false, 200, Problem::None},
        {"random without next ids", {}, true, 0, true, 0, Problem::NoNextIds},
    };
    for (const Case& c : cases) {
        const NextIdChoice choice = ChooseNextId(c.next, c.random, c.pick, c.held);
        EXPECT_EQ(choice.id, c.id) << c.name;
        EXPECT_EQ(choice.problem, c.problem) << c.name;
    }
}

// A two-option node spreads its options out: option 0 takes entry 0 and slots 0 and 1, option 1
// takes entry 2 and slots 2 and 3. With three or four options, option i takes entry i and the
// single slot i.
TEST(ChooseOption, LeadsEachOptionToItsEntryAndRunsItsSlots) {
    // It has to differ from 0, because an option may lead to id 0, which is a real result and not
    // the same as having no next id.
    constexpr int kStays = -1;  // the option keeps the choice node
    struct Case {
        const char* name;
        NodeType type;
        std::vector<uint32_t> next;
        int option;
        int nextId;  // kStays: none
        // Slots count from 0 here. Entry and slots are limited separately: option 5 of a
        // four-option node with six entries still leads to entry 5, whose id is 6, but runs no
        // slots. An option whose entry is missing still gets its slots.
        int firstSlot;
        int slotCount;
    };
    const Case cases[] = {
        {"two: first option", NodeType::Select, {200, 250, 300}, 0, 200, 0, 2},
        {"two: second option skips entry 1", NodeType::Select, {200, 250, 300}, 1, 300, 2, 2},
        {"two: second option without entry 2", NodeType::Select, {200, 250}, 1, kStays, 2, 2},
        {"two: first option without entries", NodeType::Select, {}, 0, kStays, 0, 2},
        {"two: no third option", NodeType::Select, {200, 250, 300, 350}, 2, kStays, 0, 0},
        {"three: middle option", NodeType::Select3, {200, 300, 400}, 1, 300, 1, 1},
        {"three: missing entry", NodeType::Select3, {200, 300}, 2, kStays, 2, 1},
        {"four: last option", NodeType::Select4, {200, 300, 400, 500}, 3, 500, 3, 1},
        {"four: past the slots", NodeType::Select4, {1, 2, 3, 4, 5, 6}, 5, 6, 0, 0},
        {"an option leading nowhere", NodeType::Select3, {0, 300, 400}, 0, 0, 0, 1},
        {"negative option", NodeType::Select4, {200, 300, 400, 500}, -1, kStays, 0, 0},
    };
    for (const Case& c : cases) {
        const OptionOutcome outcome = ChooseOption(c.type, c.next, c.option);
        EXPECT_EQ(outcome.nextId.value_or(kStays), c.nextId) << c.name;
        EXPECT_EQ(outcome.firstSlot, c.firstSlot) << c.name;
        EXPECT_EQ(outcome.slotCount, c.slotCount) << c.name;
    }
}

}  // namespace
}  // namespace velmora
