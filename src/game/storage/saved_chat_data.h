// One row of the chat log as it is kept between sessions: the chat node it shows, its measured
// height and whether it is the speaker-name header above that node's message. The chat runner
// builds the list while it plays; the progress store (data_manager.h) loads, filters and stores
// it. Plain value type, no dependencies.
#pragma once

namespace velmora {

struct SavedChatData {
    int id = 0;               // chat node id
    float height = 0.0f;      // row height in the chat list, reference pixels
    bool isNameCell = false;  // the speaker-name header rather than the message
    bool operator==(const SavedChatData&) const = default;
};

}  // namespace velmora
