/*
 * Shows a choice node as a column of buttons and turns one tap or key press into the chosen
 * option. SetData lays out the labels, returns the cell height and hands each option's ticket cost
 * to the badges under its button. Taps and keys both end in OnClick, which charges the tickets,
 * closes the choice through _selectId and passes the option to the chat component to continue the
 * story. Awake has to come first, because layout, pulse and keys all work on the buttons it binds.
 */
#include "game/chat/select_cell.h"

#include <algorithm>
#include <utility>

#include "engine/ui/node_tweens.h"
#include "engine/ui/template_library.h"
#include "game/chat/chat_cell_views.h"
#include "game/chat/chat_text.h"
#include "game/chat/chat_ui_component.h"
#include "game/config/define.h"
#include "game/media/sound_manager.h"
#include "game/storage/comfort_options.h"
#include "game/storage/data_manager.h"
#include "game/story/data_error.h"
#include "game/story/value_parsers.h"
#include "game/tables/data_base_manager.h"
#include "game/ui/button.h"
#include "game/ui/popup_message.h"

namespace velmora {
namespace {

// The first T in the subtrees of the node's children, in tree order.
template <typename T>
T* FirstBelow(const engine::Node& node) {
    // Starting at the children leaves out a component on the node itself, so an image on the
    // badge's own node is not taken for the ticket picture.
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        std::vector<T*> found;
        node.ChildAt(i).GetComponentsInChildren(found);
        if (!found.empty()) return found.front();
    }
    return nullptr;
}

}  // namespace

// --- SelectCellCost --------------------------------------------------------------------------

void SelectCellCost::ReadTemplate(const engine::TemplateValues& props) {
    m_Value = props.Int("value", m_Value);
    ticketImgPath_ = props.String("ticketImg");
    textPath_ = props.String("text");
}

void SelectCellCost::Awake() {
    engine::Node& node = GetNode();
    // A path from the template wins; without one the first match below the node is used, which may
    // be null.
    m_ticketImg = ticketImgPath_.empty() ? FirstBelow<engine::ImageView>(node)
                                         : &engine::Bind<engine::ImageView>(node, ticketImgPath_);
    m_text = textPath_.empty() ? FirstBelow<engine::Text>(node)
                               : &engine::Bind<engine::Text>(node, textPath_);
}

void SelectCellCost::SetData(int optionIndex, int cost) {
    // SetData of the cell offers the cost to each badge under a button; a badge made for another
    // option keeps its state.
    if (optionIndex != m_Value) return;
    GetNode().SetActive(cost > 0);
    if (m_text) m_text->text = "-" + std::to_string(cost);
}

// --- SelectCell ------------------------------------------------------------------------------

void SelectCell::ReadTemplate(const engine::TemplateValues& props,
                              const engine::TemplateValues& values) {
    buttonPaths_ = props.Strings("buttons");
    maxTextWidth = values.Number("maxTextWidth", maxTextWidth);
    textPadding = values.Vector("textPadding", textPadding);
    contentPaddingHeight = values.Number("contentPaddingHeight", contentPaddingHeight);
    defaultAnchorPositionX = values.Number("defaultAnchorPositionX", defaultAnchorPositionX);
    m_nbsp = values.Bool("m_nbsp", m_nbsp);
}

void SelectCell::Awake() {
    buttons.clear();
    for (const std::string& path : buttonPaths_) {
        Button& button = engine::Bind<Button>(GetNode(), path);
        // The position in buttonPaths_ becomes the option number, and labels, costs and digit keys
        // use the same index.
        const int option = static_cast<int>(buttons.size());
        button.onClick.Add([this, option] { OnClick(option); });
        buttons.push_back(&button);
    }
}

void SelectCell::Initialize(ChatUIComponent& component) {
    ChatCellView::Initialize(component);
    m_ActionCB = nullptr;
}

void SelectCell::SetData(int index, float& height) {
    ChatCellView::SetData(index, height);
    // Reopens the choice when the cell is filled again; OnClick ignores input while this is not
    // -1.
    _selectId = -1;
    Highlight(-1);
    const std::vector<std::string> options =
        SplitSelectOptions(DataBaseManager::Ins().ChatLang(index).content, m_nbsp);
    // Half the padding goes above the first button and half after each option. With padding 20 and
    // two buttons 50 high, y runs 10, 60, 70, 120, 130, and 130 is the cell height.
    const float half = contentPaddingHeight * 0.5f;
    float y = half;
    for (size_t i = 0; i < options.size(); ++i) {
        if (i < buttons.size()) y += PlaceOption(i, options[i], y);
        y += half;
    }
    height = y;

    m_ChatData = ChatNodeOrEmpty(index);
    // Has to be parsed before the badge loop, because CostOf reads m_costList.
    m_costList = ParseIntListValue(m_ChatData.value1);
    for (size_t i = 0; i < buttons.size(); ++i) {
        const int cost = CostOf(static_cast<int>(i));
        std::vector<SelectCellCost*> badges;
        buttons[i]->GetNode().GetComponentsInChildren(badges);
        for (SelectCellCost* badge : badges) badge->SetData(static_cast<int>(i), cost);
    }
}

