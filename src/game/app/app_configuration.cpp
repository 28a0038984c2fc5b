/*
 * Replaces the defaults with 60 frames per second and a screen kept on.
 */
#include "game/app/app_configuration.h"

namespace velmora {

void AppConfiguration::Init() {
    targetFrameRate_ = 60;
    orientation_ = ScreenOrientation::Portrait;
    neverSleep_ = true;
}

}  // namespace velmora
