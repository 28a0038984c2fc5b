#include "game/chat/runner/chat_log.h"

#include <algorithm>
#include <utility>

namespace velmora {

void ChatLog::RemoveLast() {
    if (entries_.empty()) return;
    entries_.pop_back();
    unchanged_ = std::min(unchanged_, entries_.size());
}

void ChatLog::Replace(std::vector<SavedChatData> entries) {
    entries_ = std::move(entries);
    unchanged_ = 0;
}

void ChatLog::Clear() {
    entries_.clear();
    unchanged_ = 0;
}

}  // namespace velmora
