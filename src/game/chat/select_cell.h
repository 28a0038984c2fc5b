// The choice cell: two, three or four option buttons stacked at the bottom of the chat list,
// labelled from the choice node's text ('/' between options, ';' a line break), each with a
// ticket cost badge fed from the node's value1 (shown for a paid option). The first tap on an
// option the player can pay for spends its tickets, plays the choice sound, locks the buttons
// and hands the option to the chat runner; without enough tickets the player is offered the
// store and the choice stays open. While visible the buttons pulse. Built from the
// ChatCell_Select_* templates by PrefabManager; driven by ChatUIComponent. Main loop only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/geometry.h"
#include "engine/tween/tween.h"
#include "engine/ui/image_view.h"
#include "engine/ui/node.h"
#include "engine/ui/text.h"
#include "game/chat/chat_cells.h"
#include "game/tables/records.h"

namespace velmora::engine {
class TemplateValues;
}

namespace velmora {

class Button;

// The cost badge inside an option button. Properties: value (the option index it belongs
// to), ticketImg and text (paths; default the first picture and the first label below it).
class SelectCellCost final : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "SelectCellCost";
    std::string_view TypeName() const override { return kTypeName; }

    void ReadTemplate(const engine::TemplateValues& props);
    void Awake() override;

    // Only the badge of option `optionIndex` reacts: hidden, and shown again with "-<cost>"
    // when cost > 0.
    void SetData(int optionIndex, int cost);

    engine::ImageView* m_ticketImg = nullptr;  // the ticket picture
    engine::Text* m_text = nullptr;            // the cost label
    int m_Value = 0;                           // the option index of this badge

  private:
    std::string ticketImgPath_;  // "" = the first picture below the badge
    std::string textPath_;       // "" = the first label below the badge
};

// Template values: maxTextWidth, textPadding [x, y], contentPaddingHeight,
// defaultAnchorPositionX, m_nbsp. Property: buttons (paths of the option buttons, in order;
// each a game Button whose target graphic is its background and whose text is its label).
class SelectCell final : public ChatCellView {
  public:
    static constexpr std::string_view kTypeName = "SelectCell";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr double kPulseSeconds = 1.0;                         // each way
    static constexpr engine::Color kPulseShade{0.8f, 0.8f, 0.8f, 1.0f};  // normal colour x this

    bool IsA(ChatCellClass expected) const override {
        return expected == ChatCellClass::ChatCellView || expected == ChatCellClass::SelectCell;
    }
    void ReadTemplate(const engine::TemplateValues& props, const engine::TemplateValues& values);
    void Awake() override;

    void Initialize(ChatUIComponent& component) override;  // also forgets the event callback
    // Lays the options out from the top (half of contentPaddingHeight above, between and below
    // the buttons), all tappable again, and reads the cost codes; height = the stack's height.
    void SetData(int index, float& height) override;
    void SetEventCallBack(EventCallback callback) override { m_ActionCB = std::move(callback); }
    // Visible: the buttons' backgrounds start at their normal colour and pulse to a darker
    // shade of it and back without end (still under reduced motion). Hidden: the pulse stops
    // at the normal colour.
    void OnVisibilityChanged(bool visible) override;
    // The player's tap on option `index`: its tickets spent, choice sound, every button locked,
    // the runner goes on with the option. Later taps (and calls) change nothing until SetData.
    // Without enough tickets: a question offering the store, nothing else.
    void OnClick(int index);
    // Number keys 1 to 4 pick that option; the arrow keys move a highlight over the options
    // (the highlighted button is drawn larger) and Enter or Space picks the highlighted one.
    // Answers whether the key was used: without a highlight Enter and Space are not.
    bool OnKey(engine::Key key) override;
    static constexpr float kHighlightScale = 1.06f;
    int Highlighted() const { return highlighted_; }  // -1: none
    int CostOf(int index) const;                      // tickets option `index` costs

    static constexpr int kNeedTicketText = 82;  // Language rows of the store question
    static constexpr int kNeedTicketConfirm = 22;
    static constexpr int kNeedTicketCancel = 23;

    std::vector<Button*> buttons;            // in option order
    float maxTextWidth = 800.0f;             // canvas units, widest label before it wraps
    engine::Vec2 textPadding{80.0f, 48.0f};  // canvas units, button size minus label size
    float contentPaddingHeight = 32.0f;      // canvas units, twice the gap around each button
    float defaultAnchorPositionX = 0.0f;  // canvas units, every button's x from the cell's centre
    bool m_nbsp = false;                  // spaces in options become no-break spaces

    int _selectId = -1;           // the picked option; -1 until one is picked
    ChatData m_ChatData;          // the choice node
    std::vector<int> m_costList;  // cost codes (TICKET_COST) read from value1
    EventCallback m_ActionCB;     // the runner's cell event callback

  private:
    // Labels button `option` with `label`, sizes it and puts its centre at (defaultAnchorPositionX,
    // -(y + its height / 2)) from the cell's top; answers its height.
    float PlaceOption(size_t option, const std::string& label, float y);
    void StopPulse();
    void AskForTickets();
    void Highlight(int option);  // -1: none

    std::vector<std::string> buttonPaths_;
    std::vector<engine::Tween> pulses_;  // one colour tween per button while visible
    int highlighted_ = -1;               // the option the arrow keys point at
};

}  // namespace velmora
