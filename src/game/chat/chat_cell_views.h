// The chat cells that show one node each: message bubbles and system lines (NormalDialogCell),
// pictures and artifacts (ImageCell), the first frame of an animation (AnimationCell) and the
// speaker line above a message (ThumbnailCell). Each measures itself in SetData from its text
// or picture and the values of its template, and reports bad data to the error sink. Built
// from the templates of PrefabManager; the chat runner hands them their nodes. Main loop only.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/geometry.h"
#include "engine/ui/child_binding.h"
#include "engine/ui/image_view.h"
#include "engine/ui/node.h"
#include "engine/ui/text.h"
#include "game/chat/chat_cells.h"
#include "game/media/animator.h"
#include "game/tables/records.h"

namespace velmora::engine {
class TemplateValues;
}

namespace velmora {

// What plays frame animations in the chat: the animation cell and the animation popover. The
// clips' timed events reach PlayEffectSound and OnAnimationEnd.
class IAnimationComponent : public IAnimationEventReceiver {
  public:
    virtual void PlayAnimation(std::string_view animationKey) = 0;
};

// Template values: maxWidth, textPadding [x, y], contentPaddingHeight, adjustImageRectWidth,
// m_nbsp. Properties (paths below the cell root): imageTransform (default "Bubble"), text
// (default "Bubble/Text").
class NormalDialogCell : public ChatCellView {
  public:
    static constexpr std::string_view kTypeName = "NormalDialogCell";
    std::string_view TypeName() const override { return kTypeName; }

    bool IsA(ChatCellClass expected) const override {
        return expected == ChatCellClass::ChatCellView ||
               expected == ChatCellClass::NormalDialogCell;
    }
    void ReadTemplate(const engine::TemplateValues& props, const engine::TemplateValues& values);
    void Awake() override;
    // The children it binds, in binding order (paths below the cell root).
    static std::span<const engine::ChildBinding<NormalDialogCell>> Children();

    // The node's prepared text (stat insertion, ';' line breaks) in a box at most maxWidth
    // wide, the bubble around it, and height = bubble height + contentPaddingHeight.
    void SetData(int index, float& height) override;

    float maxWidth = 700.0f;                 // canvas units, widest text box before it wraps
    engine::Vec2 textPadding{60.0f, 40.0f};  // canvas units, bubble size minus text box size
    float contentPaddingHeight = 20.0f;      // canvas units below the bubble
    bool adjustImageRectWidth = true;        // side bubbles fit their text's width
    bool m_nbsp = false;                     // spaces become no-break spaces
    engine::Node* imageTransform = nullptr;  // the bubble
    engine::Text* text = nullptr;

  private:
    std::vector<std::string> childPaths_;  // as the template names them
};

// Template values: imageMaxHeight, imageMaxWidth, contentPaddingHeight. Property: button
// (path of the picture's node, default "Picture").
class ImageCell : public ChatCellView {
  public:
    static constexpr std::string_view kTypeName = "ImageCell";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr std::string_view ArtifactPath = "Artifacts/{0}";

    bool IsA(ChatCellClass expected) const override {
        return expected == ChatCellClass::ChatCellView || expected == ChatCellClass::ImageCell;
    }
    virtual void ReadTemplate(const engine::TemplateValues& props,
                              const engine::TemplateValues& values);
    void Awake() override;
    // The children it binds, in binding order (paths below the cell root).
    static std::span<const engine::ChildBinding<ImageCell>> Children();

    // The picture named by the node's text under ArtifactPath (artifact nodes) or ImagePath(),
    // fitted into imageMaxWidth x imageMaxHeight keeping its shape; a missing one is reported
    // and gets a 100 x 100 box. Height = picture height + contentPaddingHeight.
    void SetData(int index, float& height) override;
    // The path pattern of pictures that are not artifacts ({0}: the node's text).
    virtual std::string_view ImagePath() const { return "Images/{0}"; }

    float imageMaxHeight = 600.0f;        // canvas units, height of upright pictures
    float imageMaxWidth = 600.0f;         // canvas units, width of landscape pictures
    float contentPaddingHeight = 30.0f;   // canvas units below the picture
    engine::ImageView* button = nullptr;  // the picture (its rectangle takes taps)
    std::string m_filePath;               // the path pattern used by the last SetData

  protected:
    void ReadPictureValues(const engine::TemplateValues& values);

    std::vector<std::string> childPaths_;  // as the template names them
};

// An image cell showing the first frame of an animation; it can also play the animation.
// Property (besides ImageCell's): animator (path, default "Picture").
class AnimationCell final : public ImageCell, public IAnimationComponent {
  public:
    static constexpr std::string_view kTypeName = "AnimationCell";
    std::string_view TypeName() const override { return kTypeName; }

    void ReadTemplate(const engine::TemplateValues& props,
                      const engine::TemplateValues& values) override;
    void Awake() override;
    // ImageCell's children and the animator.
    static std::span<const engine::ChildBinding<AnimationCell>> Children();
    std::string_view ImagePath() const override { return "Images/Animations/{0}/{0}_000"; }

    // Plays the clip named by the node's text (the key passed in gives way to it) on the
    // shared animator configuration; nothing for node 0.
    void PlayAnimation(std::string_view animationKey) override;
    void PlayEffectSound(std::string_view fileName) override;
    void OnAnimationEnd() override {}

    Animator* animator = nullptr;
};

// The speaker line above a message: portrait and name, always Height high. Properties:
// thumbnailImage (default "Avatar/Portrait"), text (default "Name").
class ThumbnailCell final : public ChatCellView {
  public:
    static constexpr std::string_view kTypeName = "ThumbnailCell";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr float Height = 100.0f;  // canvas units

    void ReadTemplate(const engine::TemplateValues& props);
    void Awake() override;
    // The children it binds, in binding order (paths below the cell root).
    static std::span<const engine::ChildBinding<ThumbnailCell>> Children();

    void Initialize(ChatUIComponent& component) override;  // also clears the portrait
    // Portrait from the node's thumbnail row, name from its name code; an empty picture name
    // or name is reported and leaves what the cell showed.
    void SetData(int index, float& height) override;

    engine::ImageView* thumbnailImage = nullptr;
    engine::Text* text = nullptr;

  private:
    std::vector<std::string> childPaths_;  // as the template names them
};

// A copy of node `index`, or a node with that id and nothing else when the script has none
// (the runner never asks for those; tools might).
ChatData ChatNodeOrEmpty(int index);

// Draws the image, and the frame laid over it (its child "Frame"), only while it has a sprite,
// so a missing picture shows what lies behind it (a backdrop) instead of a plain white box.
void ShowOnlyWithSprite(engine::ImageView& image);

}  // namespace velmora
