// A list of callbacks (click actions, value-changed listeners). Handlers may add or remove
// handlers, their own included, while the signal runs: a handler removed during a run is not
// called, one added during a run first runs next time. A handler may also destroy the signal
// (a button closing its own panel): the run ends after it. Header only; main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace velmora::engine {

template <typename... Args>
class Signal {
  public:
    using Id = uint64_t;  // 0: no handler

    Signal() = default;
    // A copy has the same handlers and runs apart from the original.
    Signal(const Signal& other) : lastId_(other.lastId_) { CopyHandlers(other); }
    Signal& operator=(const Signal& other) {
        if (this != &other) {
            lastId_ = other.lastId_;
            state_.reset();
            CopyHandlers(other);
        }
        return *this;
    }

    Id Add(std::function<void(Args...)> fn) {
        if (!fn) return 0;
        if (!state_) state_ = std::make_shared<State>();
        state_->handlers.push_back(
            {++lastId_, std::make_shared<std::function<void(Args...)>>(std::move(fn))});
        return lastId_;
    }
    void Remove(Id id) {
        if (!state_ || id == 0) return;
        if (state_->running == 0) {
            std::erase_if(state_->handlers, [id](const Entry& e) { return e.id == id; });
            return;
        }
        // The entry stays until the run is over: it may be the handler running now.
        for (Entry& e : state_->handlers)
            if (e.id == id) e.id = 0;
    }
    void Clear() {
        if (!state_) return;
        if (state_->running == 0) return state_->handlers.clear();
        for (Entry& e : state_->handlers) e.id = 0;
    }
    bool Empty() const { return Size() == 0; }
    size_t Size() const {
        if (!state_) return 0;
        size_t count = 0;
        for (const Entry& e : state_->handlers) count += e.id != 0 ? 1 : 0;
        return count;
    }

    void Invoke(Args... args) const {
        if (!state_ || state_->handlers.empty()) return;
        // Held for the run, so the handlers' list outlives a handler that destroys the signal.
        const std::shared_ptr<State> state = state_;
        ++state->running;
        const size_t count = state->handlers.size();  // handlers added meanwhile wait
        for (size_t i = 0; i < count; ++i) {
            if (state->handlers[i].id == 0) continue;
            // A handler added meanwhile may move the list; the one running stays where it is.
            const std::shared_ptr<std::function<void(Args...)>> fn = state->handlers[i].fn;
            (*fn)(args...);
        }
        if (--state->running == 0)
            std::erase_if(state->handlers, [](const Entry& e) { return e.id == 0; });
    }

  private:
    struct Entry {
        Id id;  // 0: removed during a run, dropped when it ends
        std::shared_ptr<std::function<void(Args...)>> fn;
    };
    struct State {
        std::vector<Entry> handlers;
        int running = 0;  // nesting of runs in progress
    };

    void CopyHandlers(const Signal& other) {
        if (!other.state_) return;
        state_ = std::make_shared<State>();
        for (const Entry& e : other.state_->handlers)
            if (e.id != 0) state_->handlers.push_back(e);
    }

    std::shared_ptr<State> state_;  // made with the first handler
    Id lastId_ = 0;
};

}  // namespace velmora::engine
