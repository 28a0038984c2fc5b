#include "engine/loop/loop.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <exception>
#include <string>
#include <string_view>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"

namespace velmora::engine {

namespace {
constexpr double kTimeEpsilon = 1e-9;  // seconds; as in the scheduler's deadlines

void RunGuarded(std::string_view what, const std::function<void()>& fn) {
    if (!fn) return;
    try {
        fn();
    } catch (const std::exception& e) {
        DiagnosticsLog::Ins().Report(std::string(what) + " failed: " + e.what());
    } catch (...) {
        DiagnosticsLog::Ins().Report(std::string(what) + " failed: unknown exception");
    }
}
}  // namespace

Loop::Loop() : scheduler_(Scheduler::Ins()), clock_(std::make_unique<VirtualClock>()) {
    scheduler_.SetTime(clock_->Now());
}

Loop& Loop::Ins() { return Context::Current().Service<Loop>(); }

void Loop::SetClock(std::unique_ptr<Clock> clock) {
    assert(clock && "Loop::SetClock needs a clock");
    clock_ = std::move(clock);
    scheduler_.SetTime(clock_->Now());
}

void Loop::RunFrame() {
    assert(!inFrame_ && "Loop::RunFrame called from inside a frame");
    inFrame_ = true;
    awake_ = false;
    ambient_ = false;
    woken_ = false;
    delta_ = clock_->Tick();
    ++frames_;
    scheduler_.SetTime(Now());
    RunGuarded("input hook", inputHook_);
    scheduler_.Update(Now());
    RunHooks(frameHooks_, "frame hook");
    scheduler_.EndOfFrame();
    RunHooks(lateHooks_, "late hook");
    RunGuarded("render hook", renderHook_);
    inFrame_ = false;
}

void Loop::RunHooks(std::list<Hook>& hooks, std::string_view what) {
    // Only the hooks present now; list nodes stay put while hooks add or remove others.
    const size_t count = hooks.size();
    auto it = hooks.begin();
    for (size_t i = 0; i < count; ++i, ++it)
        if (!it->removed) RunGuarded(what, it->fn);
    hooks.remove_if([](const Hook& hook) { return hook.removed; });
}

Loop::HookId Loop::AddFrameHook(std::function<void()> fn, Owner owner) {
    frameHooks_.push_back(Hook{nextHookId_, owner, std::move(fn)});
    return nextHookId_++;
}

Loop::HookId Loop::AddLateHook(std::function<void()> fn, Owner owner) {
    lateHooks_.push_back(Hook{nextHookId_, owner, std::move(fn)});
    return nextHookId_++;
}

void Loop::RemoveHook(HookId id) {
    for (auto* hooks : {&frameHooks_, &lateHooks_})
        for (Hook& hook : *hooks)
            if (hook.id == id) hook.removed = true;
}

void Loop::RemoveHooks(Owner owner) {
    for (auto* hooks : {&frameHooks_, &lateHooks_})
        for (Hook& hook : *hooks)
            if (hook.owner == owner) hook.removed = true;
}

void Loop::SetInputHook(std::function<void()> fn) { inputHook_ = std::move(fn); }

void Loop::SetRenderHook(std::function<void()> fn) { renderHook_ = std::move(fn); }

double Loop::IdleSeconds() const {
    if (awake_ || quit_) return 0.0;
    const double due = scheduler_.NextDue();
    const double wait = due <= Now() ? 0.0 : clock_->WallSecondsFor(due - Now());
    return ambient_ ? std::min(wait, 1.0 / kAmbientFps) : wait;
}

void Loop::Step() {
    RunFrame();
    if (!clock_->IsRealTime()) return;
    using std::chrono::steady_clock;
    const double idle = idleWait_ ? IdleSeconds() : 0.0;
    if (idle > 1.0 / targetFps_ && !woken_) {
        // Nothing moves at the frame rate and nothing is due within a frame: sleep until the
        // deadline, the next ambient frame or input.
        const double sleep = std::min(idle, kMaxIdleSeconds);
        clock_->ExpectGap(sleep);
        idleWait_(sleep);
        nextSlot_ = steady_clock::now();
        return;
    }
    // Sleep to the next frame's slot, unless another thread brings work first (a network
    // reply): then the next frame runs at once to deliver it, and the one after keeps the slot.
    // After a long frame start counting again from now rather than running a burst of frames to
    // catch up.
    const auto period = std::chrono::duration_cast<steady_clock::duration>(
        std::chrono::duration<double>(1.0 / targetFps_));
    const steady_clock::time_point wall = steady_clock::now();
    if (!slotKept_) nextSlot_ = (nextSlot_ + period < wall) ? wall + period : nextSlot_ + period;
    std::unique_lock lock(wakeMutex_);
    const bool woken = paced_.wait_until(lock, nextSlot_, [this] { return woken_.load(); });
    slotKept_ = woken && steady_clock::now() < nextSlot_;
}

void Loop::SetIdleWake(std::function<void()> wake) {
    std::lock_guard lock(wakeMutex_);
    idleWake_ = std::move(wake);
}

void Loop::WakeFromAnyThread() {
    std::lock_guard lock(wakeMutex_);
    woken_ = true;
    paced_.notify_all();
    if (idleWake_) idleWake_();
}

void Loop::RunFrames(uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) Step();
}

void Loop::RunFor(double seconds) {
    const double end = Now() + seconds;
    while (Now() + kTimeEpsilon < end) Step();
}

bool Loop::RunUntil(const std::function<bool()>& done, double maxSeconds) {
    const double end = Now() + maxSeconds;
    while (!done()) {
        if (Now() + kTimeEpsilon >= end) return false;
        Step();
    }
    return true;
}

void Loop::RunUntilQuit() {
    while (!quit_) Step();
}

void Loop::SetTargetFps(double fps) {
    assert(fps > 0.0 && "target frame rate must be positive");
    targetFps_ = fps;
}

}  // namespace velmora::engine
