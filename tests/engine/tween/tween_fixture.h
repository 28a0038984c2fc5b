// Shared set-up of the tween tests: a fresh context with its virtual-clock loop (1/60 s
// frames), a float and a small event log with the frame each event happened on.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/loop/loop.h"
#include "engine/tween/tween.h"

namespace velmora::engine::testing {

class TweenFixture : public ::testing::Test {
  protected:
    struct Event {
        std::string what;
        uint64_t frame;
        bool operator==(const Event&) const = default;
        friend std::ostream& operator<<(std::ostream& os, const Event& e) {
            return os << e.what << "@" << e.frame;
        }
    };

    Context ctx_;
    Loop& loop_ = Loop::Ins();
    TweenManager& tweens_ = TweenManager::Ins();
    std::vector<Event> events_;

    // A tween of `target` from its current value; every setter call counts in `sets`.
    Tween Move(float& target, float to, double seconds, int* sets = nullptr) {
        return tweens_.To<float>([&target] { return target; },
                                 [&target, sets](float v) {
                                     target = v;
                                     if (sets) ++*sets;
                                 },
                                 to, seconds);
    }
    // A callback that logs `what` with the current frame.
    std::function<void()> Note(std::string what) {
        return [this, what = std::move(what)] { events_.push_back({what, loop_.FrameCount()}); };
    }
    int Count(const std::string& what) const {
        int n = 0;
        for (const Event& e : events_) n += e.what == what;
        return n;
    }
    void Frames(uint64_t n) { loop_.RunFrames(n); }
    bool Reported(const char* text) const { return DiagnosticsLog::Ins().Contains(text); }
};

}  // namespace velmora::engine::testing
