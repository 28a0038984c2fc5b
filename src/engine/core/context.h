// The process-wide context that owns every service (engine and game alike).
// Static accessors such as `DataBaseManager::Ins()` resolve through `Context::Current()`,
// so a test builds a fresh context, runs, and throws it away with everything it created.
// Constructing a Context makes it current; destroying it restores the one before.
// Services are created on first use by default construction and destroyed in reverse order
// of creation. Single-threaded: the main loop is the only caller.
#pragma once

#include <cassert>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velmora::engine {

class Context {
  public:
    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // The context in force. Asserts when none exists: construct a Context first.
    static Context& Current();
    static bool HasCurrent();

    // The service of type T, created with `T()` on first use.
    template <typename T>
    T& Service() {
        if (T* existing = Find<T>()) return *existing;
        return Install<T>(std::make_unique<T>());
    }

    // The service of type T if it was created or installed, otherwise nullptr.
    template <typename T>
    T* Find() const {
        auto it = index_.find(std::type_index(typeid(T)));
        return it == index_.end() ? nullptr : static_cast<T*>(entries_[it->second].object);
    }

    // Installs a ready-made service (for example a virtual clock or a test back-end).
    // Replacing a service that already exists is programmer misuse.
    template <typename T, typename Impl = T>
    Impl& Install(std::unique_ptr<Impl> service) {
        assert(!Find<T>() && "service already exists: install it before first use");
        Impl* raw = service.get();
        entries_.push_back(Entry{static_cast<T*>(raw), std::shared_ptr<void>(std::move(service)),
                                 std::type_index(typeid(T))});
        index_[std::type_index(typeid(T))] = entries_.size() - 1;
        return *raw;
    }

  private:
    struct Entry {
        void* object;                  // the service, as the type it is registered under
        std::shared_ptr<void> holder;  // owns it with the right deleter
        std::type_index type;          // the type it is registered under
    };
    std::vector<Entry> entries_;  // creation order; destroyed back to front
    std::unordered_map<std::type_index, size_t> index_;
    Context* previous_ = nullptr;  // the context that was current before this one
};

}  // namespace velmora::engine
