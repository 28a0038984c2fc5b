// What the chat view (ChatView) needs from the cells and popovers: the base of every chat cell
// (ChatCellView) and the classes a cell kind expects, the factory that builds a cell from its
// template, and the base of the four front elements (PopoverUIComponent). The cell and popover
// classes, and PrefabManager as the factory, implement these; tests and headless tools use
// the fixed-size stand-ins of headless_chat_views.h. Depends on the UI tree; main loop only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/input_event.h"
#include "engine/ui/component.h"
#include "engine/ui/node.h"
#include "game/story/vocabulary.h"

namespace velmora {

class ChatUIComponent;

// The cell classes the view tells apart. A cell kind expects one of them; a recycled cell
// of another class gets no data (the entry shows as empty space).
enum class ChatCellClass { ChatCellView, NormalDialogCell, ImageCell, SelectCell };

// The base of every chat cell: a component on the cell template's root node.
class ChatCellView : public engine::Component {
  public:
    using EventCallback = std::function<void(int, int)>;  // (event, value); the runner ignores them

    static constexpr std::string_view kTypeName = "ChatCellView";
    std::string_view TypeName() const override { return kTypeName; }

    // Whether this cell is of class `expected` (every cell is a ChatCellView; an animation
    // cell is also an image cell).
    virtual bool IsA(ChatCellClass expected) const {
        return expected == ChatCellClass::ChatCellView;
    }

    // Called on the template before cells are made from it.
    virtual void Initialize(ChatUIComponent& component) { chatComponent = &component; }
    // Shows node `index` and writes the cell's measured height into `height` (an entry of the
    // chat list) before it returns; the reference is not kept. The base shows nothing, 0 high.
    virtual void SetData(int index, float& height) {
        id = index;
        height = 0.0f;
    }
    virtual void SetEventCallBack(EventCallback callback) { static_cast<void>(callback); }
    // The list view shows (true) or stops showing (false) this cell; choice cells react.
    virtual void OnVisibilityChanged(bool visible) { static_cast<void>(visible); }
    // A key pressed while this cell is the chat's last entry; answers whether the cell used
    // it (choice cells pick options by key). The base uses none.
    virtual bool OnKey(engine::Key key) { return static_cast<void>(key), false; }

    int id = 0;                                // the node shown
    ChatUIComponent* chatComponent = nullptr;  // the chat screen, set by Initialize
    std::string appliedFont;  // the interface font the chat view last gave the cell's texts
};

// Builds cells from the cell templates (PrefabManager in the game).
class IChatCellFactory {
  public:
    virtual ~IChatCellFactory() = default;
    // A new cell node for the template `kind` + `position` (the kind's centre member and the
    // node's position, 0 for kinds without sides) whose root carries a ChatCellView, or nullptr
    // when no such template exists (the factory reports it).
    virtual std::unique_ptr<engine::Node> MakeChatCell(ChatUIComponent& component,
                                                       eChatCellViewPrefab kind, int position) = 0;
};

// The base of the four front elements laid over the chat list. A popover is showing while
// its node is active.
class PopoverUIComponent : public engine::Component {
  public:
    // Keeps the chat screen, brings the popover's node in front of its siblings and hides it.
    virtual void Initialize(ChatUIComponent& sender) {
        chatComponent = &sender;
        GetNode().SetAsLastSibling();
        GetNode().SetActive(false);
    }
    // Shows node `index`. A class overriding one of the two forms adds
    // `using PopoverUIComponent::Activate;` to keep the other visible.
    virtual void Activate(int index) { static_cast<void>(index); }
    virtual void Activate(int index, bool snapToBottomOnInactive) {
        static_cast<void>(index);
        static_cast<void>(snapToBottomOnInactive);
    }
    // Hides the popover; one that was showing relayouts the chat list first
    // (ChatUIComponent::ResizeScrollRect, snapped when SnapToBottomOnInactive is set).
    virtual void Inactivate() = 0;
    virtual bool IsShowing() const { return GetNode().ActiveSelf(); }

    bool SnapToBottomOnInactive = false;       // relayout snapped to the end when hidden
    ChatUIComponent* chatComponent = nullptr;  // set by Initialize
};

// The focused-message popover: while it is open the view pads the list's bottom by its
// fixed picture height plus its content padding, so the last messages stay above it.
class FocusedChatPopover : public PopoverUIComponent {
  public:
    virtual float ImageFixedHeight() const = 0;  // canvas units (1080 by default)
    virtual float ContentPadding() const = 0;    // canvas units (80 by default)
};

}  // namespace velmora
