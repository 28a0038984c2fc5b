/*
 * Builds one tween per call, a slide or a fade as the stored reduced-motion option says at that
 * moment, and leaves killing an earlier tween to the caller.
 */
#include "game/screens/over_screen_motion.h"

#include "engine/ui/node_tweens.h"
#include "game/storage/comfort_options.h"

namespace velmora {

engine::Tween MoveOverScreen(engine::Node& node, engine::CanvasGroup& group, float y,
                             double seconds, engine::Ease ease, bool appearing, const void* owner,
                             std::function<void()> onComplete) {
    if (!ComfortOptions::ReducedMotion()) {
        // A fade that ran before may have left the group at alpha 0, and the slide never touches
        // alpha, so the panel would move unseen.
        group.alpha = 1.0f;
        return engine::TweenAnchoredY(node, y, seconds)
            .SetEase(ease)
            .SetOwner(owner)
            .OnComplete(std::move(onComplete));
    }
    // The tween's lambdas outlive this call and keep these pointers, so node and group must live
    // until it ends or is killed.
    engine::CanvasGroup* fading = &group;
    engine::Node* moving = &node;
    if (appearing) {
        node.SetAnchoredPosition({node.AnchoredPosition().x, y});
        group.alpha = 0.0f;
    }
    return engine::TweenManager::Ins()
        .To<float>([fading] { return fading->alpha; }, [fading](float a) { fading->alpha = a; },
                   appearing ? 1.0f : 0.0f, ComfortOptions::kFadeSeconds)
        .SetEase(engine::Ease::Linear)
        .SetOwner(owner)
        .OnComplete([moving, y, appearing, done = std::move(onComplete)] {
            if (!appearing) moving->SetAnchoredPosition({moving->AnchoredPosition().x, y});
            if (done) done();
        });
}

}  // namespace velmora
