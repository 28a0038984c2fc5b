// The review request after configured chapters: at the end of chapter
// REVIEW_REQUEST_STEP_1_CHAPTER a player never asked is asked to rate the game (texts 31-33);
// one who postponed is asked again at REVIEW_REQUEST_STEP_2_CHAPTER (texts 28-30), and there
// either rates it or is offered an improvement mail (texts 34-36). The answer is stored at once
// (DataManager::GameReview: None -> More -> Done, or None -> Done), so the player is asked at
// most twice. Links open with DeviceInfo::OpenUrl. Used by the chapter end panels. Main thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace velmora {

class RequestReviewManager {
  public:
    // `value` is the current chat node; its chapter decides. `callback` runs once the dialogue
    // is over, at once when none is due (or no popup can be built).
    static void RequestReview(int value, std::function<void()> callback);

    // "mailto:" + CM_ADRESS + "?subject=" + subject + "&body=" + the escaped body (blanks as
    // "%20").
    static std::string ImprovementMailLink();
    // Form escaping: letters, digits and "-_.~" stay, a blank becomes "+", every other byte
    // "%XX".
    static std::string EscapeUrl(std::string_view text);
};

}  // namespace velmora
