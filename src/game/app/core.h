// The core services, created once at boot and reached through `Core::System()`: the
// configuration values and the two option stores (context services of the floors below, which
// reach them directly), the window-name stack, the platform configuration and the rewarded-ad
// cool-down. Lives in the context, so a test that builds a fresh context gets fresh core
// services. Depends on the config, storage and services modules.
#pragma once

#include "game/app/app_configuration.h"
#include "game/app/window_manager.h"
#include "game/config/setting.h"
#include "game/services/reward_ad_cool_time.h"
#include "game/storage/option_setting.h"

namespace velmora {

class _CoreSystem {
  public:
    // Creates the configuration values and option stores unless they exist, then runs
    // AppConfiguration::Init, Define::InitUILanguages and RewardADCoolTime::Init.
    _CoreSystem();

    velmora::Setting& Setting() { return setting_; }
    velmora::OptionSetting& OptionSetting() { return optionSetting_; }
    velmora::OpitonSettingWithPlaying& OpitonSettingWithPlaying() { return optionWithPlaying_; }
    velmora::WindowManager& WindowManager() { return windowManager_; }
    velmora::AppConfiguration& GetAppConfiguration() { return appConfiguration_; }
    velmora::RewardADCoolTime& RewardADCoolTime() { return rewardAdCoolTime_; }

  private:
    velmora::Setting& setting_;
    velmora::OptionSetting& optionSetting_;
    velmora::OpitonSettingWithPlaying& optionWithPlaying_;
    velmora::WindowManager windowManager_;
    velmora::AppConfiguration appConfiguration_;
    velmora::RewardADCoolTime rewardAdCoolTime_;
};

class Core {
  public:
    static void Init();  // creates the core services unless they exist
    // The core services, created on first use like the stores they gather: a screen built
    // before the boot (a test of one panel) finds them too.
    static _CoreSystem& System();
};

}  // namespace velmora
