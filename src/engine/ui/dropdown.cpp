/*
 * Holds the chosen index and builds the pop-up from scratch at each opening, so it reflects the
 * options, sizes and colours of that moment. A click on the component toggles Open and Close; a
 * click on a row runs SetValue, then Close. Open hangs the blocker and the list under the root and
 * keeps references to them, and IsOpen is read off the list's reference. The index is written only
 * through Clamp, so it is a valid subscript whenever there are options.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"

namespace velmora::engine {
namespace {

RectTransform Stretched() {
    RectTransform t;
    t.anchorMin = {0, 0};
    t.anchorMax = {1, 1};
    t.sizeDelta = {0, 0};
    return t;
}

}  // namespace

// The pop-up's nodes hang under the root, not under this node, and their click handlers hold
// `this`, so they must not outlive the component.
Dropdown::~Dropdown() { Close(); }

// The empty case comes first because std::clamp needs an upper bound no lower than the lower one.
// With three options, 7 gives 2 and -1 gives 0.
int Dropdown::Clamp(int index) const {
    return options_.empty() ? 0 : std::clamp(index, 0, static_cast<int>(options_.size()) - 1);
}

void Dropdown::SetOptions(std::vector<std::string> options) {
    Close();
    options_ = std::move(options);
    // A shorter list can move the value, and this happens without onValueChanged: value 4 with two
    // new options becomes 1.
    value_ = Clamp(value_);
    RefreshCaption();
}

void Dropdown::SetValue(int index) {
    const int clamped = Clamp(index);
    // Compared after clamping, so asking for 9 while the last of three options is chosen notifies
    // nobody.
    if (clamped == value_) return;
    value_ = clamped;
    RefreshCaption();
    onValueChanged.Invoke(value_);
}

void Dropdown::SetValueWithoutNotify(int index) {
    value_ = Clamp(index);
    RefreshCaption();
}

void Dropdown::RefreshCaption() {
    const Node* node = caption.Get();
    if (Text* label = node ? node->GetComponent<Text>() : nullptr)
        label->text = options_.empty() ? std::string() : options_[static_cast<size_t>(value_)];
}

void Dropdown::OnPointerClick(const PointerEvent&) {
    if (!interactable) return;
    if (IsOpen())
        Close();
    else
        Open();
}

void Dropdown::Close() {
    if (Node* list = list_.Get()) list->Destroy();
    if (Node* blocker = blocker_.Get()) blocker->Destroy();
    list_ = {};
    blocker_ = {};
}

void Dropdown::Open() {
    if (IsOpen() || !IsActiveAndEnabled() || options_.empty()) return;
    Node& root = GetNode().Root();
    const Rect rootRect = root.LocalRect();
    const Rect world = GetNode().WorldRect();
    const Vec2 topLeft = root.WorldToLocal({world.x, world.y});
    const Vec2 bottomRight = root.WorldToLocal({world.Right(), world.Bottom()});
    const float width = bottomRight.x - topLeft.x;
    const float rowHeight = itemHeight > 0.0f ? itemHeight : bottomRight.y - topLeft.y;
    const float contentHeight = rowHeight * static_cast<float>(options_.size());
    // This height also centres the chosen row at the end of Open: with rows of 60, value 10 and
    // height 600, the scroll position is 600 - 270 = 330.
    const float height = std::min(contentHeight, maxListHeight);

    Node& blocker = root.CreateChild("Dropdown Blocker");
    blocker.SetTransform(Stretched());
    // The clear image draws nothing but still takes hits, which is what lets the button below
    // receive the tap.
    blocker.AddComponent<ImageView>().color = Color::Clear();
    blocker.AddComponent<Button>().onClick.Add([this] { Close(); });
    blocker_ = blocker.Ref();

    // Below the drop-down, or above it when the list would leave the root's rectangle.
    float top = bottomRight.y;
    // With a root from 0 to 1000, a drop-down from 900 to 960 and a height of 300, 1260 is too low
    // and 600 fits, so the list starts at 600. If neither side has room, it stays below.
    if (top + height > rootRect.Bottom() && topLeft.y - height >= rootRect.y)
        top = topLeft.y - height;
    Node& list = root.CreateChild("Dropdown List");
    RectTransform at;
    at.anchorMin = at.anchorMax = {0, 1};
    at.pivot = {0, 1};
    at.anchoredPosition = {topLeft.x - rootRect.x, -(top - rootRect.y)};
    at.sizeDelta = {width, height};
    list.SetTransform(at);
    list.AddComponent<ImageView>().color = listColor;
    auto& scroll = list.AddComponent<ScrollView>();
    scroll.movement = ScrollView::Movement::Clamped;
    list_ = list.Ref();

    Node& content = list.CreateChild("Content");
    RectTransform contentAt;
    contentAt.anchorMin = {0, 1};
    contentAt.anchorMax = {1, 1};
    contentAt.pivot = {0.5f, 1};
    contentAt.sizeDelta = {0, contentHeight};
    content.SetTransform(contentAt);
    auto& column = content.AddComponent<LayoutGroup>();
    column.direction = LayoutGroup::Direction::Vertical;
    column.stretchCross = true;
    column.fitContent = true;
    scroll.content = content.Ref();

    const Node* captionNode = caption.Get();
    const Text* style = captionNode ? captionNode->GetComponent<Text>() : nullptr;
    for (size_t i = 0; i < options_.size(); ++i) {
        Node& item = content.CreateChild("Item " + std::to_string(i));
        item.SetSizeDelta({width, rowHeight});
        item.AddComponent<ImageView>().color =
            static_cast<int>(i) == value_ ? selectedColor : itemColor;
        const int index = static_cast<int>(i);
        // The index is captured by value, as the loop is long over at the click. Close comes last
        // because it destroys the row whose button is running this.
        item.AddComponent<Button>().onClick.Add([this, index] {
            SetValue(index);
            Close();
        });
        Node& label = item.CreateChild("Label");
        RectTransform labelAt = Stretched();
        labelAt.SetOffsetMin({textInset, 0});
        label.SetTransform(labelAt);
        Text& text = label.AddComponent<Text>();
        if (style) {
            text.font = style->font;
            text.fontSize = style->fontSize;
            text.color = style->color;
            text.bold = style->bold;
        }
        text.text = options_[i];
        text.verticalAlign = VAlign::Middle;
        text.wrap = false;
    }
    // Show the chosen row when the list scrolls.
    scroll.SetScrollPosition(rowHeight * static_cast<float>(value_) - (height - rowHeight) * 0.5f);
}

}  // namespace velmora::engine
