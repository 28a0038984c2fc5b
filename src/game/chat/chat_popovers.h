// The four front elements laid over the chat list: the monologue card with its pulse, the
// animation player over a backdrop, the enlarged picture and the highlighted (focused)
// message. Each shows one node when activated, sizes itself from its text or picture, and
// relayouts the chat list when it is hidden while showing. Components of the chat tab's
// template (types named like the classes); ChatUIComponent opens and hides them. Main loop.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/geometry.h"
#include "engine/tween/tween.h"
#include "engine/ui/child_binding.h"
#include "engine/ui/image_view.h"
#include "engine/ui/node.h"
#include "engine/ui/text.h"
#include "game/chat/chat_cell_views.h"
#include "game/chat/chat_cells.h"
#include "game/media/animator.h"

namespace velmora::engine {
class TemplateValues;
}

namespace velmora {

// Properties: backgroundImageRectTransform (default "Background"), thumbnailImage (default
// "Background/Portrait"), text (default "Background/Text"), animateOnActive,
// resizeElementsOnActive, animationScaleFactor, defaultTextRectSize, contentSpace,
// contentPadding.
class MonologPopoverUIComponent final : public PopoverUIComponent {
  public:
    static constexpr std::string_view kTypeName = "MonologPopoverUIComponent";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr float kTextOffsetWithPortrait =
        -140.0f;                                         // canvas units below the text's anchor
    static constexpr double kPulseStepSeconds = 0.5;     // each scale step
    static constexpr double kPortraitLagSeconds = 0.25;  // the portrait follows the card

    void ReadTemplate(const engine::TemplateValues& props);
    void Awake() override;
    // The children it binds, in binding order (paths below the popover root).
    static std::span<const engine::ChildBinding<MonologPopoverUIComponent>> Children();

    using PopoverUIComponent::Activate;
    // Shows the node's prepared text, with the speaker's portrait above it (text centred at the
    // top) or without one (text left-aligned, centred vertically); sizes the card and starts
    // the pulse as the flags say.
    void Activate(int index) override;
    // Stops the pulse and, when showing, relayouts the list snapped to its end.
    void Inactivate() override;

    bool animateOnActive = false;                          // run the pulse while shown
    bool resizeElementsOnActive = false;                   // size text box and card from the text
    float animationScaleFactor = 1.05f;                    // scale at the top of the pulse
    engine::Vec2 defaultTextRectSize{700.0f, 400.0f};      // canvas units, smallest text box
    float contentSpace = 100.0f;                           // canvas units
    engine::Vec2 contentPadding{100.0f, 100.0f};           // canvas units, card size minus contents
    engine::Node* backgroundImageRectTransform = nullptr;  // the card
    engine::ImageView* thumbnailImage = nullptr;           // the portrait
    engine::Text* text = nullptr;
    engine::Sequence _animationSequence;  // the running pulse

  private:
    void StartPulse();

    std::vector<std::string> childPaths_;  // as the template names them
};

// Properties: animator (default "Animation"), contentImage (default "Content").
class AnimationPopoverUIComponent final : public PopoverUIComponent, public IAnimationComponent {
  public:
    static constexpr std::string_view kTypeName = "AnimationPopoverUIComponent";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr std::string_view AnimationTextureLocation = "Images/Animations/{0}/{0}_000";
    static constexpr std::string_view kBackdropSprite = "bg__factory_00";

    void ReadTemplate(const engine::TemplateValues& props);
    void Awake() override;
    // The children it binds, in binding order (paths below the popover root).
    static std::span<const engine::ChildBinding<AnimationPopoverUIComponent>> Children();

    // Also puts the animator on the shared override configuration.
    void Initialize(ChatUIComponent& sender) override;
    using PopoverUIComponent::Activate;
    // Shows the backdrop fitted to the popover and plays the clip the node's text names; the
    // chat goes on when the clip ends, at once when the backdrop is missing.
    void Activate(int index, bool snapToBottom) override;
    // When showing and SnapToBottomOnInactive is set, relayouts the list snapped to its end.
    void Inactivate() override;

    void PlayAnimation(std::string_view /*animationKey*/) override {}
    void PlayEffectSound(std::string_view fileName) override;
    // The chat goes on with the next node, once per activation.
    void OnAnimationEnd() override;

    Animator* animator = nullptr;
    engine::ImageView* contentImage = nullptr;  // the backdrop
    int index = 0;                              // the node shown

  private:
    std::vector<std::string> childPaths_;  // as the template names them
    uint64_t activation_ =
        0;               // counts activations, so a late clip load of an earlier one is dropped
    bool ended_ = true;  // the current activation has handed the chat on
};

// Property: contentImage (default "Content").
class ImagePopoverUIComponent final : public PopoverUIComponent {
  public:
    static constexpr std::string_view kTypeName = "ImagePopoverUIComponent";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr std::string_view ImagePath = "Images/";

    void ReadTemplate(const engine::TemplateValues& props);
    void Awake() override;
    // The children it binds, in binding order (paths below the popover root).
    static std::span<const engine::ChildBinding<ImagePopoverUIComponent>> Children();

    // Keeps the chat screen, makes the picture keep its shape and hides; stays where it is
    // among its siblings.
    void Initialize(ChatUIComponent& sender) override;
    using PopoverUIComponent::Activate;
    // Shows the picture the node's text names; stays hidden without one.
    void Activate(int index, bool snapToBottomOnInactive) override;
    // When showing, relayouts the list (snapped when the flag given to Activate was set).
    void Inactivate() override;

    engine::ImageView* contentImage = nullptr;

  private:
    std::vector<std::string> childPaths_;  // as the template names them
};

// Properties: profileImage (default "Profile"), chatBackground (default "ChatBackground"),
// text (default "ChatBackground/Text"), imageFixedHeight, contentPadding, textMaxWidth,
// textPadding.
class FocusedChatPopoverUIComponent final : public FocusedChatPopover {
  public:
    static constexpr std::string_view kTypeName = "FocusedChatPopoverUIComponent";
    std::string_view TypeName() const override { return kTypeName; }

    void ReadTemplate(const engine::TemplateValues& props);
    void Awake() override;
    // The children it binds, in binding order (paths below the popover root).
    static std::span<const engine::ChildBinding<FocusedChatPopoverUIComponent>> Children();

    using PopoverUIComponent::Activate;
    // The node's text as it is written, in a box at least textMaxWidth wide inside the chat
    // background, over the speaker's picture (named by value1 when command1 is Param).
    void Activate(int index, bool snapToBottomOnInactive) override;
    // When showing, relayouts the list (snapped when the flag given to Activate was set).
    void Inactivate() override;
    float ImageFixedHeight() const override { return imageFixedHeight; }
    float ContentPadding() const override { return contentPadding; }

    engine::ImageView* profileImage = nullptr;
    engine::Node* chatBackground = nullptr;
    engine::Text* text = nullptr;
    float imageFixedHeight = 1080.0f;          // canvas units, height of the speaker's picture
    float contentPadding = 80.0f;              // canvas units
    float textMaxWidth = 980.0f;               // canvas units, narrowest text box
    engine::Vec2 textPadding{100.0f, 100.0f};  // canvas units, chat background minus text box

  private:
    std::vector<std::string> childPaths_;  // as the template names them
};

}  // namespace velmora
