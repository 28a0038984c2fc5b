// The full-screen transition effect: a component on a node stretched over the canvas that
// covers the screen with a colour, through up to three stacked shader patterns, over a given
// time in game seconds, uncovers it again and calls back when done. While any of it is on
// screen it swallows pointer input, so nothing half-hidden can be tapped. Driven by
// TransitionComponent (which copies presets into its settings); drawn by the UI tree's pass.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "engine/gfx/color.h"
#include "engine/ui/component.h"
#include "game/media/transition_preset_data.h"

namespace velmora {

// Shader numbers and the parameters each reads:
//   0 Fade     the colour over the whole screen, its opacity following the cover
//   1 Wipe     an edge sweeping across; horizontalMovement < 0 sweeps right to left, spread is
//              the soft edge's width as a share of the screen (0..1)
//   2 Blinds   numberOfBlinds horizontal slats closing downwards
//   3 Stripes  numberOfStripes vertical stripes, alternately from the top and the bottom
//   4 Squares  a grid `squares` cells across whose squares grow from their centres, staggered
//              from the top-left corner by spread (0..1)
//   5 Iris     a circle around the centre that closes
// Any other number draws as Fade.
enum class TransitionShader : int {
    Fade = 0,
    Wipe = 1,
    Blinds = 2,
    Stripes = 3,
    Squares = 4,
    Iris = 5
};
inline constexpr int kTransitionShaderCount = 6;

// The parameters `shader` reads, as a mask of TransitionParameter bits (0 for unknown numbers).
uint32_t TransitionShaderParameterMask(int shader);
bool TransitionShaderUses(int shader, TransitionParameter parameter);
bool IsKnownTransitionShader(int shader);

class TransitionEffect final : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "TransitionEffect";
    std::string_view TypeName() const override { return kTypeName; }

    enum class Phase { Idle, Covering, Uncovering };

    // --- Settings, read when a cover or uncover starts (drawing reads them every frame) ---
    float transitionTime = 1.0f;  // seconds of the next cover or uncover
    TransitionFadeType fadeType = TransitionFadeType::Linear;
    engine::Color fadeColor = engine::Color::Black();
    std::array<bool, 2> useShader{false, false};                     // slots 1 and 2
    std::array<int, kTransitionSlotCount> selectedShaders{0, 0, 0};  // shader number per slot
    std::array<TransitionShaderParams, kTransitionSlotCount> parameters;
    // The shader each slot draws with; empty: the slot draws nothing. Slot 0 starts as Fade.
    std::array<std::optional<int>, kTransitionSlotCount> materials{0, std::nullopt, std::nullopt};

    // Starts covering (or uncovering) from wherever the cover is now, over transitionTime; the
    // callback runs once the screen is fully covered (uncovered). A start replaces the move in
    // progress, whose callback is then dropped.
    void Cover(std::function<void()> onCovered = {});
    void Uncover(std::function<void()> onUncovered = {});
    // Covers over the first half of transitionTime, uncovers over the second, then calls back.
    void CoverThenUncover(std::function<void()> onDone = {});

    Phase CurrentPhase() const { return phase_; }
    float Amount() const { return amount_; }  // 0 uncovered .. 1 covered, linear in time
    float Coverage() const;                   // Amount through the fade curve
    bool BlocksInput() const { return phase_ != Phase::Idle || amount_ > 0.0f; }

    void Update(double dt) override;
    void Draw(engine::DrawList& list, const engine::DrawContext& ctx) override;
    bool IsRaycastTarget() const override { return BlocksInput(); }
    uint32_t PointerHandlers() const override;  // takes every kind, and does nothing with it

  private:
    void Start(Phase phase, float target, double duration, std::function<void()> onDone,
               bool thenUncover);
    void DrawSlot(engine::DrawList& list, const engine::Rect& screen, engine::Color color,
                  int shader, const TransitionShaderParams& params, float coverage) const;

    Phase phase_ = Phase::Idle;
    float amount_ = 0.0f;       // 0..1
    float from_ = 0.0f;         // amount when the move started
    float to_ = 0.0f;           // amount it ends at
    double start_ = 0.0;        // game seconds
    double duration_ = 0.0;     // seconds
    bool thenUncover_ = false;  // a flash: uncover over duration_ once covered
    std::function<void()> onDone_;
};

}  // namespace velmora