float SelectCell::PlaceOption(size_t option, const std::string& label, float y) {
    Button& button = *buttons[option];
    engine::Vec2 labelSize;
    if (engine::Text* text = button.Label()) {
        text->text = label;
        engine::Node& box = text->GetNode();
        // The box gets the full width first, so that the text is measured against that limit
        // before the box shrinks to fit it.
        box.SetSize({maxTextWidth, 0.0f});
        labelSize = {std::min(text->PreferredWidth(), maxTextWidth), text->PreferredHeight()};
        box.SetSize(labelSize);
    }
    engine::Node& node = button.GetNode();
    node.SetSize(labelSize + textPadding);
    const float buttonHeight = node.Size().y;
    // y counts down from the top while the anchored position counts up, and the button is placed
    // by its middle: y 10 with height 50 gives -35.
    node.SetAnchoredPosition({defaultAnchorPositionX, -(y + buttonHeight * 0.5f)});
    button.SetInteractable(true);
    return buttonHeight;
}

void SelectCell::OnVisibilityChanged(bool visible) {
    // Runs on showing as well as hiding, so a second call does not stack another pulse on the same
    // button.
    StopPulse();
    if (!visible) return;
    // The buttons show their normal colour first (a grey start reads as disabled), then
    // breathe to a darker shade of it and back.
    for (Button* button : buttons) {
        engine::ImageView* background = button->TargetGraphic();
        if (!background) continue;
        background->color = button->colorOnNormal;
        if (ComfortOptions::ReducedMotion()) continue;  // under reduced motion it stays still
        // The tween loops without end, so its handle is kept for StopPulse to kill.
        pulses_.push_back(
            engine::TweenColor(*background, button->colorOnNormal * kPulseShade, kPulseSeconds)
                .SetEase(engine::Ease::InOutQuad)
                .SetLoops(-1, engine::LoopType::Yoyo));
    }
}

// Stops the pulse with every button back at its normal colour.
void SelectCell::StopPulse() {
    for (engine::Tween& pulse : pulses_) pulse.Kill();
    pulses_.clear();
    for (Button* button : buttons)
        if (engine::ImageView* background = button->TargetGraphic())
            background->color = button->colorOnNormal;
}

// The list holds cost codes, which Define turns into ticket amounts. An option without an entry
// counts as FREE: with a one-entry list, option 1 does.
int SelectCell::CostOf(int index) const {
    const size_t option = static_cast<size_t>(index);
    const int code = index >= 0 && option < m_costList.size() ? m_costList[option]
                                                              : static_cast<int>(TICKET_COST::FREE);
    return Define::GetCostByType(static_cast<TICKET_COST>(code));
}

void SelectCell::AskForTickets() {
    PopupMessage* message =
        PopupMessageUtility::Get().CreateMessage(PopupMessageUtility::MessageType::TwoButton);
    if (!message) return;
    auto text = [](int row) { return DataBaseManager::Ins().Lang(row).content; };
    // Copied to a local so that the popup's callbacks capture the chat component and not this
    // cell.
    ChatUIComponent* chat = chatComponent;
    message->SetupElement(
        text(kNeedTicketText), text(kNeedTicketConfirm),
        [message, chat] {
            message->Dispose();
            if (chat) chat->GameScreen().OpenStore();
        },
        text(kNeedTicketCancel), [message] { message->Dispose(); });
}

bool SelectCell::OnKey(engine::Key key) {
    using engine::Key;
    const int count = static_cast<int>(buttons.size());
    if (count == 0) return false;
    switch (key) {
        case Key::Digit1:
        case Key::Digit2:
        case Key::Digit3:
        case Key::Digit4: {
            // Relies on the digit keys having consecutive values: Digit3 gives option 2. On a cell
            // with two buttons it picks nothing but still counts as handled.
            const int option = static_cast<int>(key) - static_cast<int>(Key::Digit1);
            if (option < count) OnClick(option);
            return true;
        }
        case Key::Up:
        case Key::Left:
            // Both no highlight (-1) and the first button wrap to the last: with three buttons, -1
            // and 0 give 2.
            Highlight(highlighted_ <= 0 ? count - 1 : highlighted_ - 1);
            return true;
        case Key::Down:
        case Key::Right:
            Highlight(highlighted_ < 0 ? 0 : (highlighted_ + 1) % count);
            return true;
        case Key::Enter:
        case Key::Space:
            // With nothing highlighted there is nothing to confirm, so the key is returned as
            // unhandled.
            if (highlighted_ < 0) return false;
            OnClick(highlighted_);
            return true;
        default:
            return false;
    }
}

void SelectCell::Highlight(int option) {
    highlighted_ = option;
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
        // An option of -1 matches no button, which puts them all back to normal size.
        const float scale = i == option ? kHighlightScale : 1.0f;
        buttons[static_cast<size_t>(i)]->GetNode().SetScale({scale, scale});
    }
}

void SelectCell::OnClick(int index) {
    // Only the first accepted pick counts; without this check a second one would charge the
    // tickets again.
    if (_selectId != -1) return;
    // A paid option is taken only with enough tickets; otherwise the player is offered the
    // store and the choice stays open.
    if (const int cost = CostOf(index); cost > 0) {
        // An exact balance is enough: 3 tickets pay a cost of 3, while 2 bring up the popup.
        if (DataManager::GetTicketAmount() < cost) {
            AskForTickets();
            return;
        }
        // Deducted before the game screen is told, so that the amount it can read is already the
        // new one.
        DataManager::AdjustTicketAmount(-cost);
        if (chatComponent) chatComponent->GameScreen().TicketsChanged();
    }
    SoundManager::EFM_Play(Define::SELECT_CLICK_EFM);
    for (Button* button : buttons) button->SetInteractable(false);
    // Set before the story continues, so a further pick during that call is already ignored.
    _selectId = index;
    if (chatComponent)
        chatComponent->ContinueToNextId(index);
    else
        ReportDataError("SelectCell: no chat screen for the choice at ID:" + std::to_string(id));
}

}  // namespace velmora
