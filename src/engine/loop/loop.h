// The frame loop. Owns the clock and drives one frame at a time:
//   clock tick -> input hook -> Scheduler::Update -> frame hooks -> Scheduler::EndOfFrame
//   -> late hooks -> render hook.
// A context service. Headless runs and tests step it with RunFrames / RunFor / RunUntil on the
// default virtual clock; the window runs RunUntilQuit on a RealClock, paced by sleeping. On a
// real-time clock with an idle wait set, a frame after which nothing moves (no KeepAwake, no
// scheduler wait due within a frame) is followed by the idle wait until the next deadline, so
// a game at rest sleeps until a timer or input wakes it; endless decorations (KeepAmbient) run
// at the lower ambient rate.
// No exception leaves a frame: a throwing hook is reported to DiagnosticsLog. Main thread only,
// except WakeFromAnyThread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string_view>

#include "engine/loop/clock.h"
#include "engine/loop/scheduler.h"

namespace velmora::engine {

class Loop {
  public:
    using Owner = Scheduler::Owner;
    using HookId = uint64_t;  // 0: no hook
    static constexpr double kDefaultTargetFps = 60.0;

    Loop();  // a VirtualClock with the default step
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

    static Loop& Ins();  // the loop of the current context

    // Replaces the clock; meant for start-up, before the first frame (waits already begun
    // keep their deadlines in the old clock's time).
    void SetClock(std::unique_ptr<Clock> clock);
    Clock& GetClock() { return *clock_; }

    double Now() const { return clock_->Now(); }     // game seconds at this frame's tick
    double DeltaTime() const { return delta_; }      // game seconds of this frame; 0 before one
    uint64_t FrameCount() const { return frames_; }  // frames begun so far

    void RunFrame();

    // Per-frame hooks run in the order added; one added during a frame first runs in the next.
    HookId AddFrameHook(std::function<void()> fn, Owner owner = nullptr);  // after Update
    HookId AddLateHook(std::function<void()> fn, Owner owner = nullptr);   // after EndOfFrame
    void RemoveHook(HookId id);
    void RemoveHooks(Owner owner);
    void SetInputHook(std::function<void()> fn);   // first thing after the tick
    void SetRenderHook(std::function<void()> fn);  // last thing in the frame

    // Stepping; on a real-time clock paced like RunUntilQuit.
    void RunFrames(uint64_t count);
    void RunFor(double seconds);  // frames until game time has advanced by `seconds`
    // Frames until `done` holds (checked before each frame) or `maxSeconds` of game time have
    // passed; answers whether it holds.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds);

    void RequestQuit() { quit_ = true; }
    bool QuitRequested() const { return quit_; }

    // Runs frames until a quit is requested. On a real-time clock frames are paced to the
    // target rate by sleeping; on a virtual clock they run back to back.
    void RunUntilQuit();
    void SetTargetFps(double fps);  // frames per second, > 0
    double TargetFps() const { return targetFps_; }

    // Asks for the next frame at the frame rate: whatever moves by itself (a tween, a fade, a
    // playing animation) calls it during the frame.
    void KeepAwake() { awake_ = true; }
    // Asks for the next frame at the ambient rate: an endless decoration (a pulse, a breathing
    // icon) or a changed picture whose cause did not say it moves.
    void KeepAmbient() { ambient_ = true; }
    static constexpr double kAmbientFps = 15.0;
    // How to sleep when nothing is due for `seconds` of wall time; returns early on input (the
    // window's event wait). Without one every real-time frame is paced at the target rate.
    void SetIdleWait(std::function<void(double seconds)> wait) { idleWait_ = std::move(wait); }
    // The longest idle sleep, wall seconds: a bound for anything that changes unannounced.
    static constexpr double kMaxIdleSeconds = 0.5;
    // How another thread cuts the idle wait short (the window posts an event to its queue).
    void SetIdleWake(std::function<void()> wake);
    // Any thread: work finished elsewhere (a network reply) is waiting, so the frame under way
    // is followed by neither an idle sleep nor the sleep to the next frame's slot, and a sleep
    // under way ends.
    void WakeFromAnyThread();

  private:
    struct Hook {
        HookId id;
        Owner owner;
        std::function<void()> fn;
        bool removed = false;
    };
    void RunHooks(std::list<Hook>& hooks, std::string_view what);
    void Step();  // one frame, then on a real-time clock a sleep to the next frame's slot
    // Wall seconds until the next frame is needed; 0 when it is needed at the frame rate.
    double IdleSeconds() const;

    Scheduler& scheduler_;          // created before the loop, so it outlives it
    std::unique_ptr<Clock> clock_;  // default VirtualClock(1/60 s)
    std::list<Hook> frameHooks_;    // a list: adding during a frame moves nothing
    std::list<Hook> lateHooks_;
    std::function<void()> inputHook_;
    std::function<void()> renderHook_;
    std::function<void(double)> idleWait_;
    std::mutex wakeMutex_;  // guards idleWake_, which other threads call, and wakes
    std::function<void()> idleWake_;
    std::condition_variable paced_;    // a wake ends the sleep to the next frame's slot
    std::atomic<bool> woken_ = false;  // a wake since this frame began
    bool slotKept_ = false;            // a wake ran this frame early: the next keeps the slot
    double delta_ = 0.0;               // game seconds
    uint64_t frames_ = 0;
    HookId nextHookId_ = 1;
    double targetFps_ = kDefaultTargetFps;
    std::chrono::steady_clock::time_point nextSlot_;  // wall time the next paced frame is due
    bool quit_ = false;
    bool inFrame_ = false;
    bool awake_ = false;    // KeepAwake during the last frame
    bool ambient_ = false;  // KeepAmbient during the last frame
};

}  // namespace velmora::engine
