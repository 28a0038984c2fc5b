#include "engine/core/context.h"

namespace velmora::engine {

namespace {
Context* g_current = nullptr;
}

Context::Context() : previous_(g_current) { g_current = this; }

Context::~Context() {
    while (!entries_.empty()) entries_.pop_back();
    index_.clear();
    g_current = previous_;
}

Context& Context::Current() {
    assert(g_current && "no engine::Context exists: create one (engine::ScopedContext) first");
    return *g_current;
}

bool Context::HasCurrent() { return g_current != nullptr; }

}  // namespace velmora::engine
