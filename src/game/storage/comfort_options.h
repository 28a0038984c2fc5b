// The player's comfort options, kept in the preference store next to the other options: the
// text size (three steps, a factor on the chat bubbles' and the panels' text), reduced motion
// (slides and pulses become short fades) and auto-advance (the panels that wait for a tap go
// on by themselves). A stored value outside its range reads as the default. Read by the
// screens and the chat cells, written by the settings screen (flushed at once). Main thread.
#pragma once

#include <array>
#include <string_view>

namespace velmora {

class ComfortOptions {
  public:
    static constexpr std::string_view kTextSizeKey = "ComfortTextSize";
    static constexpr std::string_view kReducedMotionKey = "ComfortReducedMotion";
    static constexpr std::string_view kAutoAdvanceKey = "ComfortAutoAdvance";
    static constexpr std::array<float, 3> kTextScales{1.0f, 1.15f, 1.3f};  // by step
    static constexpr double kFadeSeconds = 0.15;  // what a slide becomes under reduced motion

    static int TextSize();              // 0 standard, 1 large, 2 largest
    static void SetTextSize(int step);  // clamped to 0..2
    static float TextScale() { return kTextScales[static_cast<size_t>(TextSize())]; }
    static bool ReducedMotion();
    static void SetReducedMotion(bool on);
    static bool AutoAdvance();
    static void SetAutoAdvance(bool on);
};

}  // namespace velmora
