/*
 * Keeps a started flag in a service of the current context: Init sets it and IsStarted reads it
 * back.
 */
#include "game/services/outside_services.h"

#include "engine/core/context.h"

namespace velmora {

namespace {
struct PluginState {
    bool started = false;
};
}  // namespace

void PluginManager::Init() { engine::Context::Current().Service<PluginState>().started = true; }
bool PluginManager::IsStarted() { return engine::Context::Current().Service<PluginState>().started; }

}  // namespace velmora
