/*
 * Fills the chat cells from the script's tables and measures them for the list. Each cell goes
 * through the same stages: ReadTemplate stores child paths and layout values, Awake turns the
 * paths into the pointers the cell works with, and SetData looks up a node, fills those children
 * and writes the height. SetData uses the bound pointers unchecked, so it must come after Awake.
 * The image and animation cells share one SetData and differ in the path pattern it asks for.
 */
#include "game/chat/chat_cell_views.h"

#include <algorithm>
#include <string>

#include "engine/ui/template_library.h"
#include "game/chat/chat_text.h"
#include "game/media/animation_utility.h"
#include "game/media/sound_manager.h"
#include "game/resources/sprite_and_font_service.h"
#include "game/story/data_error.h"
#include "game/story/vocabulary.h"
#include "game/tables/data_base_manager.h"

namespace velmora {

ChatData ChatNodeOrEmpty(int index) {
    if (const ChatData* node = DataBaseManager::Ins().GetChatData(index)) return *node;
    ChatData missing;
    missing.num = index;
    return missing;
}

// Works from the sprite as it is at the call, so it has to be called again after each sprite
// change. The "Frame" child is optional.
void ShowOnlyWithSprite(engine::ImageView& image) {
    const bool shown = static_cast<bool>(image.sprite);
    image.SetEnabled(shown);
    if (engine::Node* frame = image.GetNode().Find("Frame")) frame->SetActive(shown);
}

// --- NormalDialogCell ------------------------------------------------------------------------

std::span<const engine::ChildBinding<NormalDialogCell>> NormalDialogCell::Children() {
    // Each row ties a member to the property name a template may set and the path used when it
    // does not.
    static constexpr engine::ChildBinding<NormalDialogCell> kChildren[] = {
        engine::Child<&NormalDialogCell::imageTransform>("imageTransform", "Bubble"),
        engine::Child<&NormalDialogCell::text>("text", "Bubble/Text"),
    };
    return kChildren;
}

void NormalDialogCell::ReadTemplate(const engine::TemplateValues& props,
                                    const engine::TemplateValues& values) {
    childPaths_ = engine::ReadChildPaths(props, Children());
    // Each read passes the member's current value as the fallback, so a value the template leaves
    // out keeps its default.
    maxWidth = values.Number("maxWidth", maxWidth);
    textPadding = values.Vector("textPadding", textPadding);
    contentPaddingHeight = values.Number("contentPaddingHeight", contentPaddingHeight);
    adjustImageRectWidth = values.Bool("adjustImageRectWidth", adjustImageRectWidth);
    m_nbsp = values.Bool("m_nbsp", m_nbsp);
}

void NormalDialogCell::Awake() { engine::BindChildren(*this, GetNode(), Children(), childPaths_); }

void NormalDialogCell::SetData(int index, float& height) {
    // The base call stores the node id and sets the height to 0; the measured height replaces it
    // at the end.
    ChatCellView::SetData(index, height);
    const ChatData node = ChatNodeOrEmpty(index);
    engine::Node& box = text->GetNode();
    text->text = PrepareChatText(node);
    // The box gets its widest width before measuring, so that long text is measured as wrapped at
    // maxWidth.
    box.SetSize({maxWidth, 0.0f});
    // Has to happen before the measuring below, since no-break spaces change where lines can
    // break.
    if (m_nbsp) text->text = WithNoBreakSpaces(text->text);
    // Both measures are taken before SetSize runs, while the box is still maxWidth wide. With the
    // default of 700, a preferred width of 320 gives a box of 320, and one of 900 gives 700.
    box.SetSize({std::min(text->PreferredWidth(), maxWidth), text->PreferredHeight()});
    const engine::Vec2 boxSize = box.Size();

    engine::Node& bubble = *imageTransform;
    // Only positions 1 and 2 have their bubble width set here; at other positions the bubble keeps
    // the width it has, and only its height follows the text.
    const bool side = node.position == 1 || node.position == 2;
    if (side) {
        if (adjustImageRectWidth) {
            bubble.SetWidth(boxSize.x + textPadding.x);
        } else {
            // The bubble takes the width its anchors give it.
            engine::Vec2 delta = bubble.SizeDelta();
            delta.x = 0.0f;
            bubble.SetSizeDelta(delta);
        }
    }
    // With the default paddings, a text box 320 x 48 gives a fitted side bubble of 380 x 88 and a
    // cell height of 88 + 20 = 108.
    bubble.SetHeight(boxSize.y + textPadding.y);
    height = bubble.Size().y + contentPaddingHeight;
}

// --- ImageCell -------------------------------------------------------------------------------

std::span<const engine::ChildBinding<ImageCell>> ImageCell::Children() {
    static constexpr engine::ChildBinding<ImageCell> kChildren[] = {
        engine::Child<&ImageCell::button>("button", "Picture"),
    };
    return kChildren;
}

void ImageCell::ReadTemplate(const engine::TemplateValues& props,
                             const engine::TemplateValues& values) {
    childPaths_ = engine::ReadChildPaths(props, Children());
    ReadPictureValues(values);
}

// Kept apart from ReadTemplate so that AnimationCell can read the same values while using its own
// child table.
void ImageCell::ReadPictureValues(const engine::TemplateValues& values) {
    imageMaxHeight = values.Number("imageMaxHeight", imageMaxHeight);
    imageMaxWidth = values.Number("imageMaxWidth", imageMaxWidth);
    contentPaddingHeight = values.Number("contentPaddingHeight", contentPaddingHeight);
}

void ImageCell::Awake() { engine::BindChildren(*this, GetNode(), Children(), childPaths_); }

void ImageCell::SetData(int index, float& height) {
    ChatCellView::SetData(index, height);
    const ChatData node = ChatNodeOrEmpty(index);
    // ImagePath is virtual, which is how an animation cell gets its first-frame picture from this
    // same method. The artifact check comes first, so an artifact node uses ArtifactPath in either
    // class.
    m_filePath =
        std::string(node.type == static_cast<int>(NodeType::Artifact) ? ArtifactPath : ImagePath());
    const std::string name = DataBaseManager::Ins().ChatLang(index).content;
    button->sprite = FindSprite(FormatFirstArgument(m_filePath, name));
    ShowOnlyWithSprite(*button);

    // Stays in use when no sprite is found, so the entry still takes up room: 130 high with the
    // default padding.
    engine::Vec2 size{100.0f, 100.0f};
    if (button->sprite) {
        // Converted before dividing, because 800 / 1200 in whole numbers would be 0.
        const auto w = static_cast<float>(button->sprite.Width());
        const auto h = static_cast<float>(button->sprite.Height());
        // The longer side is set to its limit and the other follows the ratio, so small pictures
        // are enlarged too. With both limits at 600, 1200 x 800 becomes 600 x 400 and 400 x 800
        // becomes 300 x 600; a square takes the second branch and becomes 600 x 600.
        size = w > h ? engine::Vec2{imageMaxWidth, h / w * imageMaxWidth}
                     : engine::Vec2{w / h * imageMaxHeight, imageMaxHeight};
    } else {
        ReportDataError("Image name is wrong !! / ID:" + std::to_string(index) + "/Text:" + name);
    }
    button->GetNode().SetSize(size);
    height = size.y + contentPaddingHeight;
}

// --- AnimationCell ---------------------------------------------------------------------------

std::span<const engine::ChildBinding<AnimationCell>> AnimationCell::Children() {
    // Both members point to the same node by default, so the animator sits on the picture that
    // SetData fills.
    static constexpr engine::ChildBinding<AnimationCell> kChildren[] = {
        engine::Child<&AnimationCell::button>("button", "Picture"),
        engine::Child<&AnimationCell::animator>("animator", "Picture"),
    };
    return kChildren;
}

void AnimationCell::ReadTemplate(const engine::TemplateValues& props,
                                 const engine::TemplateValues& values) {
    // Children is static, so the base version would read only the button's path; this table is
    // needed to get the animator's path as well.
    childPaths_ = engine::ReadChildPaths(props, Children());
    ReadPictureValues(values);
}

void AnimationCell::Awake() { engine::BindChildren(*this, GetNode(), Children(), childPaths_); }

// The node's text names the clip, whatever key the caller had.
void AnimationCell::PlayAnimation(std::string_view /*animationKey*/) {
    // The id is 0 until SetData has run, so a cell that has not been given a node plays nothing
    // either.
    if (id == 0) return;
    AnimationUtility::GetAnimatorOverrideController(*animator);
    const std::string clip = DataBaseManager::Ins().ChatLang(id).content;
    // The callback holds a plain pointer to this cell, so it checks the node reference before it
    // touches any member; if the node is gone by then, nothing is triggered.
    const engine::NodeRef self = GetNode().Ref();
    AnimationUtility::LoadClip(this, clip, [this, self, clip] {
        if (self) animator->SetTrigger(clip);
    });
}

void AnimationCell::PlayEffectSound(std::string_view fileName) { SoundManager::EFM_Play(fileName); }

// --- ThumbnailCell ---------------------------------------------------------------------------

std::span<const engine::ChildBinding<ThumbnailCell>> ThumbnailCell::Children() {
    static constexpr engine::ChildBinding<ThumbnailCell> kChildren[] = {
        engine::Child<&ThumbnailCell::thumbnailImage>("thumbnailImage", "Avatar/Portrait"),
        engine::Child<&ThumbnailCell::text>("text", "Name"),
    };
    return kChildren;
}

void ThumbnailCell::ReadTemplate(const engine::TemplateValues& props) {
    childPaths_ = engine::ReadChildPaths(props, Children());
}

void ThumbnailCell::Awake() { engine::BindChildren(*this, GetNode(), Children(), childPaths_); }

// Clearing the portrait on the template means cells made from it start without a picture, which
// matters because SetData leaves the portrait alone when the picture name is empty.
void ThumbnailCell::Initialize(ChatUIComponent& component) {
    ChatCellView::Initialize(component);
    thumbnailImage->sprite = {};
    ShowOnlyWithSprite(*thumbnailImage);
}

void ThumbnailCell::SetData(int index, float& height) {
    ChatCellView::SetData(index, height);
    const ChatData node = ChatNodeOrEmpty(index);
    DataBaseManager& db = DataBaseManager::Ins();

    const std::string& picture = db.GetSourceList(node.thumbnail).Image;
    if (picture.empty())
        ReportDataError("Thumnail null !!/ id:" + std::to_string(index) +
                        "/thumnail:" + std::to_string(node.thumbnail));
    else
        thumbnailImage->sprite = FindSprite(picture);
    // Runs in both cases, so the portrait's visibility matches the sprite now held, whether new,
    // kept from an earlier node or empty.
    ShowOnlyWithSprite(*thumbnailImage);

    const std::string name = db.Lang(node.nameCode).content;
    if (name.empty())
        ReportDataError("Name is null !!/ id:" + std::to_string(index) +
                        "/nameCode:" + std::to_string(node.nameCode));
    else
        text->text = name;
    // The height is fixed and does not depend on whether the portrait or the name was found.
    height = Height;
}

}  // namespace velmora
