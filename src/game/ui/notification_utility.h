// The toast banner: slides in from the top edge to say that a character's affinity changed,
// that an achievement or album entry was unlocked, or to show an alert line of the script;
// messages wait in NotificationRequests and are shown one at a time, each for
// `delayToDisappear` seconds, then slide out. Nothing is ever dropped. A context service made
// by Initialize (the boot chain); the banner is built from its template when it is first
// needed. Depends on the tables (texts, characters, pictures), tweens and the scheduler.
//
// Template values: delayToDisappear (seconds), shownBackgroundAlpha (the background's opacity
// while a message shows, 0.8 unless told). Parts (paths below the banner root):
// Background (Image), Background/Thumbnail (Image), Background/MainText, Background/SecondText
// (Text), Background/Close (Image, with a Button that closes the banner), and the hidden
// pictures Background/AchievementThumbnail and Background/HistoryThumbnail (Image).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/gfx/color.h"
#include "engine/loop/scheduler.h"
#include "engine/ui/child_binding.h"
#include "engine/ui/node.h"
#include "game/story/notification_requests.h"

namespace velmora::engine {
class ImageView;
class Loop;
class Text;
class TweenManager;
}  // namespace velmora::engine

namespace velmora {

class NotificationUtility {
  public:
    static constexpr std::string_view kTemplatePath = "Prefabs/Notification/NotificationBanner";
    static constexpr double kSlideSeconds = 0.85;  // in and out

    NotificationUtility();  // registers the per-frame check (after all other frame work)
    ~NotificationUtility();
    NotificationUtility(const NotificationUtility&) = delete;
    NotificationUtility& operator=(const NotificationUtility&) = delete;

    // The banner service of the current context once initialised, otherwise nullptr.
    static NotificationUtility* Ins();
    // Empties the queue and puts the banner out of sight, above the top edge, with its texts
    // cleared, its background transparent and its pictures hidden.
    static void Initialize();
    static bool IsInitialized();

    // Queue a message (see NotificationRequests); usable before Initialize.
    static void Append(MessageType messageType);
    static void Append(int id, int amount);  // a stat change of character `id`
    static void Append(std::string msg);     // an alert line

    // The main text of a stat change: "{0}  <color={1}>{2}</color>", {1} red below zero and
    // green otherwise, {2} the amount in decimal.
    static std::string StatChangeText(std::string_view name, int amount);

    // Slides the banner out now (the rest of the delay is skipped); the next message follows
    // on the frame after it has left.
    void Close();
    // A message is on screen or moving.
    bool IsRunning() const { return isRunning_; }

    // The banner's root, nullptr until it is built.
    engine::Node* Banner() const { return banner_.Get(); }

    float delayToDisappear = 2.5f;      // seconds a message stays; the template's value wins
    float shownBackgroundAlpha = 0.8f;  // the background's opacity while shown; the template's wins

  private:
    // The per-frame check: shows the next message when none is running.
    void OnLateFrame();
    void Show();
    engine::Task Disappear();
    // Builds the banner under the canvas if it is not there; false when it cannot be built.
    bool EnsureBanner();
    // The parts of the banner it binds, in binding order (fixed paths below the banner root).
    static std::span<const engine::ChildBinding<NotificationUtility>> Children();
    // Out of sight with nothing on it.
    void ResetLook();
    void SlideTo(float y, bool in);

    engine::Loop& loop_;  // services made before this one, so they outlive it
    engine::Scheduler& scheduler_;
    engine::TweenManager& tweens_;
    engine::NodeRef banner_;
    engine::ImageView* background_ = nullptr;  // the parts, valid while banner_ lives
    engine::ImageView* thumbnail_ = nullptr;
    engine::ImageView* closeImage_ = nullptr;
    engine::ImageView* achievementThumbnail_ = nullptr;
    engine::ImageView* historyThumbnail_ = nullptr;
    engine::Text* mainText_ = nullptr;
    engine::Text* secondText_ = nullptr;
    engine::Color thumbnailColor_;  // the thumbnail's look when there is no picture
    bool initialized_ = false;
    bool isRunning_ = false;
    engine::TaskHandle disappearTask_;
    uint64_t hook_ = 0;
    uint64_t closedFrame_ = 0;  // the frame in which the last message finished leaving
};

}  // namespace velmora
