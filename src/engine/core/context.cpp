#include "engine/core/context.h"

namespace velmora::engine {

namespace {
Context* g_current = nullptr;
}

Context::Context() : previous_(g_current) { g_current = this; }

Context::~Context() {
    // Newest first. A service leaves the index before it is destroyed, so a destructor that
    // looks up another service never finds one that is already gone.
    while (!entries_.empty()) {
        Entry entry = std::move(entries_.back());
        entries_.pop_back();
        index_.erase(entry.type);
        entry.holder.reset();
    }
    g_current = previous_;
}

Context& Context::Current() {
    assert(g_current && "no engine::Context exists: construct one first");
    return *g_current;
}

bool Context::HasCurrent() { return g_current != nullptr; }

}  // namespace velmora::engine
