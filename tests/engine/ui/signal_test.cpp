// Signals: the handlers a run calls when handlers add, remove or clear handlers during it, a
// handler that destroys its own signal, nested runs, and copies.
#include "engine/ui/signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace velmora::engine {
namespace {

TEST(Signal, ChangesDuringARunFollowTheRunRules) {
    Signal<int> signal;
    std::vector<std::string> calls;
    Signal<int>::Id second = 0, third = 0;
    const Signal<int>::Id first = signal.Add([&](int round) {
        calls.push_back("first " + std::to_string(round));
        if (round == 1) {
            signal.Remove(third);  // not called in this run
            signal.Add([&](int r) { calls.push_back("added " + std::to_string(r)); });
        }
    });
    second = signal.Add([&](int round) {
        calls.push_back("second " + std::to_string(round));
        if (round == 2) signal.Remove(second);  // itself, while it runs
    });
    third = signal.Add([&](int round) { calls.push_back("third " + std::to_string(round)); });
    for (int round = 1; round <= 3; ++round) signal.Invoke(round);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1", "first 2", "second 2",
                                               "added 2", "first 3", "added 3"}));
    EXPECT_EQ(signal.Size(), 2u);

    // Cleared during a run: nobody after the clearing handler is called, and it stays empty.
    calls.clear();
    signal.Remove(first);
    signal.Add([&](int) {
        calls.push_back("clearing");
        signal.Clear();
        EXPECT_TRUE(signal.Empty());
    });
    signal.Add([&](int) { calls.push_back("after"); });
    signal.Invoke(4);
    signal.Invoke(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"added 4", "clearing"}));
    EXPECT_TRUE(signal.Empty());
}

TEST(Signal, AHandlerMayDestroyItsSignalOrRunItAgain) {
    // A panel whose close button's handler destroys the panel, signal and handler included.
    auto owned = std::make_unique<Signal<>>();
    std::string seen;
    owned->Add([&, text = std::string("captured text outlives the signal")] {
        owned.reset();
        seen = text;
    });
    owned->Invoke();
    EXPECT_EQ(owned, nullptr);
    EXPECT_EQ(seen, "captured text outlives the signal");

    // A nested run calls every handler there is; a removal in it holds for the outer run too.
    Signal<int> signal;
    std::vector<int> calls;
    Signal<int>::Id last = 0;
    signal.Add([&](int depth) {
        calls.push_back(depth * 10 + 1);
        if (depth == 1) {
            signal.Invoke(2);
            signal.Remove(last);
        }
    });
    last = signal.Add([&](int depth) { calls.push_back(depth * 10 + 2); });
    signal.Invoke(1);
    EXPECT_EQ(calls, (std::vector<int>{11, 21, 22}));
    EXPECT_EQ(signal.Size(), 1u);

    // A copy keeps the handlers and changes apart from the original.
    Signal<int> copy = signal;
    copy.Clear();
    calls.clear();
    signal.Invoke(3);
    copy.Invoke(3);
    EXPECT_EQ(calls, (std::vector<int>{31}));
}

}  // namespace
}  // namespace velmora::engine
