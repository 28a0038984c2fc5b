// Display and power settings that the application asks of the platform at start-up: frame
// rate, screen orientation and whether the screen may dim. Owned by the core system, which
// runs Init() once; the window layer reads the values and applies them.
#pragma once

namespace velmora {

enum class ScreenOrientation : int {
    Portrait = 0,
    Landscape = 1,
};

class AppConfiguration {
  public:
    void Init();

    int TargetFrameRate() const { return targetFrameRate_; }
    ScreenOrientation Orientation() const { return orientation_; }
    bool NeverSleep() const { return neverSleep_; }

  private:
    int targetFrameRate_ = -1;  // frames per second; -1 = platform default
    ScreenOrientation orientation_ = ScreenOrientation::Portrait;
    bool neverSleep_ = false;  // keep the screen on
};

}  // namespace velmora
