/*
 * Hands out pooled message boxes, fits them to their text and takes them back. CreateMessage picks
 * the pool for the type and makes the instance current; the caller then uses a SetupElement
 * overload, which goes through Setup to set texts and actions, reset the accent and compute the
 * sizes. Dispose returns the instance and runs its on-close action, and Close does the same for
 * the current message alone. Since instances are reused, Setup overwrites what the last use left,
 * and EmphasizeButton has to come after it.
 */
#include "game/ui/popup_message.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/context.h"
#include "engine/ui/template_library.h"
#include "engine/ui/text.h"
#include "game/ui/button.h"
#include "game/ui/popup_manager.h"
#include "game/ui/popup_templates.h"

namespace velmora {

// --- PopupMessage ----------------------------------------------------------------------------

std::span<const engine::ChildBinding<PopupMessage>> PopupMessage::Children() {
    static constexpr engine::ChildBinding<PopupMessage> kChildren[] = {
        engine::Child<&PopupMessage::background>("background", "Background"),
        engine::Child<&PopupMessage::mainText>("mainText", "Background/MainText"),
    };
    // The span only refers to the array, which is why the array is static: it has to outlive this
    // call.
    return kChildren;
}

// Paths are merely stored here, as the nodes behind them are looked up in Awake. Each layout
// member is passed as its own fallback, so a value the template leaves out stays as it is.
void PopupMessage::ReadTemplate(const engine::TemplateValues& props,
                                const engine::TemplateValues& values) {
    childPaths_ = engine::ReadChildPaths(props, Children());
    buttonPaths_ = props.Strings("buttons");
    defaultMessageHeight = values.Number("defaultMessageHeight", defaultMessageHeight);
    contentPadding = values.Number("contentPadding", contentPadding);
    contentSpacing = values.Number("contentSpacing", contentSpacing);
    mainTextMaxWidth = values.Number("mainTextMaxWidth", mainTextMaxWidth);
    buttonTextMaxWidth = values.Number("buttonTextMaxWidth", buttonTextMaxWidth);
    buttonPadding = values.Vector("buttonPadding", buttonPadding);
}

void PopupMessage::Awake() {
    engine::Node& root = GetNode();
    engine::BindChildren(*this, root, Children(), childPaths_);
    // Both lists are emptied first so that a repeated Awake does not add the buttons twice. They
    // run in parallel: looks_[i] holds the colours buttons[i] had before any accent was applied.
    buttons.clear();
    looks_.clear();
    for (const std::string& path : buttonPaths_) {
        Button& button = engine::Bind<Button>(root, path);
        buttons.push_back(&button);
        looks_.push_back({button.colorOnNormal, button.colorOnPressed, button.colorOnDisabled});
    }
}

void PopupMessage::EmphasizeButton(size_t index) {
    if (index >= buttons.size()) {
        PopupManager::Error("PopupMessage: button " + std::to_string(index) +
                            " cannot be emphasised, the message has " +
                            std::to_string(buttons.size()));
        // After the report the accent falls back to button 0, the template's own arrangement. With
        // no buttons at all, ApplyEmphasis has nothing to loop over.
        index = 0;
    }
    emphasized_ = index;
    ApplyEmphasis();
}

// The emphasised button and button 0 swap looks; the rest keep their own.
void PopupMessage::ApplyEmphasis() {
    for (size_t i = 0; i < buttons.size(); ++i) {
        // With two buttons and emphasized_ at 1, button 0 reads looks_[1] and button 1 reads
        // looks_[0]; at 0 each reads its own. Reading from looks_ and not from the buttons keeps
        // repeated calls from swapping the colours back.
        const size_t lookOf = i == emphasized_ ? 0 : i == 0 ? emphasized_ : i;
        Button& button = *buttons[i];
        const ButtonLook& look = looks_[lookOf];
        button.colorOnNormal = look.normal;
        button.colorOnPressed = look.pressed;
        button.colorOnDisabled = look.disabled;
        button.ApplyStateAtOnce();
    }
}

void PopupMessage::SetupElement(std::string_view mainString, std::function<void()> onClose) {
    Setup(mainString, {}, std::move(onClose));
}

void PopupMessage::SetupElement(std::string_view mainString, std::string_view buttonString,
                                std::function<void()> buttonOnClick,
                                std::function<void()> onClose) {
    Setup(mainString, {{buttonString, std::move(buttonOnClick)}}, std::move(onClose));
}

void PopupMessage::SetupElement(std::string_view mainString, std::string_view button1String,
                                std::function<void()> button1OnClick,
                                std::string_view button2String,
                                std::function<void()> button2OnClick,
                                std::function<void()> onClose) {
    Setup(mainString,
          {{button1String, std::move(button1OnClick)}, {button2String, std::move(button2OnClick)}},
          std::move(onClose));
}

void PopupMessage::Setup(std::string_view mainString, std::vector<ButtonSetup> setups,
                         std::function<void()> onClose) {
    if (setups.size() > buttons.size()) {
        const engine::TemplateInstance* instance =
            GetNode().GetComponent<engine::TemplateInstance>();
        PopupManager::Error("PopupMessage: " + std::to_string(setups.size()) +
                            " buttons asked of " +
                            (instance ? instance->Path() : GetNode().Name()) + ", which has " +
                            std::to_string(buttons.size()));
        // Surplus setups are cut from the end: two asked of a one-button template leave the first.
        // This also keeps the count passed to ApplyLayout within `buttons`.
        setups.resize(buttons.size());
    }
    mainText->text = std::string(mainString);
    for (size_t i = 0; i < buttons.size(); ++i) {
        Button& button = *buttons[i];
        // A pooled instance may still hold the actions of its last use.
        button.onClick.Clear();
        const bool used = i < setups.size();
        // Set both ways, since an earlier use may have hidden a button that is needed now.
        button.GetNode().SetActive(used);
        if (!used) continue;
        if (engine::Text* label = button.Label()) label->text = std::string(setups[i].text);
        button.onClick.Add(std::move(setups[i].onClick));
    }
    // Replaced even by an empty action, so that one from an earlier use cannot run when this
    // message closes.
    onClose_ = std::move(onClose);
    emphasized_ = 0;
    ApplyEmphasis();
    ApplyLayout(setups.size());
}

// The text takes mainTextMaxWidth and the height it needs there; each button's label takes
// buttonTextMaxWidth and its height, and the button is the label plus buttonPadding; of two
// buttons the lower one takes the other's size (on a tie the second takes the first's). The box
// keeps its width and is at least defaultMessageHeight high: text + contentPadding without
// buttons, text + button + contentSpacing + contentPadding with them.
void PopupMessage::ApplyLayout(size_t buttonCount) {
    engine::Node& textNode = mainText->GetNode();
    // The width is set before the height is asked for, because the number of lines the text wraps
    // into depends on it. The button labels below follow the same order.
    textNode.SetWidth(mainTextMaxWidth);
    const float textHeight = mainText->PreferredHeight();
    textNode.SetHeight(textHeight);

    std::vector<engine::Vec2> sizes;
    for (size_t i = 0; i < buttonCount; ++i) {
        // A button without a label counts as zero text height and ends up as high as the vertical
        // padding alone.
        float labelHeight = 0.0f;
        if (engine::Text* label = buttons[i]->Label()) {
            label->GetNode().SetWidth(buttonTextMaxWidth);
            labelHeight = label->PreferredHeight();
            label->GetNode().SetHeight(labelHeight);
        }
        sizes.push_back({buttonTextMaxWidth + buttonPadding.x, labelHeight + buttonPadding.y});
    }
    // The widths are equal already, as both come from the same two values, so only the heights are
    // compared. Heights of 40 and 70 become 70 for both.
    if (sizes.size() == 2) {
        if (sizes[0].y < sizes[1].y)
            sizes[0] = sizes[1];
        else
            sizes[1] = sizes[0];
    }
    for (size_t i = 0; i < sizes.size(); ++i) buttons[i]->GetNode().SetSize(sizes[i]);

    // Button 0 stands for the whole row, which works for two buttons because they were just made
    // equal. Text 120, button 60, spacing 30 and padding 80 give 290; a defaultMessageHeight of
    // 250 yields to that, one of 400 wins.
    const float content = sizes.empty() ? textHeight + contentPadding
                                        : textHeight + sizes[0].y + contentSpacing + contentPadding;
    background->SetHeight(std::max(defaultMessageHeight, content));
}

void PopupMessage::Dispose() {
    engine::Node& node = GetNode();
    // An instance the utility never handed out has no pool, and one already returned is no longer
    // marked as handed out. Both leave here, so the on-close action cannot run twice.
    if (!pool_ || !pool_->IsHandedOut(&node)) return;
    pool_->GiveBack(&node);
    // The action is moved to a local and runs last, after the instance is back in the pool. It may
    // therefore create a new message, even one that reuses this instance, without its onClose_
    // being cleared afterwards.
    std::function<void()> action = std::exchange(onClose_, nullptr);
    if (action) action();
}

bool PopupMessage::IsShown() const {
    const engine::Node& node = GetNode();
    // pool_ stays set after the instance is returned, so the pool has to be asked whether it is
    // still handed out.
    return pool_ && pool_->IsHandedOut(&node) && node.ActiveInHierarchy();
}

void PopupMessage::ChangeFont(FontManager& myFontManager) {
    myFontManager.ChangeTextFont(&GetNode());
}

// --- PopupMessageUtility ---------------------------------------------------------------------

PopupMessageUtility::PopupMessageUtility() {
    EnsurePopupComponents();
    // The paths stand in the order of the MessageType values, so a type's number is also the index
    // of its pool. Keep the two in step when adding a type.
    for (size_t i = 0; i < pools_.size(); ++i)
        pools_[i] = std::make_unique<TemplatePool>(std::string(kTemplatePaths[i]));
}

PopupMessageUtility& PopupMessageUtility::Get() {
    return engine::Context::Current().Service<PopupMessageUtility>();
}

PopupMessage* PopupMessageUtility::CreateMessage(MessageType type) {
    const int index = static_cast<int>(type);
    // An enum variable can hold a number outside its named values, so the range is checked before
    // it is used as an index.
    if (index < 0 || index >= static_cast<int>(pools_.size())) return nullptr;
    TemplatePool& pool = *pools_[static_cast<size_t>(index)];
    engine::Node* node = pool.Take(PopUpRootNode());
    if (!node) return nullptr;
    auto* message = node->GetComponent<PopupMessage>();
    if (!message) {
        PopupManager::Error("template " + pool.Path() + " has no PopupMessage component");
        pool.GiveBack(node);
        return nullptr;
    }
    // Dispose and IsShown depend on this pointer; without it the message would count as never
    // shown and could not be given back.
    message->pool_ = &pool;
    current_ = node->Ref();
    return message;
}

PopupMessage* PopupMessageUtility::CurrentMessage() const {
    const engine::Node* node = current_.Get();
    // The reference gives null once the node is destroyed. The message returned may already have
    // been disposed by its owner, since Dispose does not touch current_; Close therefore also
    // checks IsShown.
    return node ? node->GetComponent<PopupMessage>() : nullptr;
}

bool PopupMessageUtility::Close() {
    PopupMessage* message = CurrentMessage();
    if (!message || !message->IsShown()) return false;
    // Cleared before Dispose because the on-close action may create the next message, which
    // becomes current. Clearing afterwards would lose track of that new one.
    current_ = {};
    message->Dispose();
    return true;
}

void PopupMessageUtility::ChangeFont(FontManager& myFontManager) {
    for (const auto& pool : pools_)
        pool->ForEachInstance([&](engine::Node& node) { myFontManager.ChangeTextFont(&node); });
}

}  // namespace velmora
