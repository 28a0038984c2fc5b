// The chat list in memory: one entry per shown cell, oldest first (a speaker header is an
// entry of its own). The chat runner appends and removes entries, the progress store saves
// and restores the list, and the chat view shows it, writing each entry's measured height.
// It also keeps how many leading entries are unchanged since the view last read the heights,
// so a relayout after appends reads only the new ones, and which entries are new since then
// (they come in animated). It answers the height of the last message with its header, which
// the snap to the top keeps in or out of sight. Main loop only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/storage/saved_chat_data.h"

namespace velmora {

class ChatLog {
  public:
    const std::vector<SavedChatData>& Entries() const { return entries_; }
    size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    // The entry at `index` (below Size()); its cell writes the measured height into it.
    SavedChatData& At(size_t index) { return entries_[index]; }
    const SavedChatData& At(size_t index) const { return entries_[index]; }

    void Append(const SavedChatData& entry) {
        entries_.push_back(entry);
        ++appended_;
    }
    void RemoveLast();  // nothing when empty
    // Replaces every entry (a restored list); the next relayout reads every height again.
    void Replace(std::vector<SavedChatData> entries);
    void Clear();

    // Whether the first `count` entries are as the view last read them.
    bool Unchanged(size_t count) const { return unchanged_ >= count; }
    // How many of the last entries were appended since the view last read the list: the
    // messages that have just come in. A replaced (restored) list has none.
    size_t Appended() const { return appended_; }
    // The view has read every height and shown every entry.
    void MarkRead() {
        unchanged_ = SIZE_MAX;
        appended_ = 0;
    }

  private:
    std::vector<SavedChatData> entries_;
    size_t unchanged_ = 0;  // leading entries unchanged since MarkRead; appends keep it
    size_t appended_ = 0;   // trailing entries appended since MarkRead
};

// The height of the last entry plus that of the speaker header right above it, if there is
// one; 0 for an empty list.
float LastMessageHeight(const std::vector<SavedChatData>& entries);

}  // namespace velmora
