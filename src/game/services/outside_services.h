// Outside-service adapters and the rewarded-ad cool-down, first versions. `PluginManager`
// starts the analytics and game-service adapters (none are connected yet, so it only marks
// itself started); `RewardADCoolTime` keeps the ad cool-down, filled by the store issue.
// Called by the boot chain and the core services.
#pragma once

namespace velmora {

class PluginManager {
public:
    static void Init();
    static bool IsStarted();
};

class RewardADCoolTime {
public:
    void Init() { initialized_ = true; }
    bool IsInitialized() const { return initialized_; }

private:
    bool initialized_ = false;
};

}  // namespace velmora
