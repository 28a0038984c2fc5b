// A pool of reusable objects (popup instances, list rows, toast banners): instances are made
// ahead with a factory, handed out with Get and given back with Release instead of being
// destroyed. The pool owns every instance it made; they live as long as the pool. A wrong
// give-back (twice, foreign, null) is reported to DiagnosticsLog and changes nothing.
// Header only; depends on engine/core/diagnostics.h. Main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/diagnostics.h"

namespace velmora::engine {

template <typename T>
class ObjectPool {
  public:
    using Factory = std::function<std::unique_ptr<T>()>;
    using ResetHook = std::function<void(T&)>;

    // `name` appears in reports; `prewarm` instances are made at once; `onRelease` puts an
    // instance back in shape when it is given back (hide it, clear its texts).
    explicit ObjectPool(std::string name, Factory factory, size_t prewarm = 0,
                        ResetHook onRelease = {})
        : name_(std::move(name)), factory_(std::move(factory)), onRelease_(std::move(onRelease)) {
        Prewarm(prewarm);
    }
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // Makes instances until `count` are free.
    void Prewarm(size_t count) {
        while (free_.size() < count) {
            T* made = Make();
            if (!made) return;
            free_.push_back(made);
        }
    }

    // A free instance (the one given back last), or a new one when none is free; nullptr
    // (reported) when the factory makes nothing.
    T* Get() {
        T* obj = nullptr;
        if (!free_.empty()) {
            obj = free_.back();
            free_.pop_back();
        } else {
            obj = Make();
            if (!obj) return nullptr;
        }
        handedOut_[obj] = true;
        return obj;
    }

    // Gives an instance back; answers false (and reports) when it is not one handed out.
    bool Release(T* obj) {
        const auto it = obj ? handedOut_.find(obj) : handedOut_.end();
        if (it == handedOut_.end()) {
            DiagnosticsLog::Ins().Report("ObjectPool " + name_ + ": release of an object " +
                                         (obj == nullptr ? "that is null" : "it did not make"));
            return false;
        }
        if (!it->second) {
            DiagnosticsLog::Ins().Report("ObjectPool " + name_ + ": object released twice");
            return false;
        }
        it->second = false;
        if (onRelease_) onRelease_(*obj);
        free_.push_back(obj);
        return true;
    }

    size_t FreeCount() const { return free_.size(); }
    size_t UsedCount() const { return all_.size() - free_.size(); }
    size_t TotalCount() const { return all_.size(); }

  private:
    T* Make() {
        std::unique_ptr<T> made = factory_ ? factory_() : nullptr;
        if (!made) {
            DiagnosticsLog::Ins().Report("ObjectPool " + name_ + ": the factory made nothing");
            return nullptr;
        }
        T* raw = made.get();
        all_.push_back(std::move(made));
        handedOut_[raw] = false;
        return raw;
    }

    std::string name_;
    Factory factory_;
    ResetHook onRelease_;
    std::vector<std::unique_ptr<T>> all_;           // every instance made, in making order
    std::vector<T*> free_;                          // given back; the last one is handed out first
    std::unordered_map<const T*, bool> handedOut_;  // every instance made -> handed out now
};

}  // namespace velmora::engine
