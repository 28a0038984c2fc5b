// Fixed-size stand-ins for the chat cells and the four popovers, and a chat tab built from
// them in code, for runs without cell templates: the runner's tests, the chat benchmark and
// story checks. Cells measure a fixed height per kind (a speaker line 100, like the real
// one); popovers show and hide like the real ones, relayout the list when hidden and record
// what they were asked to show. Depends on the chat tab (ChatUIComponent) and the engine's list
// view.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/listview/list_view.h"
#include "engine/ui/image_view.h"
#include "engine/ui/node.h"
#include "game/chat/chat_cells.h"
#include "game/chat/chat_ui_component.h"

namespace velmora {

class StandInChatCell final : public ChatCellView {
  public:
    StandInChatCell(ChatCellClass cellClass, float height) : class_(cellClass), height_(height) {}

    bool IsA(ChatCellClass expected) const override {
        return expected == ChatCellClass::ChatCellView || expected == class_;
    }
    void SetData(int index, float& height) override;
    void OnVisibilityChanged(bool visible) override { shown = visible; }

    // A choice cell's tap on option `option`: the first one continues the runner, later ones
    // are ignored (the buttons lock), until SetData lays the cell out again.
    bool Pick(int option);

    bool shown = false;  // what the list last told a choice cell
    int setDataCount = 0;

  private:
    ChatCellClass class_;
    float height_;  // canvas units
    bool picked_ = false;
};

class StandInCellFactory final : public IChatCellFactory {
  public:
    // Canvas units: speaker line 100, dialogue 140, system line 90, picture 420, choices
    // 260 / 360 / 460, blank 0.
    static float DefaultHeight(eChatCellViewPrefab kind);

    std::unique_ptr<engine::Node> MakeChatCell(ChatUIComponent& component, eChatCellViewPrefab kind,
                                               int position) override;

    void SetHeight(eChatCellViewPrefab kind, float height);
    // Makes the template of `kind` missing: asking for it is reported and gives no cell.
    void RemoveTemplate(eChatCellViewPrefab kind);
    size_t CellsMade() const { return made_; }

  private:
    std::array<float, 24> heights_{};
    std::array<bool, 24> overridden_{};
    std::array<bool, 24> removed_{};
    size_t made_ = 0;
};

// One popover of the four; all share the focused popover's layout values.
class StandInPopover final : public FocusedChatPopover {
  public:
    enum class Role { Focused, Animation, Image, Monolog };
    static constexpr std::string_view kTypeName = "StandInPopover";
    std::string_view TypeName() const override { return kTypeName; }

    explicit StandInPopover(Role role) : role_(role) {}

    using PopoverUIComponent::Activate;
    void Activate(int index) override;
    void Activate(int index, bool snapToBottomOnInactive) override;
    void Inactivate() override;
    float ImageFixedHeight() const override { return 1080.0f; }
    float ContentPadding() const override { return 80.0f; }

    std::vector<int> activations;  // node ids, in order
    int inactivationsWhileShowing = 0;

  private:
    void Show(int index);
    Role role_;
};

// A chat tab in code: the runner on the root, the background, the chat view with its list
// and the four popovers in front, bound and ready for Initialize.
class StandInChatTab {
  public:
    struct Options {
        engine::Vec2 viewSize{1080.0f, 1600.0f};  // canvas units of the chat view
        float spacing = 10.0f;                    // canvas units between entries
        IChatGameScreen* gameScreen = nullptr;    // nullptr: the runner's stand-ins
        IChapterEndPanels* chapterEndPanels = nullptr;
        IScreenTransition* transition = nullptr;
        std::function<void(int)> changeChapter;  // empty: next ids of other chapters end the chain
    };

    StandInChatTab() : StandInChatTab(Options{}) {}
    explicit StandInChatTab(const Options& options);

    ChatUIComponent& Runner() { return *runner_; }
    engine::ListView& List() { return *list_; }
    engine::ImageView& Background() { return *background_; }
    StandInPopover& Focused() { return *focused_; }
    StandInPopover& Animation() { return *animation_; }
    StandInPopover& Image() { return *image_; }
    StandInPopover& Monolog() { return *monolog_; }
    StandInCellFactory& Cells() { return cells_; }
    engine::Node& Root() { return *root_; }
    // The choice cell on screen, or nullptr.
    StandInChatCell* VisibleChoiceCell();

  private:
    StandInCellFactory cells_;  // before the tree: the runner builds cells with it
    std::unique_ptr<engine::Node> root_;
    ChatUIComponent* runner_ = nullptr;
    engine::ListView* list_ = nullptr;
    engine::ImageView* background_ = nullptr;
    StandInPopover* focused_ = nullptr;
    StandInPopover* animation_ = nullptr;
    StandInPopover* image_ = nullptr;
    StandInPopover* monolog_ = nullptr;
};

}  // namespace velmora
