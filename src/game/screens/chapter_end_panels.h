// The full-screen panels at the end of a chat chain: the ending and dream-ending panel
// (EndUIComponent), the death panel (DeathUIComponent), the dream panel over the paused chat
// (Dream2UIComponent) and the prologue panel, which no flow opens and which is only kept
// hidden. Each shows an End row's picture and texts, waits for a tap and leads on. Created by
// GameUIComponent on the nodes of its template; the chat's Show command reaches them through
// the game screen, the death screen move through the scene manager. Main loop only.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "engine/loop/task.h"
#include "engine/ui/child_binding.h"
#include "engine/ui/component.h"

namespace velmora {

namespace engine {
class ImageView;
class Text;
}  // namespace engine

class ChatUIComponent;
class EndingCreditUIComponent;

// What the panels share: a tap anywhere runs `onClick` while `interactable`; with the
// auto-advance option on, the panel goes on by itself a little after it starts taking taps.
class ChapterEndPanel : public engine::Component {
  public:
    ~ChapterEndPanel() override;

    // At anchored position (0, 0), hidden.
    virtual void Initialize();
    void Close();  // hides the panel
    bool IsShown() const;

    uint32_t PointerHandlers() const override { return engine::kHandlesClick; }
    void OnPointerClick(const engine::PointerEvent& event) override;

    bool interactable = false;
    std::function<void()> onClick;       // what a tap does
    float delayToEnableInteraction = 0;  // seconds before taps count (a template value)
    static constexpr double kAutoAdvanceSeconds = 3.0;  // the tap's stand-in under auto-advance

  protected:
    // Waits `delayToEnableInteraction`, then accepts taps and shows `continueText`; with
    // auto-advance on, goes on by itself after kAutoAdvanceSeconds more.
    engine::Task EnableInteractionLater(engine::Text& continueText);
    // With auto-advance on: the tap's action after kAutoAdvanceSeconds, unless a tap came first.
    engine::Task AdvanceByItself();
    // Puts the sprite of SourceList row `imageCode` on `image` at `width` wide (height by the
    // sprite's proportions); reports "SourceList: {0} is null!!" and leaves the size alone
    // when no sprite results.
    static void SetImage(engine::ImageView& image, int imageCode, float width);
};

class EndUIComponent final : public ChapterEndPanel {
  public:
    static constexpr std::string_view kTypeName = "EndUIComponent";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr float kImageWidth = 912.0f;  // canvas units

    // Parts: EndImage (Image), Content, Continue, Subtitle (Text).
    void Awake() override;
    // The parts it binds, in binding order (fixed paths below the panel root).
    static std::span<const engine::ChildBinding<EndUIComponent>> Children();
    // type 4 (ending) or 5 (dream ending); any other type does nothing.
    void Show(int id, int type);

    int Value() const { return m_value; }
    int Type() const { return m_type; }

    engine::ImageView* endImage = nullptr;
    engine::Text* contentText = nullptr;
    engine::Text* continueText = nullptr;
    engine::Text* subTitleText = nullptr;
    EndingCreditUIComponent* endingCredits = nullptr;  // what an ending's tap leads to

  private:
    void OnEndingClick();
    void OnDreamEndingClick();

    int m_value = 0;  // End row id
    int m_type = 0;   // 4 or 5
};

class DeathUIComponent final : public ChapterEndPanel {
  public:
    static constexpr std::string_view kTypeName = "DeathUIComponent";
    std::string_view TypeName() const override { return kTypeName; }

    // Parts: Title, Subtitle, Continue (Text).
    void Awake() override;
    // The parts it binds, in binding order (fixed paths below the panel root).
    static std::span<const engine::ChildBinding<DeathUIComponent>> Children();
    // Shows the panel for End row `id`, not yet interactive (before the scene's fade-in).
    void InitUI(int id);
    // After the fade-in: taps count once the delay has passed.
    void LazyInitUI();

    engine::Text* titleText = nullptr;
    engine::Text* subtitleText = nullptr;
    engine::Text* continueText = nullptr;
};

class Dream2UIComponent final : public ChapterEndPanel {
  public:
    static constexpr std::string_view kTypeName = "Dream2UIComponent";
    std::string_view TypeName() const override { return kTypeName; }

    // Parts: EndImage (Image), Continue, Subtitle, Content (Text).
    void Awake() override;
    // The parts it binds, in binding order (fixed paths below the panel root).
    static std::span<const engine::ChildBinding<Dream2UIComponent>> Children();
    // Acts only for type 13: opens at once, no fade, and a tap resumes `chat`.
    void Show(int id, int type, ChatUIComponent* chat);

    engine::ImageView* endImage = nullptr;
    engine::Text* continueText = nullptr;
    engine::Text* subTitleText = nullptr;
    engine::Text* contentText = nullptr;

  private:
    int m_value = 0;  // End row id
    int m_type = 0;   // 13
};

class PrologueUIComponent final : public ChapterEndPanel {
  public:
    static constexpr std::string_view kTypeName = "PrologueUIComponent";
    std::string_view TypeName() const override { return kTypeName; }
};

}  // namespace velmora
