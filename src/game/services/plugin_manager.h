// The outside-service adapters, created once at start-up: PluginManager (a context service,
// `Get()`) holds the analytics adapter and starts it in Init, which the boot chain calls
// after the core services and before the tables load. Main thread.
#pragma once

#include <memory>

#include "game/services/analytics_adapter.h"

namespace velmora {

class PluginManager {
  public:
    static PluginManager& Get();  // the instance of the current context
    // Creates the analytics adapter and starts its availability check.
    static void Init();

    AnalyticsAdapter* analyticsAdapter() const { return analyticsAdapter_.get(); }

  private:
    std::unique_ptr<AnalyticsAdapter> analyticsAdapter_;
};

}  // namespace velmora
