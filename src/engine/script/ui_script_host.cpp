/*
 * Carries out script commands on the live UI tree of UiRoot::Ins(). Nodes are found by path and
 * texts by content, then tapped at the centre of their freshly laid out rectangle. Pointer events,
 * the transcript and service results go through optional callbacks, each with a fallback when it
 * is not set. Failures come back as error texts for the script runner to report.
 */
#include "engine/script/ui_script_host.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/listview/list_view.h"
#include "engine/render/png.h"
#include "engine/render/software_renderer.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_tree.h"

namespace velmora::engine {

void UiScriptHost::Tap(Vec2 canvasPoint) { UiRoot::Ins().Tap(canvasPoint); }

namespace {

// Taps the centre of the node's rectangle as laid out now.
void TapCentre(Node& node) {
    // WorldRect is read after a layout, since a change made this frame could otherwise leave an
    // old position. A rectangle at (100, 200) sized 300 x 80 is tapped at (250, 240).
    UiRoot::Ins().Layout();
    const Rect rect = node.WorldRect();
    UiRoot::Ins().Tap({rect.x + rect.w * 0.5f, rect.y + rect.h * 0.5f});
}

// The active texts on the canvas, in tree order.
std::vector<Text*> ActiveTexts() {
    std::vector<Text*> texts;
    UiRoot::Ins().Root().GetComponentsInChildren(texts, /*includeInactive=*/false);
    return texts;
}

// The last active text containing `text`: the one drawn on top, and in the chat list the
// newest entry.
Text* LastTextWith(std::string_view text) {
    const std::vector<Text*> texts = ActiveTexts();
    for (auto it = texts.rbegin(); it != texts.rend(); ++it)
        if ((*it)->text.find(text) != std::string::npos) return *it;
    return nullptr;
}

}  // namespace

std::string UiScriptHost::TapNode(std::string_view path) {
    Node* node = UiRoot::Ins().Root().Find(path);
    if (!node) return "no node at '" + std::string(path) + "'";
    if (!node->ActiveInHierarchy()) return "node '" + std::string(path) + "' is not active";
    TapCentre(*node);
    return {};
}

std::string UiScriptHost::TapText(std::string_view text) {
    Text* found = LastTextWith(text);
    if (!found) return "no visible text contains '" + std::string(text) + "'";
    TapCentre(found->GetNode());
    return {};
}

// Picks the same text and the same centre point as TapText, so the answer holds for the spot that
// would really be tapped.
bool UiScriptHost::IsTextInSight(std::string_view text) {
    const Text* found = LastTextWith(text);
    if (!found) return false;
    UiRoot::Ins().Layout();
    const Rect rect = found->GetNode().WorldRect();
    return InsideClips(found->GetNode(), {rect.x + rect.w * 0.5f, rect.y + rect.h * 0.5f});
}

// Press and release are sent back to back with no frame between them, straight to UiRoot and not
// through pointer_.
void UiScriptHost::PressKey(Key key) {
    InputEvent event;
    event.key = key;
    event.type = InputEvent::Type::KeyDown;
    UiRoot::Ins().HandleInput(event);
    event.type = InputEvent::Type::KeyUp;
    UiRoot::Ins().HandleInput(event);
}

void UiScriptHost::Pointer(const InputEvent& event) {
    if (pointer_)
        pointer_(event);
    else
        UiRoot::Ins().HandleInput(event);
}

void UiScriptHost::TypeText(std::string_view text) {
    InputEvent event;
    event.type = InputEvent::Type::Text;
    event.text = text;
    UiRoot::Ins().HandleInput(event);
}

std::string UiScriptHost::Screenshot(const std::string& file) {
    SoftwareRenderer renderer(width_, height_);
    UiRoot& root = UiRoot::Ins();
    const float previousScale = root.PixelScale();
    // Rendering uses the scale of this temporary renderer. The previous scale is put back before
    // saving, so a failed save leaves the UI's scale as it was too.
    root.SetPixelScale(renderer.Mapping().Scale());
    root.Render(renderer);
    root.SetPixelScale(previousScale);
    std::string error;
    if (!SavePng(renderer.Target(), file, &error)) return "screenshot " + file + ": " + error;
    return {};
}

std::string UiScriptHost::Transcript() {
    return transcript_ ? transcript_() : std::string("(no chat on screen)\n");
}

// Visible here means active in the tree: a text that is clipped away still counts, unlike in
// IsTextInSight.
bool UiScriptHost::IsTextVisible(std::string_view text) {
    for (const Text* t : ActiveTexts())
        if (t->text.find(text) != std::string::npos) return true;
    return false;
}

bool UiScriptHost::IsNodeActive(std::string_view path) {
    const Node* node = UiRoot::Ins().Root().Find(path);
    return node && node->ActiveInHierarchy();
}

bool UiScriptHost::IsNodeStill(std::string_view path) {
    const Node* node = UiRoot::Ins().Root().Find(path);
    if (!node || !node->ActiveInHierarchy()) return false;
    std::vector<ListView*> lists;
    node->GetComponentsInChildren(lists, /*includeInactive=*/false);
    // List views are the one source of motion looked at. With none below the node, none_of over
    // the empty list is true and the node counts as still.
    return std::none_of(lists.begin(), lists.end(),
                        [](const ListView* list) { return list->IsAnimating(); });
}

void UiScriptHost::Print(std::string_view text) {
    // Written by length because a string_view need not end in NUL. A newline is added when the
    // text lacks one, and the flush makes the output appear at once even when stdout is a pipe.
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (text.empty() || text.back() != '\n') std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::string UiScriptHost::DeliverServiceResult(std::string_view name, std::string_view argument) {
    // The qualified call runs the base version, which refuses with an error text naming the
    // result.
    if (!services_) return ScriptHost::DeliverServiceResult(name, argument);
    return services_(name, argument);
}

}  // namespace velmora::engine
