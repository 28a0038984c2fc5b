/*
 * Moves a cover amount between 0 and 1 over game time and paints it in the fade colour through
 * stacked patterns. Cover, Uncover and CoverThenUncover hand a target, a duration and a callback
 * to Start, which records them without touching the amount. Update works out the amount from the
 * clock, turns a flash round at its middle and runs the callback at the end. Draw bends the amount
 * through the fade curve and passes it to DrawSlot for the slots that hold a shader. The cases of
 * the parameter mask have to agree with what DrawSlot reads.
 */
#include "game/media/transition_effect.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <utility>

#include "engine/loop/loop.h"
#include "engine/tween/ease.h"
#include "engine/ui/node.h"
#include "game/story/data_error.h"

namespace velmora {

namespace {

using engine::Color;
using engine::Rect;

// Game times closer than this count as equal, as the scheduler's waits do.
constexpr double kTimeEpsilon = 1e-9;  // seconds
constexpr int kSoftEdgeSteps = 8;      // bands of a wipe's soft edge
constexpr float kIrisStrip = 8.0f;     // canvas units per row of the iris

constexpr uint32_t Bit(TransitionParameter p) { return 1u << static_cast<int>(p); }

engine::Ease CurveOf(TransitionFadeType type) {
    switch (type) {
        case TransitionFadeType::EaseIn:
            return engine::Ease::InCubic;
        case TransitionFadeType::EaseOut:
            return engine::Ease::OutCubic;
        case TransitionFadeType::EaseInOut:
            return engine::Ease::InOutCubic;
        case TransitionFadeType::Linear:
            break;
    }
    return engine::Ease::Linear;
}

// An empty function is skipped, since calling it would throw. A standard exception is reported and
// stops here, so it does not unwind through Update.
void RunCallback(const std::function<void()>& fn) {
    if (!fn) return;
    try {
        fn();
    } catch (const std::exception& e) {
        ReportDataError(std::string("transition callback failed: ") + e.what());
    }
}

}  // namespace

uint32_t TransitionShaderParameterMask(int shader) {
    using TP = TransitionParameter;
    switch (static_cast<TransitionShader>(shader)) {
        case TransitionShader::Fade:
            return 0;
        case TransitionShader::Wipe:
            return Bit(TP::HorizontalMovement) | Bit(TP::Spread);
        case TransitionShader::Blinds:
            return Bit(TP::NumberOfBlinds);
        case TransitionShader::Stripes:
            return Bit(TP::NumberOfStripes);
        case TransitionShader::Squares:
            return Bit(TP::Squares) | Bit(TP::Spread);
        case TransitionShader::Iris:
            return 0;
    }
    return 0;
}

bool TransitionShaderUses(int shader, TransitionParameter parameter) {
    return (TransitionShaderParameterMask(shader) & Bit(parameter)) != 0;
}

bool IsKnownTransitionShader(int shader) { return shader >= 0 && shader < kTransitionShaderCount; }

// The curve is applied to the amount and not to the elapsed time, so an uncover retraces the
// cover's curve backwards and a move that starts half-way carries on without a jump. With a cubic
// ease-in, amount 0.5 gives coverage 0.125.
float TransitionEffect::Coverage() const {
    return static_cast<float>(engine::EaseValue(CurveOf(fadeType), amount_));
}

void TransitionEffect::Cover(std::function<void()> onCovered) {
    Start(Phase::Covering, 1.0f, transitionTime, std::move(onCovered), false);
}

void TransitionEffect::Uncover(std::function<void()> onUncovered) {
    Start(Phase::Uncovering, 0.0f, transitionTime, std::move(onUncovered), false);
}

void TransitionEffect::CoverThenUncover(std::function<void()> onDone) {
    Start(Phase::Covering, 1.0f, transitionTime / 2.0, std::move(onDone), true);
}

void TransitionEffect::Start(Phase phase, float target, double duration,
                             std::function<void()> onDone, bool thenUncover) {
    phase_ = phase;
    engine::Loop::Ins().KeepAwake();
    // The move takes the full duration however short the way is: going from 0.4 to 1 in 2 seconds
    // raises the amount by 0.3 a second.
    from_ = amount_;
    to_ = target;
    start_ = engine::Loop::Ins().Now();
    duration_ = std::max(0.0, duration);
    thenUncover_ = thenUncover;
    onDone_ = std::move(onDone);
}

void TransitionEffect::Update(double /*dt*/) {
    if (phase_ == Phase::Idle) return;
    engine::Loop::Ins().KeepAwake();
    const double now = engine::Loop::Ins().Now();
    const double elapsed = now - start_;
    const bool over = elapsed + kTimeEpsilon >= duration_;
    // The fraction is pinned to 1 at the end, so a late frame does not overshoot the target, and a
    // zero duration skips the division.
    const double f = over || duration_ <= 0.0 ? 1.0 : elapsed / duration_;
    amount_ = static_cast<float>(from_ + (to_ - from_) * f);
    if (!over) return;
    if (thenUncover_) {
        // The flash turns round at the moment it was due, not at this frame's time.
        const double turn = start_ + duration_;
        // The amount has just reached full cover, so the second move starts from there. The
        // callback travels along to run after the uncovering, and false keeps the move from
        // turning again.
        Start(Phase::Uncovering, 0.0f, duration_, std::move(onDone_), false);
        // Start has set start_ to the current time, so this has to come after it. A half of 0.5
        // seconds begun at 10.0 and seen over at 10.52 uncovers from 10.5 and is due at 11.0.
        start_ = turn;
        return;
    }
    phase_ = Phase::Idle;
    // The callback may call Cover or Uncover, which overwrite onDone_ and phase_. Run from the
    // member, the function would be replaced while executing; setting Idle afterwards would cancel
    // the new move.
    const std::function<void()> done = std::move(onDone_);
    onDone_ = nullptr;
    RunCallback(done);  // may start the next move
}

uint32_t TransitionEffect::PointerHandlers() const {
    return engine::kHandlesDown | engine::kHandlesUp | engine::kHandlesClick |
           engine::kHandlesDrag | engine::kHandlesScroll;
}

void TransitionEffect::Draw(engine::DrawList& list, const engine::DrawContext& ctx) {
    const float coverage = std::clamp(Coverage(), 0.0f, 1.0f);
    if (coverage <= 0.0f) return;
    const Rect screen = GetNode().WorldRect();
    const Color color = fadeColor.WithAlpha(fadeColor.a * ctx.alpha);
    // The test asks whether the slot holds a number, not whether it is nonzero, so 0 still draws
    // as Fade. Later slots paint over earlier ones, so the layers of a translucent colour add up.
    for (int slot = 0; slot < kTransitionSlotCount; ++slot)
        if (materials[slot])
            DrawSlot(list, screen, color, *materials[slot], parameters[slot], coverage);
}

void TransitionEffect::DrawSlot(engine::DrawList& list, const Rect& screen, Color color, int shader,
                                const TransitionShaderParams& params, float coverage) const {
    const auto shape = IsKnownTransitionShader(shader) ? static_cast<TransitionShader>(shader)
                                                       : TransitionShader::Fade;
    if (shape == TransitionShader::Fade)
        return list.FillRect(screen, color.WithAlpha(color.a * coverage));
    // Patterns meet exactly at full cover; one rectangle then avoids seams between their pieces.
    if (coverage >= 1.0f) return list.FillRect(screen, color);

    switch (shape) {
        case TransitionShader::Wipe: {
            const float spread = std::clamp(params.spread, 0.0f, 1.0f) * screen.w;
            // The front travels the screen's width plus the soft edge, so the solid part reaches
            // the far side at full cover. On a width of 1000 with spread 0.2, coverage 0.5 puts
            // the front at 600 and the solid part's end at 400.
            const float edge = coverage * (screen.w + spread);  // the front of the soft edge
            const float solid = std::max(0.0f, edge - spread);
            const bool leftward = params.horizontalMovement < 0.0f;
            auto band = [&](float from, float to, float alpha) {
                // Positions count from the side the wipe starts on, so both directions share the
                // clipping and are mirrored once, in x.
                from = std::clamp(from, 0.0f, screen.w), to = std::clamp(to, 0.0f, screen.w);
                if (to <= from) return;
                const float x = leftward ? screen.Right() - to : screen.x + from;
                list.FillRect({x, screen.y, to - from, screen.h}, color.WithAlpha(color.a * alpha));
            };
            band(0.0f, solid, 1.0f);
            if (spread > 0.0f)
                for (int i = 0; i < kSoftEdgeSteps; ++i) {
                    const float a = solid + (edge - solid) * static_cast<float>(i) / kSoftEdgeSteps;
                    const float b =
                        solid + (edge - solid) * static_cast<float>(i + 1) / kSoftEdgeSteps;
                    // Opacity is taken at the band's middle: 0.9375 for the first of the eight,
                    // 0.0625 for the last.
                    band(a, b, 1.0f - (static_cast<float>(i) + 0.5f) / kSoftEdgeSteps);
                }
            return;
        }
        case TransitionShader::Blinds: {
            // The count defaults to 0, so it is raised to 1 before it divides the height.
            const int n = std::max(1, params.numberOfBlinds);
            const float slat = screen.h / static_cast<float>(n);
            for (int i = 0; i < n; ++i)
                list.FillRect(
                    {screen.x, screen.y + slat * static_cast<float>(i), screen.w, slat * coverage},
                    color);
            return;
        }
        case TransitionShader::Stripes: {
            const int n = std::max(1, params.numberOfStripes);
            const float width = screen.w / static_cast<float>(n), height = screen.h * coverage;
            for (int i = 0; i < n; ++i) {
                const float y = i % 2 == 0 ? screen.y : screen.Bottom() - height;
                list.FillRect({screen.x + width * i, y, width, height}, color);
            }
            return;
        }
        case TransitionShader::Squares: {
            const int columns = std::max(1, params.squares);
            const float cell = screen.w / static_cast<float>(columns);
            // Cells are square, so the rows follow from the width. Rounding up lets the last row
            // hang over the bottom instead of leaving a gap: 1000 by 450 with 10 columns gives
            // cells of 100 and 5 rows.
            const int rows = std::max(1, static_cast<int>(std::ceil(screen.h / cell)));
            const float spread = std::clamp(params.spread, 0.0f, 1.0f);
            const float diagonal = static_cast<float>(std::max(1, columns + rows - 2));
            for (int row = 0; row < rows; ++row)
                for (int column = 0; column < columns; ++column) {
                    const float order =
                        static_cast<float>(row + column) / diagonal;  // 0 top-left .. 1
                    // With spread 0.5 the top-left cell is full from coverage 0.67 on, while the
                    // bottom-right one starts at 0.33 and is full at 1.
                    const float grown =
                        std::clamp(coverage * (1.0f + spread) - spread * order, 0.0f, 1.0f);
                    if (grown <= 0.0f) continue;
                    const float side = cell * grown;
                    const float cx = screen.x + cell * (column + 0.5f),
                                cy = screen.y + cell * (row + 0.5f);
                    list.FillRect({cx - side / 2, cy - side / 2, side, side}, color);
                }
            return;
        }
        case TransitionShader::Iris: {
            const float cx = screen.x + screen.w / 2, cy = screen.y + screen.h / 2;
            // Half the diagonal is the radius that just reaches the corners, so at coverage 0 the
            // circle holds the whole screen. On 600 by 800 that is 500, and coverage 0.4 leaves
            // 300.
            const float radius = (1.0f - coverage) * std::hypot(screen.w / 2, screen.h / 2);
            for (float y = screen.y; y < screen.Bottom(); y += kIrisStrip) {
                const float h = std::min(kIrisStrip, screen.Bottom() - y);
                const float dy = std::abs(y + h / 2 - cy);
                // Rows that miss the circle are filled whole, which also keeps the root below from
                // going negative.
                if (dy >= radius) {
                    list.FillRect({screen.x, y, screen.w, h}, color);
                    continue;
                }
                // Half the chord at the row's middle: radius 300 and distance 180 give 240, so on
                // a width of 600 a piece of 60 is filled on both sides.
                const float half = std::sqrt(radius * radius - dy * dy);
                if (cx - half > screen.x)
                    list.FillRect({screen.x, y, cx - half - screen.x, h}, color);
                if (cx + half < screen.Right())
                    list.FillRect({cx + half, y, screen.Right() - cx - half, h}, color);
            }
            return;
        }
        case TransitionShader::Fade:
            break;
    }
}

}  // namespace velmora
