/*
 * Builds the one _CoreSystem of the current context on first request and hands it out from there.
 */
#include "game/app/core.h"

#include <memory>

#include "engine/core/context.h"
#include "game/config/define.h"

namespace velmora {

_CoreSystem::_CoreSystem()
    : setting_(velmora::Setting::Ins()),
      optionSetting_(velmora::OptionSetting::Ins()),
      optionWithPlaying_(velmora::OpitonSettingWithPlaying::Ins()) {
    appConfiguration_.Init();
    Define::InitUILanguages();
    rewardAdCoolTime_.Init();
}

void Core::Init() {
    auto& context = engine::Context::Current();
    // Installs only when Find comes back empty, so repeated calls keep the existing object and its
    // state.
    if (!context.Find<_CoreSystem>()) context.Install<_CoreSystem>(std::make_unique<_CoreSystem>());
}

_CoreSystem& Core::System() {
    Init();
    return *engine::Context::Current().Find<_CoreSystem>();
}

}  // namespace velmora
