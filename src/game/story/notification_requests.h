// The queue of toast requests: stat changes and achievement unlocks queued by the progress
// store, alert lines queued by the script. The toast banner (NotificationUtility) takes them
// oldest first and shows one at a time; nothing is ever dropped. A context service, header
// only. Main thread only.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/context.h"

namespace velmora {

enum class MessageType : int {
    StatChanged = 0,          // a character's affinity changed
    AchievementUnlocked = 1,  // an achievement went from locked to unlocked
    HistoryUnlocked = 2,      // a history entry was unlocked (queued by nothing yet)
    AlramMsg = 3,             // an alert line from the script
};

struct MessageInfo {
    MessageType messageType = MessageType::StatChanged;
    int Id = 0;           // character number for StatChanged
    int Amount = 0;       // requested stat change (before clamping)
    std::string textMsg;  // alert text; "null" for StatChanged, "" for the unlock types
    bool operator==(const MessageInfo&) const = default;
};

class NotificationRequests {
  public:
    static NotificationRequests& Ins() {
        return engine::Context::Current().Service<NotificationRequests>();
    }

    void Append(MessageType type) { queue_.push_back({type, 0, 0, ""}); }
    void Append(int id, int amount) {
        queue_.push_back({MessageType::StatChanged, id, amount, "null"});
    }
    void Append(std::string msg) {
        queue_.push_back({MessageType::AlramMsg, 0, 0, std::move(msg)});
    }

    void Clear() { queue_.clear(); }  // the banner starts from an empty queue
    bool Empty() const { return queue_.empty(); }
    const std::deque<MessageInfo>& Pending() const { return queue_; }  // oldest first
    std::optional<MessageInfo> TakeNext() {
        if (queue_.empty()) return std::nullopt;
        MessageInfo next = std::move(queue_.front());
        queue_.pop_front();
        return next;
    }

  private:
    std::deque<MessageInfo> queue_;
};

}  // namespace velmora
