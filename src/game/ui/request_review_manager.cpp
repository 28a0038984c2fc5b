/*
 * Decides at a chapter's end whether to ask for a rating and runs the dialogues that follow.
 * RequestReview compares the chapter with two settings and the stored answer, then opens the rate
 * request or the second request, which leads on to the rate request or a mail offer. Each dialogue
 * is built by Ask, and the closing answers go through Finish, which stores the new state and
 * resumes the caller. One shared callback is passed along the chain.
 */
#include "game/ui/request_review_manager.h"

#include <memory>
#include <optional>

#include "engine/platform/device_info.h"
#include "game/config/define.h"
#include "game/config/setting.h"
#include "game/storage/data_manager.h"
#include "game/tables/data_base_manager.h"
#include "game/ui/popup_message.h"

namespace velmora {

namespace {

using Callback = std::shared_ptr<const std::function<void()>>;

// Text ids of the three dialogues: message, first button, second button.
constexpr int kSecondRequestTexts[] = {28, 29, 30};
constexpr int kRateRequestTexts[] = {31, 32, 33};
constexpr int kMailOfferTexts[] = {34, 35, 36};

std::string SettingText(std::string_view key) {
    const Setting& setting = Setting::Ins();
    if (!setting.IsInitialised()) return {};
    try {
        return setting.ToString(key);
    } catch (const SettingError&) {
        return {};
    }
}

// With no address configured nothing opens, yet ShowRateRequest still goes on to store the answer.
void OpenSetting(std::string_view key) {
    const std::string url = SettingText(key);
    if (!url.empty()) engine::DeviceInfo::Ins().OpenUrl(url);
}

// The state is stored before the callback, so code run by the callback already sees the new
// answer.
void Finish(GameReview state, const Callback& callback) {
    DataManager::SetGameReviewCheck(state);
    if (*callback) (*callback)();
}

// A two-button message; without one the dialogue is skipped and the game goes on.
void Ask(const int (&texts)[3], std::function<void()> first, std::function<void()> second,
         const Callback& callback) {
    PopupMessage* message =
        PopupMessageUtility::Get().CreateMessage(PopupMessageUtility::MessageType::TwoButton);
    // The stored answer is left as it was, so the request comes due again at the next matching
    // chapter end.
    if (!message) {
        if (*callback) (*callback)();
        return;
    }
    message->SetupElement(
        LangText(texts[0]), LangText(texts[1]),
        [message, first = std::move(first)] {
            message->Dispose();
            first();
        },
        LangText(texts[2]),
        [message, second = std::move(second)] {
            message->Dispose();
            second();
        });
}

// `repeat`: the rate request shown again from the second request, where "later" ends it too.
void ShowRateRequest(bool repeat, const Callback& callback) {
    // The first button counts as Done, whether or not a rating is given. "Later" stores More on
    // the first request, which makes the second one possible, and Done on the repeat, which ends
    // the asking.
    Ask(
        kRateRequestTexts,
        [callback] {
            OpenSetting("GOOGLEPLAY_PV_URL");
            Finish(GameReview::Done, callback);
        },
        [callback, repeat] { Finish(repeat ? GameReview::Done : GameReview::More, callback); },
        callback);
}

void ShowMailOffer(const Callback& callback) {
    Ask(
        kMailOfferTexts,
        [callback] {
            engine::DeviceInfo::Ins().OpenUrl(RequestReviewManager::ImprovementMailLink());
            Finish(GameReview::Done, callback);
        },
        [callback] { Finish(GameReview::Done, callback); }, callback);
}

// This dialogue stores nothing itself: the state stays More until the follow-up is answered.
void ShowSecondRequest(const Callback& callback) {
    Ask(
        kSecondRequestTexts, [callback] { ShowRateRequest(true, callback); },
        [callback] { ShowMailOffer(callback); }, callback);
}

}  // namespace

void RequestReviewManager::RequestReview(int value, std::function<void()> callback) {
    const Callback kept = std::make_shared<const std::function<void()>>(std::move(callback));
    // Integer division drops the node part: with a divisor of 1000, say, node 3012 would belong to
    // chapter 3.
    const int chapter = value / Define::CHAPTER_DIGIT_VAR;
    const GameReview state = DataManager::GetGameReviewCheck();
    const std::optional<int> step1 = Setting::Ins().FindInt("REVIEW_REQUEST_STEP_1_CHAPTER");
    const std::optional<int> step2 = Setting::Ins().FindInt("REVIEW_REQUEST_STEP_2_CHAPTER");
    // The chapter must match exactly. A step without a setting never fires, and a player still at
    // None does not get the second request, even at the step 2 chapter.
    if (state == GameReview::None && step1 && chapter == *step1) {
        ShowRateRequest(false, kept);
    } else if (state == GameReview::More && step2 && chapter == *step2) {
        ShowSecondRequest(kept);
    } else if (*kept) {
        (*kept)();
    }
}

std::string RequestReviewManager::EscapeUrl(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (const char c : text) {
        // Without the cast, bytes above 127 could be negative and index kHex out of range. Byte
        // 0xE9 gives 14 and 9, hence "%E9"; a line break gives "%0A".
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
            u == '-' || u == '_' || u == '.' || u == '~') {
            escaped += c;
        } else if (u == ' ') {
            escaped += '+';
        } else {
            escaped += '%';
            escaped += kHex[u >> 4];
            escaped += kHex[u & 15];
        }
    }
    return escaped;
}

std::string RequestReviewManager::ImprovementMailLink() {
    const engine::DeviceInfo& device = engine::DeviceInfo::Ins();
    const std::string product(Define::PRODUCT_NAME);
    const std::string subject = "Requirements for improvement (" + product + ") ";
    const std::string body = "Please write here \n\n\n\n________\nApp : " + product + "(" +
                             device.AppVersion() + ")\n\nDevice Model : " + device.Model() +
                             "\n\nDevice OS : " + device.OperatingSystem() + "\n\n________";
    // The escape writes blanks as "+" (and a "+" of the text as "%2B"); mail programs want
    // "%20".
    std::string escaped;
    // For example, "a b+c" is escaped to "a+b%2Bc" and ends as "a%20b%2Bc".
    for (const char c : EscapeUrl(body))
        escaped += c == '+' ? std::string("%20") : std::string(1, c);
    return "mailto:" + SettingText("CM_ADRESS") + "?subject=" + subject + "&body=" + escaped;
}

}  // namespace velmora
