// Small text and layout helpers shared by the screens: splitting texts, reading integer lists,
// sizing a box from its text, the panel slide-in and slide-out tweens, the advertisement
// no-fill check and running an action on the main loop later. Static; depends on the UI tree,
// the tween manager and the scheduler of the current context. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tween/tween.h"

namespace velmora::engine {
class Node;
class Text;
}  // namespace velmora::engine

namespace velmora {

class Util {
  public:
    static constexpr double kPanelTweenSeconds = 0.5;  // TweenUIShow / TweenUIClose

    // The text cut at every character of `_sep`; `_count` never limits the parts (callers pass
    // the number they expect). A missing text gives no parts; an empty one gives one empty part.
    static std::vector<std::string> StringSplit(std::optional<std::string_view> _ori,
                                                std::string_view _sep, int _count = 0);
    // The parts between `_sep` characters that read as integers, in order; none for a missing text.
    static std::vector<int> StringSplit2Int(std::optional<std::string_view> _str,
                                            std::string_view _sep);
    // Whether the text exists and contains `_check`.
    static bool CheckStrInText(std::optional<std::string_view> _text, std::string_view _check);
    // The part before the first `_preSep`; the whole text when it is absent or comes first.
    static std::string StringRemoveSplitText(std::string_view _ori, std::string_view _preSep);

    // Sets the height of `_contentRect` to (`_defaut_h`, or its current height when that is 0)
    // + (line spacing + font size) per line of `_text`; a line (cut at line feeds) counts twice
    // when its characters times the font size exceed the text's width. The width stays.
    static void ResizeRectByText(engine::Node& _contentRect, const engine::Text& _text,
                                 float _defaut_h);

    // Slides the panel's horizontal anchored position to 0 (out-cubic, 0.5 s); `_callback` runs
    // as the movement starts. The tween belongs to the node (KillAll(&node)).
    static engine::Tween TweenUIShow(engine::Node& _rectTransform,
                                     std::function<void()> _callback = {});
    // Slides it to its own width (out-cubic, 0.5 s); `_callback` runs at the end.
    static engine::Tween TweenUIClose(engine::Node& _rectTransform,
                                      std::function<void()> _callback = {});

    // Advertisement error codes meaning "no advertisement available" (3 and 9).
    static bool CheckNoFill(int myErrorCode);

    // Runs the action on the main loop in the next frame (the game has one thread, so a
    // deferred call on the scheduler is the hand-over point that completions use).
    static void RunMainTreadTask(std::function<void()> myAction);
    static void RunMainTreadTask(std::function<void(int)> myAction, int myParam);
};

}  // namespace velmora
