/*
 * Creates the analytics adapter once per context and starts its check; a later Init finds the
 * adapter and returns at once.
 */
#include "game/services/plugin_manager.h"

#include "engine/core/context.h"

namespace velmora {

PluginManager& PluginManager::Get() { return engine::Context::Current().Service<PluginManager>(); }

void PluginManager::Init() {
    PluginManager& self = Get();
    if (self.analyticsAdapter_) return;
    self.analyticsAdapter_ = std::make_unique<AnalyticsAdapter>();
    self.analyticsAdapter_->Initialize();
}

}  // namespace velmora
