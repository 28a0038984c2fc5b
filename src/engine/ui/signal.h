// A list of callbacks (click actions, value-changed listeners). Handlers may add or remove
// handlers, their own included, while the signal runs: a handler removed during a run is not
// called, one added during a run first runs next time. Header only; main thread only.
#pragma once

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

    Id Add(std::function<void(Args...)> fn) {
        if (!fn) return 0;
        handlers_.push_back(
            {++lastId_, std::make_shared<std::function<void(Args...)>>(std::move(fn))});
        return lastId_;
    }
    void Remove(Id id) {
        std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
    }
    void Clear() { handlers_.clear(); }
    bool Empty() const { return handlers_.empty(); }
    size_t Size() const { return handlers_.size(); }

    void Invoke(Args... args) const {
        const std::vector<Entry> snapshot = handlers_;
        for (const Entry& entry : snapshot) {
            if (Contains(entry.id)) (*entry.fn)(args...);
        }
    }

  private:
    struct Entry {
        Id id;
        std::shared_ptr<std::function<void(Args...)>> fn;  // shared so a run survives a Remove
    };
    bool Contains(Id id) const {
        for (const Entry& e : handlers_)
            if (e.id == id) return true;
        return false;
    }

    std::vector<Entry> handlers_;
    Id lastId_ = 0;
};

}  // namespace velmora::engine
