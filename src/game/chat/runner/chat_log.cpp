/*
 * Keeps the unchanged and appended counters in step when entries are removed or replaced, and
 * works out the last message's height.
 */
#include "game/chat/runner/chat_log.h"

#include <algorithm>
#include <utility>

namespace velmora {

void ChatLog::RemoveLast() {
    if (entries_.empty()) return;
    entries_.pop_back();
    // MarkRead leaves SIZE_MAX here. Cut to the new size, 4 after removing the fifth entry, it
    // makes a replacement fifth entry count as changed.
    unchanged_ = std::min(unchanged_, entries_.size());
    if (appended_ > 0) --appended_;
}

void ChatLog::Replace(std::vector<SavedChatData> entries) {
    entries_ = std::move(entries);
    unchanged_ = 0;
    appended_ = 0;
}

void ChatLog::Clear() {
    entries_.clear();
    unchanged_ = 0;
    appended_ = 0;
}

float LastMessageHeight(const std::vector<SavedChatData>& entries) {
    if (entries.empty()) return 0.0f;
    float height = entries.back().height;
    if (entries.size() >= 2 && entries[entries.size() - 2].isNameCell)
        height += entries[entries.size() - 2].height;
    return height;
}

}  // namespace velmora
