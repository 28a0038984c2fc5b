/*
 * Drives four overlays of the chat list through one cycle: ReadTemplate stores child paths and
 * tuning values, Awake binds the child pointers from those paths, Activate fills and sizes the
 * overlay from one node, and Inactivate hides it. Activate and the Initialize overrides
 * dereference the bound pointers, so Awake has to run before them. An overlay that is showing has
 * the chat list laid out again before it is hidden; the animation overlay does so only if its snap
 * flag is set. That overlay also moves the chat on, through ContinueToNextId.
 */
#include "game/chat/chat_popovers.h"

#include <algorithm>
#include <string>

#include "engine/ui/node_tweens.h"
#include "engine/ui/template_library.h"
#include "game/chat/chat_text.h"
#include "game/chat/chat_ui_component.h"
#include "game/media/animation_utility.h"
#include "game/media/sound_manager.h"
#include "game/resources/sprite_and_font_service.h"
#include "game/resources/sprite_atlas.h"
#include "game/story/data_error.h"
#include "game/story/value_parsers.h"
#include "game/story/vocabulary.h"
#include "game/tables/data_base_manager.h"
#include "game/tables/table.h"

namespace velmora {
namespace {

// Relayouts the chat list (as `snapToBottom` says) when the popover is showing, then hides it.
void HideWithRelayout(PopoverUIComponent& popover, bool snapToBottom) {
    // The check comes before the node is switched off, so hiding an overlay that is not showing
    // leaves the list's layout and scroll position alone.
    if (popover.IsShowing() && popover.chatComponent)
        popover.chatComponent->ResizeScrollRect(snapToBottom);
    popover.GetNode().SetActive(false);
}

}  // namespace

// --- MonologPopoverUIComponent ---------------------------------------------------------------

std::span<const engine::ChildBinding<MonologPopoverUIComponent>>
MonologPopoverUIComponent::Children() {
    using Self = MonologPopoverUIComponent;
    // Static storage is required here: the returned span points into this array and outlives the
    // call.
    static constexpr engine::ChildBinding<Self> kChildren[] = {
        engine::Child<&Self::backgroundImageRectTransform>("backgroundImageRectTransform",
                                                           "Background"),
        engine::Child<&Self::thumbnailImage>("thumbnailImage", "Background/Portrait"),
        engine::Child<&Self::text>("text", "Background/Text"),
    };
    return kChildren;
}

void MonologPopoverUIComponent::ReadTemplate(const engine::TemplateValues& props) {
    // Only the paths are kept at this point; the pointers stay null until Awake resolves them.
    childPaths_ = engine::ReadChildPaths(props, Children());
    // Each read hands over the member's current value as the fallback, so the defaults in the
    // class declaration apply to properties the template leaves out.
    animateOnActive = props.Bool("animateOnActive", animateOnActive);
    resizeElementsOnActive = props.Bool("resizeElementsOnActive", resizeElementsOnActive);
    animationScaleFactor = props.Number("animationScaleFactor", animationScaleFactor);
    defaultTextRectSize = props.Vector("defaultTextRectSize", defaultTextRectSize);
    contentSpace = props.Number("contentSpace", contentSpace);
    contentPadding = props.Vector("contentPadding", contentPadding);
}

void MonologPopoverUIComponent::Awake() {
    engine::BindChildren(*this, GetNode(), Children(), childPaths_);
}

void MonologPopoverUIComponent::Activate(int index) {
    const ChatData node = ChatNodeOrEmpty(index);
    GetNode().SetActive(true);
    engine::Node& portrait = thumbnailImage->GetNode();
    // An earlier node without a portrait may have switched this off, so it is switched on again
    // before the choice below.
    portrait.SetActive(true);

    engine::Node& box = text->GetNode();
    // Only the vertical offset depends on the portrait; x is read back so the horizontal placement
    // from the template survives.
    const float x = box.AnchoredPosition().x;
    if (node.thumbnail != 0) {
        thumbnailImage->sprite =
            FindSprite(DataBaseManager::Ins().GetSourceList(node.thumbnail).Image);
        ShowOnlyWithSprite(*thumbnailImage);
        text->align = engine::HAlign::Center;
        text->verticalAlign = engine::VAlign::Top;
        box.SetAnchoredPosition({x, kTextOffsetWithPortrait});
    } else {
        portrait.SetActive(false);
        text->align = engine::HAlign::Left;
        text->verticalAlign = engine::VAlign::Middle;
        box.SetAnchoredPosition({x, 0.0f});
    }
    text->text = PrepareChatText(node);

    if (resizeElementsOnActive) {
        // The box goes back to the default size before measuring, so a size left by the previous
        // node cannot affect how this text wraps.
        box.SetSize(defaultTextRectSize);
        // The width is capped at the default and the height never drops below it. With the 700 by
        // 400 default, text preferring 300 by 500 gets a 300 by 500 box.
        const engine::Vec2 size{std::min(text->PreferredWidth(), defaultTextRectSize.x),
                                std::max(text->PreferredHeight(), defaultTextRectSize.y)};
        box.SetSize(size);
        // The card's width ignores the text's width, while its height counts the text box twice
        // plus the spacing. With the default settings and a box 500 high, the card is 700 + 100 =
        // 800 wide and 2 * 500 + 100 + 100 = 1200 high.
        backgroundImageRectTransform->SetSize({defaultTextRectSize.x + contentPadding.x,
                                               2.0f * size.y + contentSpace + contentPadding.y});
    }
    if (animateOnActive) StartPulse();
}

// Card up, portrait a quarter second later; when both are up, card down, portrait after it:
// 1.5 seconds a loop, every step in-out cubic, looping from its start without end.
void MonologPopoverUIComponent::StartPulse() {
    // A pulse still running from an earlier activation would scale the same two nodes at the same
    // time as the new one.
    _animationSequence.Kill();
    engine::Node& card = *backgroundImageRectTransform;
    engine::Node& portrait = thumbnailImage->GetNode();
    const engine::Vec2 up{animationScaleFactor, animationScaleFactor};
    const engine::Vec2 rest{1.0f, 1.0f};
    const auto step = [](engine::Node& node, engine::Vec2 to) {
        return engine::TweenScale(node, to, kPulseStepSeconds).SetEase(engine::Ease::InOutCubic);
    };
    // The start callback holds node references instead of pointers, because it runs later and a
    // node may be gone by then.
    const engine::NodeRef cardRef = card.Ref(), portraitRef = portrait.Ref();
    _animationSequence = engine::TweenManager::Ins().CreateSequence();
    // On the sequence's clock the card grows from 0 to 0.5 and shrinks from 0.75 to 1.25, while
    // the portrait grows from 0.25 to 0.75 and shrinks from 1.0 to 1.5.
    _animationSequence.Append(step(card, up))
        .Insert(kPortraitLagSeconds, step(portrait, up))
        .Insert(kPulseStepSeconds + kPortraitLagSeconds, step(card, rest))
        .Insert(2 * kPulseStepSeconds, step(portrait, rest))
        .SetLoops(-1, engine::LoopType::Restart)
        .SetOwner(this)
        .OnStart([cardRef, portraitRef] {
            // A killed pulse can leave either node partly scaled, so both go back to full size
            // when the new one starts.
            for (const engine::NodeRef& ref : {cardRef, portraitRef})
                if (engine::Node* node = ref.Get()) node->SetScale({1.0f, 1.0f});
        });
}

void MonologPopoverUIComponent::Inactivate() {
    // The pulse loops without end, so it has to be stopped explicitly.
    _animationSequence.Kill();
    HideWithRelayout(*this, true);
}

// --- AnimationPopoverUIComponent -------------------------------------------------------------

std::span<const engine::ChildBinding<AnimationPopoverUIComponent>>
AnimationPopoverUIComponent::Children() {
    using Self = AnimationPopoverUIComponent;
    static constexpr engine::ChildBinding<Self> kChildren[] = {
        engine::Child<&Self::animator>("animator", "Animation"),
        engine::Child<&Self::contentImage>("contentImage", "Content"),
    };
    return kChildren;
}

void AnimationPopoverUIComponent::ReadTemplate(const engine::TemplateValues& props) {
    childPaths_ = engine::ReadChildPaths(props, Children());
}

void AnimationPopoverUIComponent::Awake() {
    engine::BindChildren(*this, GetNode(), Children(), childPaths_);
}

void AnimationPopoverUIComponent::Initialize(ChatUIComponent& sender) {
    // The base class does its own setup first; the animator used next is the one bound in Awake.
    PopoverUIComponent::Initialize(sender);
    AnimationUtility::GetAnimatorOverrideController(*animator);
}

void AnimationPopoverUIComponent::Activate(int nodeId, bool snapToBottom) {
    index = nodeId;
    const std::string clip = DataBaseManager::Ins().ChatLang(nodeId).content;
    contentImage->sprite = FindSprite(kBackdropSprite);
    ShowOnlyWithSprite(*contentImage);
    GetNode().SetActive(true);

    // Each activation gets its own number, which the load callback captures by value. If a second
    // node is shown before the first clip arrives, activation_ is 2 while the first callback still
    // holds 1, so that clip is not triggered.
    const uint64_t activation = ++activation_;
    // This must be reset before the missing-backdrop branch below, or OnAnimationEnd would return
    // early and the chat would not go on.
    ended_ = false;
    // The callback tests this reference first, since activation_, IsShowing and animator are all
    // reached through the component and may only be read while its node exists.
    const engine::NodeRef self = GetNode().Ref();
    AnimationUtility::LoadClip(this, clip, [this, self, activation, clip] {
        // A clip that arrives after the popover moved on belongs to nothing on screen.
        if (self && activation == activation_ && IsShowing()) animator->SetTrigger(clip);
    });
    // The flag is only raised here, never lowered; Inactivate clears it.
    if (snapToBottom) SnapToBottomOnInactive = true;

    // Without a backdrop there are no dimensions to fit, so the chat is handed on at once and the
    // sizing is skipped.
    if (!contentImage->sprite) {
        OnAnimationEnd();
        return;
    }
    const engine::Vec2 area = GetNode().Size();
    const auto w = static_cast<float>(contentImage->sprite.Width());
    const auto h = static_cast<float>(contentImage->sprite.Height());
    // Fits the backdrop to the full width first, then to the height if that overflows. In a 1000
    // by 500 area, a 400 by 400 sprite gives 1000 by 1000, which is too high, so it becomes 500 by
    // 500; an 800 by 200 sprite stays at 1000 by 250.
    engine::Vec2 size{area.x, h / w * area.x};
    if (size.y > area.y) size = {w / h * area.y, area.y};
    contentImage->GetNode().SetSize(size);
}

void AnimationPopoverUIComponent::PlayEffectSound(std::string_view fileName) {
    SoundManager::EFM_Play(fileName);
}

void AnimationPopoverUIComponent::OnAnimationEnd() {
    if (ended_) return;
    // Set before the call, so an end event raised while the chat is moving on cannot advance it a
    // second time.
    ended_ = true;
    if (chatComponent) chatComponent->ContinueToNextId();
}

void AnimationPopoverUIComponent::Inactivate() {
    // HideWithRelayout is not used because it would lay out the list even with the flag unset;
    // here an unset flag means no relayout.
    if (IsShowing() && SnapToBottomOnInactive && chatComponent)
        chatComponent->ResizeScrollRect(true);
    SnapToBottomOnInactive = false;
    GetNode().SetActive(false);
}

// --- ImagePopoverUIComponent -----------------------------------------------------------------

std::span<const engine::ChildBinding<ImagePopoverUIComponent>> ImagePopoverUIComponent::Children() {
    static constexpr engine::ChildBinding<ImagePopoverUIComponent> kChildren[] = {
        engine::Child<&ImagePopoverUIComponent::contentImage>("contentImage", "Content"),
    };
    return kChildren;
}

void ImagePopoverUIComponent::ReadTemplate(const engine::TemplateValues& props) {
    childPaths_ = engine::ReadChildPaths(props, Children());
}

void ImagePopoverUIComponent::Awake() {
    engine::BindChildren(*this, GetNode(), Children(), childPaths_);
}

void ImagePopoverUIComponent::Initialize(ChatUIComponent& sender) {
    // Replaces the base Initialize instead of extending it, so the chat pointer is stored here.
    chatComponent = &sender;
    contentImage->preserveAspect = true;
    GetNode().SetActive(false);
}

void ImagePopoverUIComponent::Activate(int index, bool snapToBottomOnInactive) {
    SnapToBottomOnInactive = snapToBottomOnInactive;
    // The id is checked against the table first, so one without a text row yields an empty name
    // instead of a lookup.
    const std::string name = Table::Ins().ChatLanguage.contains(index)
                                 ? DataBaseManager::Ins().ChatLang(index).content.str()
                                 : std::string();
    engine::SpriteRef sprite = FindSprite(name);
    // Returns before the picture, its size or the active state is touched; only the snap flag has
    // changed by now.
    if (!sprite) return;
    const engine::Vec2 area = GetNode().Size();
    // The dimensions are read before the sprite is moved into the image view, as the local
    // reference must not be relied on afterwards.
    const auto w = static_cast<float>(sprite.Width());
    const auto h = static_cast<float>(sprite.Height());
    contentImage->sprite = std::move(sprite);
    // The popover's width, and the height that keeps the picture's shape.
    contentImage->GetNode().SetSize({area.x, h * area.x / w});
    GetNode().SetActive(true);
}

void ImagePopoverUIComponent::Inactivate() { HideWithRelayout(*this, SnapToBottomOnInactive); }

// --- FocusedChatPopoverUIComponent -----------------------------------------------------------

std::span<const engine::ChildBinding<FocusedChatPopoverUIComponent>>
FocusedChatPopoverUIComponent::Children() {
    using Self = FocusedChatPopoverUIComponent;
    static constexpr engine::ChildBinding<Self> kChildren[] = {
        engine::Child<&Self::profileImage>("profileImage", "Profile"),
        engine::Child<&Self::chatBackground>("chatBackground", "ChatBackground"),
        engine::Child<&Self::text>("text", "ChatBackground/Text"),
    };
    return kChildren;
}

void FocusedChatPopoverUIComponent::ReadTemplate(const engine::TemplateValues& props) {
    childPaths_ = engine::ReadChildPaths(props, Children());
    imageFixedHeight = props.Number("imageFixedHeight", imageFixedHeight);
    contentPadding = props.Number("contentPadding", contentPadding);
    textMaxWidth = props.Number("textMaxWidth", textMaxWidth);
    textPadding = props.Vector("textPadding", textPadding);
}

void FocusedChatPopoverUIComponent::Awake() {
    engine::BindChildren(*this, GetNode(), Children(), childPaths_);
}

void FocusedChatPopoverUIComponent::Activate(int index, bool snapToBottomOnInactive) {
    SnapToBottomOnInactive = snapToBottomOnInactive;
    const ChatData node = ChatNodeOrEmpty(index);
    DataBaseManager& db = DataBaseManager::Ins();
    // With Param, value1 holds a source list row as text. A value that does not parse is reported
    // with the node's id, and the activation carries on with the text.
    if (node.command1 == static_cast<int>(Command::Param)) {
        if (const auto row = ParseIntValue(node.value1))
            profileImage->sprite =
                FindSprite(SpriteAtlas::GetSpriteName(db.GetSourceList(*row).Image));
        else
            ReportDataError("Focused chat picture value wrong!!!/ID:" + std::to_string(index));
    }
    ShowOnlyWithSprite(*profileImage);
    if (profileImage->sprite) {
        // With the default height of 1080, a 500 by 1000 picture becomes 540 by 1080.
        const auto w = static_cast<float>(profileImage->sprite.Width());
        const auto h = static_cast<float>(profileImage->sprite.Height());
        // imageFixedHeight high, as wide as the picture's shape makes it.
        profileImage->GetNode().SetSize({imageFixedHeight * w / h, imageFixedHeight});
    }

    // This bypasses PrepareChatText, so "{0}" and ';' appear literally.
    text->text = db.ChatLang(index).content;
    engine::Node& box = text->GetNode();
    // A short line keeps its own width; a long one wraps at textMaxWidth and is measured there.
    const float width = std::min(text->PreferredWidth(), textMaxWidth);
    // The width has to be in place before PreferredHeight is read, since wrapping decides the
    // height; the zero is a placeholder replaced by the next call.
    box.SetSize({width, 0.0f});
    box.SetSize({width, text->PreferredHeight()});
    // With the defaults, a wrapped text 980 wide and 200 high gets a background of 1080 by 300.
    chatBackground->SetSize(box.Size() + textPadding);
    GetNode().SetActive(true);
}

void FocusedChatPopoverUIComponent::Inactivate() {
    HideWithRelayout(*this, SnapToBottomOnInactive);
}

}  // namespace velmora
