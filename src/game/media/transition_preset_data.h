// One look of the full-screen transition: its duration, fade curve, colour, which of the three
// shader slots are in use, the shader number per slot and the 28 shader parameters per slot.
// Each preset is a JSON data file under "Transition Data/" whose keys are the field names, the
// parameters flattened with the slot suffix ("amount_0", "numberOfBlinds_2"). Read by
// TransitionComponent; the effect that draws it is TransitionEffect.
#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/gfx/color.h"

namespace velmora {

// How the cover's strength follows the time of a fade (the curve of the fade to the colour).
enum class TransitionFadeType : int { Linear = 0, EaseIn = 1, EaseOut = 2, EaseInOut = 3 };
inline constexpr std::array<std::string_view, 4> kTransitionFadeTypeNames{"Linear", "EaseIn",
                                                                          "EaseOut", "EaseInOut"};

// The settings of one shader slot. All default to 0; which ones a shader reads is published by
// TransitionShaderUses (transition_effect.h).
struct TransitionShaderParams {
    float amount = 0, amplitude = 0, amplitude1 = 0, amplitude2 = 0, dissolveRadius = 0,
          distance = 0, horizontalAmplitude = 0, horizontalMovement = 0, horizontalWavelength = 0,
          movement = 0, skewAmount = 0, spread = 0, turns = 0, verticalAmplitude = 0,
          verticalMovement = 0, verticalWavelength = 0, wavelength = 0, wavelength1 = 0,
          wavelength2 = 0;
    int bounces = 0, gridSize = 0, horizontalCells = 0, numberOfBlinds = 0, numberOfSections = 0,
        numberOfStripes = 0, rectangles = 0, squares = 0, verticalCells = 0;

    bool operator==(const TransitionShaderParams&) const = default;
};

// The 28 parameters in the order of their names; the index is the bit of a parameter mask.
enum class TransitionParameter : int {
    Amount,
    Amplitude,
    Amplitude1,
    Amplitude2,
    DissolveRadius,
    Distance,
    HorizontalAmplitude,
    HorizontalMovement,
    HorizontalWavelength,
    Movement,
    SkewAmount,
    Spread,
    Turns,
    VerticalAmplitude,
    VerticalMovement,
    VerticalWavelength,
    Wavelength,
    Wavelength1,
    Wavelength2,
    Bounces,
    GridSize,
    HorizontalCells,
    NumberOfBlinds,
    NumberOfSections,
    NumberOfStripes,
    Rectangles,
    Squares,
    VerticalCells,
};
inline constexpr int kTransitionParameterCount = 28;
inline constexpr int kTransitionSlotCount = 3;

struct TransitionParameterInfo {
    std::string_view name;                          // base name, before the slot suffix
    float TransitionShaderParams::*real = nullptr;  // set for the 19 float parameters
    int TransitionShaderParams::*whole = nullptr;   // set for the 9 int parameters
};
// Indexed by TransitionParameter.
const std::array<TransitionParameterInfo, kTransitionParameterCount>& TransitionParameters();

// Copies the parameters whose bits are set in `mask` from `from` into `to`.
void CopyTransitionParameters(const TransitionShaderParams& from, TransitionShaderParams& to,
                              uint32_t mask);

struct TransitionPresetData {
    float transitionTime = 1.0f;  // seconds
    TransitionFadeType fadeType = TransitionFadeType::Linear;
    engine::Color fadeColor = engine::Color::Black();  // the colour the screen is covered with
    std::array<bool, 2> useShader{false, false};       // slots 1 and 2 in use (slot 0 always is)
    std::array<int, kTransitionSlotCount> selectedShaders{0, 0, 0};  // shader number per slot
    std::array<TransitionShaderParams, kTransitionSlotCount>
        parameters;  // per slot, suffix "_0".."_2"

    // Reads every field of a preset file. A missing field keeps its default and a field of the
    // wrong type or range is ignored; both are reported naming `origin`.
    static TransitionPresetData FromJson(const nlohmann::json& json, std::string_view origin);
    nlohmann::json ToJson() const;  // every field, in the file's form

    bool operator==(const TransitionPresetData&) const = default;
};

}  // namespace velmora
