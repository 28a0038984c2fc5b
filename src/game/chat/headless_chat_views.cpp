/*
 * Assembles a chat tab from plain nodes whose cells have fixed heights, so the runner can play a
 * story with no cell templates loaded. The tab's constructor builds the node tree first and binds
 * the collected views to the runner last. From then on the runner's side asks the factory for
 * cells, the list lays each one out through SetData, and a pick on a choice cell goes back into
 * the runner. Popovers show and hide through their node's active flag and have the list resized as
 * they close.
 */
#include "game/chat/headless_chat_views.h"

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/story/data_error.h"

namespace velmora {

namespace {

constexpr size_t Index(eChatCellViewPrefab kind) { return static_cast<size_t>(kind); }

// Decides what IsA answers for a built cell. Artifacts and animations count as image cells and
// system messages as dialogue cells; kinds not listed, such as thumbnails and monologues, fall to
// the base class and match nothing more specific.
ChatCellClass ClassOf(eChatCellViewPrefab kind) {
    using K = eChatCellViewPrefab;
    switch (kind) {
        case K::ChatCell_NormalDialog_Center:
        case K::ChatCell_NormalDialog_Left:
        case K::ChatCell_NormalDialog_Right:
        case K::ChatCell_SystemMessage_1:
        case K::ChatCell_SystemMessage_2:
            return ChatCellClass::NormalDialogCell;
        case K::ChatCell_Image_Center:
        case K::ChatCell_Image_Left:
        case K::ChatCell_Image_Right:
        case K::ChatCell_Artifact_Center:
        case K::ChatCell_Artifact_Left:
        case K::ChatCell_Artifact_Right:
        case K::ChatCell_Animation_Center:
        case K::ChatCell_Animation_Left:
        case K::ChatCell_Animation_Right:
            return ChatCellClass::ImageCell;
        case K::ChatCell_Select_2:
        case K::ChatCell_Select_3:
        case K::ChatCell_Select_4:
            return ChatCellClass::SelectCell;
        default:
            return ChatCellClass::ChatCellView;
    }
}

}  // namespace

// --- Cells --------------------------------------------------------------------------------------

void StandInChatCell::SetData(int index, float& height) {
    id = index;
    // Nothing is measured: the height given at construction goes back through the reference, so a
    // cell reports the same number at every layout.
    height = height_;
    picked_ = false;
    ++setDataCount;
}

bool StandInChatCell::Pick(int option) {
    // A cell without a chat component refuses the pick and stays unlocked.
    if (picked_ || !chatComponent) return false;
    // Locked before the runner is called, so a second pick arriving during that call is refused.
    picked_ = true;
    chatComponent->ContinueToNextId(option);
    return true;
}

float StandInCellFactory::DefaultHeight(eChatCellViewPrefab kind) {
    using K = eChatCellViewPrefab;
    switch (kind) {
        case K::ChatCell_Thumbnail_Center:
        case K::ChatCell_Thumbnail_Left:
        case K::ChatCell_Thumbnail_Right:
            return 100.0f;
        case K::ChatCell_NormalDialog_Center:
        case K::ChatCell_NormalDialog_Left:
        case K::ChatCell_NormalDialog_Right:
        case K::ChatCell_MonologDialog_Center:
        case K::ChatCell_MonologDialog_Left:
        case K::ChatCell_MonologDialog_Right:
            return 140.0f;
        case K::ChatCell_SystemMessage_1:
        case K::ChatCell_SystemMessage_2:
            return 90.0f;
        // Each further option adds 100 units, from 260 for two options to 460 for four.
        case K::ChatCell_Select_2:
            return 260.0f;
        case K::ChatCell_Select_3:
            return 360.0f;
        case K::ChatCell_Select_4:
            return 460.0f;
        case K::ChatCell_Blank:
            return 0.0f;
        default:
            return 420.0f;  // pictures, artifacts, animations
    }
}

std::unique_ptr<engine::Node> StandInCellFactory::MakeChatCell(ChatUIComponent& component,
                                                               eChatCellViewPrefab kind,
                                                               int position) {
    // `position` is an offset within the enum: member value 3 with position 2 asks for member 5.
    const int value = static_cast<int>(kind) + position;
    const auto cellKind = static_cast<eChatCellViewPrefab>(value);
    // The range is tested first because the sum then indexes the 24-slot arrays; a negative sum or
    // one of 24 and above is reported instead.
    if (value < 0 || static_cast<size_t>(value) >= heights_.size() || removed_[Index(cellKind)]) {
        // Names the member asked for and the offset separately, in the same words PrefabManager
        // uses, so both factories report alike.
        ReportDataError(
            "ChatCellViewPrefab null!!  id:" + std::string(ChatCellViewPrefabName(kind)) +
            "/positon:" + std::to_string(position));
        return nullptr;
    }
    // The flag, not the value, marks an override, so a height of 0 set on purpose still wins over
    // the default.
    const float height =
        overridden_[Index(cellKind)] ? heights_[Index(cellKind)] : DefaultHeight(cellKind);
    auto node = std::make_unique<engine::Node>(std::string(ChatCellViewPrefabName(cellKind)));
    // The height is fixed into the cell here; a later SetHeight changes only cells made after it.
    node->AddComponent<StandInChatCell>(ClassOf(cellKind), height).Initialize(component);
    ++made_;
    return node;
}

// `kind` is used directly as an index, so it must be a member the 24 slots cover.
void StandInCellFactory::SetHeight(eChatCellViewPrefab kind, float height) {
    heights_[Index(kind)] = height;
    overridden_[Index(kind)] = true;
}

// Nothing clears this flag again, and setting a height for the kind does not bring its cells back.
void StandInCellFactory::RemoveTemplate(eChatCellViewPrefab kind) { removed_[Index(kind)] = true; }

// --- Popovers -----------------------------------------------------------------------------------

void StandInPopover::Show(int index) {
    // Each request is recorded, even when the popover already shows: asking twice for node 7
    // leaves 7, 7.
    activations.push_back(index);
    GetNode().SetActive(true);
}

// Leaves SnapToBottomOnInactive as it was, unlike the overload that takes the flag.
void StandInPopover::Activate(int index) { Show(index); }

void StandInPopover::Activate(int index, bool snapToBottomOnInactive) {
    // For an animation the flag can only be raised: true followed by false stays true until
    // Inactivate resets it. The other roles take the latest value.
    if (role_ == Role::Animation)
        SnapToBottomOnInactive = SnapToBottomOnInactive || snapToBottomOnInactive;
    else
        SnapToBottomOnInactive = snapToBottomOnInactive;
    Show(index);
}

void StandInPopover::Inactivate() {
    // Hiding a popover that is already hidden neither counts nor resizes the list.
    if (IsShowing()) {
        ++inactivationsWhileShowing;
        if (chatComponent) {
            // A monologue always resizes with true, an animation only when the flag was raised and
            // otherwise not at all, and the other two always resize and pass the flag on.
            switch (role_) {
                case Role::Monolog:
                    chatComponent->ResizeScrollRect(true);
                    break;
                case Role::Animation:
                    if (SnapToBottomOnInactive) chatComponent->ResizeScrollRect(true);
                    break;
                case Role::Focused:
                case Role::Image:
                    chatComponent->ResizeScrollRect(SnapToBottomOnInactive);
                    break;
            }
        }
    }
    // Reset only after the switch has read it; without this, one raised flag would carry over to
    // later animations.
    if (role_ == Role::Animation) SnapToBottomOnInactive = false;
    GetNode().SetActive(false);
}

// --- The tab ------------------------------------------------------------------------------------

StandInChatTab::StandInChatTab(const Options& options)
    : root_(std::make_unique<engine::Node>("ChatTab")) {
    // The runner's component exists from the start but gets its views only at Bind below, when the
    // children are built. The raw pointers kept here point into the tree root_ owns.
    runner_ = &root_->AddComponent<ChatUIComponent>();
    background_ = &root_->CreateChild("Background").AddComponent<engine::ImageView>();

    engine::Node& view = root_->CreateChild("ChatView");
    engine::RectTransform t;
    // Both anchors sit on one point, so the view keeps options.viewSize instead of stretching with
    // the root.
    t.anchorMin = t.anchorMax = {0.0f, 1.0f};
    t.pivot = {0.0f, 1.0f};
    t.sizeDelta = options.viewSize;
    view.SetTransform(t);
    list_ = &view.AddComponent<engine::ListView>();
    list_->SetSpacing(options.spacing);
    engine::Node& typing = view.CreateChild("TypingIndicator");
    typing.SetSize({options.viewSize.x, 60.0f});
    for (const char* side : {"Left", "Right"}) {
        engine::Node& bubble = typing.CreateChild(side);
        for (const char* dot : {"Dot1", "Dot2", "Dot3"})
            bubble.CreateChild(dot).AddComponent<engine::ImageView>();
    }

    // Created after the chat view, so the popovers come later among the root's children and lie in
    // front of it.
    const auto popover = [this](const char* name, StandInPopover::Role role) {
        return &root_->CreateChild(name).AddComponent<StandInPopover>(role);
    };
    focused_ = popover("FocusedChatPopover", StandInPopover::Role::Focused);
    animation_ = popover("AnimationPopover", StandInPopover::Role::Animation);
    image_ = popover("ImagePopover", StandInPopover::Role::Image);
    monolog_ = popover("MonologPopover", StandInPopover::Role::Monolog);

    ChatViews views;
    views.listView = list_;
    views.backgroundImage = background_;
    views.focusedChatPopover = focused_;
    views.animationPopover = animation_;
    views.imagePopover = image_;
    views.monologPopover = monolog_;
    // Passed by address: cells_ is declared before root_ and so outlives the tree that uses it.
    views.cells = &cells_;
    engine::Node& marker = root_->CreateChild("NewMessages");
    marker.CreateChild("Label").AddComponent<engine::Text>();
    views.newMessagesMarker = &marker.AddComponent<engine::Button>();
    views.typingIndicator = &typing;
    views.gameScreen = options.gameScreen;
    views.chapterEndPanels = options.chapterEndPanels;
    views.transition = options.transition;
    views.changeChapter = options.changeChapter;
    runner_->Bind(views);
}

StandInChatCell* StandInChatTab::VisibleChoiceCell() {
    const int last = list_->LastVisibleIndex();
    // A negative first index ends the search before it starts. A visible index without a cell is
    // passed over.
    for (int i = list_->FirstVisibleIndex(); i >= 0 && i <= last; ++i) {
        engine::Node* cell = list_->CellForIndex(i);
        auto* view = cell ? cell->GetComponent<StandInChatCell>() : nullptr;
        if (view && view->IsA(ChatCellClass::SelectCell)) return view;
    }
    return nullptr;
}

}  // namespace velmora
