// Outside-service adapters and the rewarded-ad cool-down, first versions. `PluginManager`
// starts the analytics and game-service adapters and `RewardADCoolTime` keeps the ad cool-down;
// no adapter is connected and the store does not exist yet, so both start with nothing to do.
// Called by the boot chain and the core services.
#pragma once

namespace velmora {

class PluginManager {
  public:
    static void Init() {}
};

class RewardADCoolTime {
  public:
    void Init() {}
};

}  // namespace velmora
