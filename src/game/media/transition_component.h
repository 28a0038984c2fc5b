// The scene's screen transition: chooses a preset from "Transition Data/" (one JSON file per
// preset, in file-name order, so the list index is the preset id), copies it into the
// TransitionEffect on the same node and starts covering or uncovering. The node is the last
// child of the canvas, above every screen and popup, and is kept there every frame.
// Installed by the boot (Install); screens, the scene moves and the chat's transition command
// reach it through TransitionComponent::Get(). Main thread only.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/ui/component.h"
#include "game/media/transition_effect.h"
#include "game/media/transition_preset_data.h"

namespace velmora {

class TransitionComponent final : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "TransitionComponent";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr std::string_view PresetDataPath = "Transition Data/";
    static constexpr std::string_view kNodeName = "Transition";

    // The scene's instance. When the canvas has none, that is reported and one is installed,
    // so a fade never goes missing.
    static TransitionComponent& Get();
    // Builds the transition node as the canvas's top child and reads the presets; answers the
    // existing instance when there is one.
    static TransitionComponent& Install();

    explicit TransitionComponent(TransitionEffect& effect) : effect_(effect) {}

    // Reads every preset under PresetDataPath. A file that cannot be read keeps its place with
    // the default look (a one-second black fade); no files at all leave that default as the
    // only preset. Both are reported.
    void LoadPresets();
    const std::vector<TransitionPresetData>& Presets() const { return transitionPresets_; }

    // Unless `id` is -1, applies preset `id` with its colour; then covers the screen over
    // `time` seconds and runs `onComplete` once it is covered. Answers the duration.
    float FadeOut(int id, float time, std::function<void()> onComplete = {});
    // Unless `id` is -1, applies preset `id` keeping the colour in force; then uncovers the
    // screen over `time` seconds and runs `onComplete` once it is clear. Answers the duration.
    float FadeIn(int id, float time, std::function<void()> onComplete = {});
    // Applies preset 2 with its colour and duration, covers and uncovers within that duration,
    // then runs `onComplete`. Answers the duration.
    float Flash(std::function<void()> onComplete = {});
    // Copies preset `id` into the effect (ids out of range are reported and use preset 0);
    // the colour only when `setTransitionColor`.
    void SetTransitionShader(int id, bool setTransitionColor);

    TransitionEffect& Effect() { return effect_; }

  private:
    float Duration(float time) const;  // `time`, or 0 (reported) when negative

    TransitionEffect& effect_;  // on the same node
    std::vector<TransitionPresetData> transitionPresets_{TransitionPresetData{}};
};

}  // namespace velmora
