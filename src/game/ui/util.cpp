/*
 * Implements the shared text, layout, tween and deferred-call helpers. The splitting functions and
 * the line count of ResizeRectByText rest on Cut, which returns views that the public functions
 * copy or parse before returning. Both panel tweens are built by SlideX and differ in their end
 * position and in when the callback runs.
 */
#include "game/ui/util.h"

#include "engine/loop/scheduler.h"
#include "engine/text/utf8.h"
#include "engine/ui/node.h"
#include "engine/ui/text.h"
#include "game/story/value_parsers.h"

namespace velmora {
namespace {

// Cuts at every character of `separators`; empty parts are kept.
std::vector<std::string_view> Cut(std::string_view text, std::string_view separators) {
    // The parts are views into `text` and are valid only as long as its characters are. "a,b;" cut
    // at ",;" gives "a", "b" and an empty part.
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (separators.find(text[i]) == std::string_view::npos) continue;
        parts.push_back(text.substr(start, i - start));
        start = i + 1;
    }
    // Runs even when no separator was found, so the result has at least one part.
    parts.push_back(text.substr(start));
    return parts;
}

size_t CodePoints(std::string_view text) {
    size_t count = 0;
    // Next moves `i` past one character, so the loop counts characters where size() would count
    // bytes.
    for (size_t i = 0; i < text.size(); ++count) engine::utf8::Next(text, i);
    return count;
}

// A tween of the node's horizontal anchored position; the node may go before the tween does.
engine::Tween SlideX(engine::Node& node, float endX) {
    // The tween's functions hold this reference instead of the node itself: once the node is gone,
    // reading gives 0 and writing does nothing.
    const engine::NodeRef ref = node.Ref();
    return engine::TweenManager::Ins()
        .To<float>(
            [ref] {
                const engine::Node* n = ref.Get();
                return n ? n->AnchoredPosition().x : 0.0f;
            },
            [ref](float x) {
                if (engine::Node* n = ref.Get())
                    n->SetAnchoredPosition({x, n->AnchoredPosition().y});
            },
            endX, Util::kPanelTweenSeconds)
        .SetEase(engine::Ease::OutCubic)
        .SetOwner(&node);
}

}  // namespace

std::vector<std::string> Util::StringSplit(std::optional<std::string_view> _ori,
                                           std::string_view _sep,
                                           int /*_count: never limits the parts*/) {
    std::vector<std::string> parts;
    if (!_ori) return parts;
    for (std::string_view part : Cut(*_ori, _sep)) parts.emplace_back(part);
    return parts;
}

std::vector<int> Util::StringSplit2Int(std::optional<std::string_view> _str,
                                       std::string_view _sep) {
    std::vector<int> values;
    if (!_str) return values;
    // Parts that do not parse are dropped, so later values move up: "3,x,5" gives 3 and 5, and an
    // index into the result need not match the part's position.
    for (std::string_view part : Cut(*_str, _sep))
        if (const std::optional<int> value = ParseIntValue(part)) values.push_back(*value);
    return values;
}

bool Util::CheckStrInText(std::optional<std::string_view> _text, std::string_view _check) {
    return _text && _text->find(_check) != std::string_view::npos;
}

std::string Util::StringRemoveSplitText(std::string_view _ori, std::string_view _preSep) {
    // "a#b" with "#" gives "a", while "#b" stays whole because the match is at 0.
    const size_t at = _preSep.empty() ? std::string_view::npos : _ori.find(_preSep);
    return std::string(at == std::string_view::npos || at == 0 ? _ori : _ori.substr(0, at));
}

void Util::ResizeRectByText(engine::Node& _contentRect, const engine::Text& _text,
                            float _defaut_h) {
    const float width = _text.GetNode().Size().x;
    int lines = 0;
    // An estimate from the font size, not a measurement: at size 30 and width 300, 10 characters
    // count as one line and 11 as two. No line counts more than twice, and an empty text counts as
    // one line.
    for (std::string_view line : Cut(_text.text, "\n"))
        lines += static_cast<float>(CodePoints(line)) * _text.fontSize > width ? 2 : 1;
    // With a default of 0 the current height is the base, so calling again adds to the earlier
    // result.
    const float base = _defaut_h != 0.0f ? _defaut_h : _contentRect.Size().y;
    _contentRect.SetHeight(base + (_text.lineSpacing + _text.fontSize) * static_cast<float>(lines));
}

engine::Tween Util::TweenUIShow(engine::Node& _rectTransform, std::function<void()> _callback) {
    engine::Tween tween = SlideX(_rectTransform, 0.0f);
    if (_callback) tween.OnStart(std::move(_callback));
    return tween;
}

engine::Tween Util::TweenUIClose(engine::Node& _rectTransform, std::function<void()> _callback) {
    // The width is read once, here; a later resize does not move the end position.
    engine::Tween tween = SlideX(_rectTransform, _rectTransform.Size().x);
    if (_callback) tween.OnComplete(std::move(_callback));
    return tween;
}

bool Util::CheckNoFill(int myErrorCode) { return myErrorCode == 3 || myErrorCode == 9; }

void Util::RunMainTreadTask(std::function<void()> myAction) {
    if (myAction) engine::Scheduler::Ins().CallNextFrame(std::move(myAction));
}

void Util::RunMainTreadTask(std::function<void(int)> myAction, int myParam) {
    if (myAction)
        engine::Scheduler::Ins().CallNextFrame(
            [action = std::move(myAction), myParam] { action(myParam); });
}

}  // namespace velmora
