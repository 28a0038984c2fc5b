// The chat as the player sees it, as text: one line per chat-list entry, for headless runs,
// scripted checks and story reviews from the command line, and the diagnostics the error sink
// received. Reads the nodes, texts and names through the table lookups (chat_text.h for the
// message texts). Called by tests, the chat benchmark and the headless front end.
#pragma once

#include <string>
#include <vector>

#include "game/storage/saved_chat_data.h"

namespace velmora {

// One entry as "<side>\t<kind>\t<speaker>\t<content>":
//   side     L, R or C: where the cell sits (kinds without sides, such as system lines and
//            choices, are C)
//   kind     header (the speaker line), message, focused, system, image, artifact,
//            animation, stat, choice, blank; missing when the node does not exist
//   speaker  the speaker's name, empty when the node names none
//   content  the message as shown (line breaks written as \n), the picture or clip name, or
//            the options of a choice as "[first] [second]"; id:<n> for a missing node
std::string ChatTranscriptLine(const SavedChatData& entry);

// Every entry's line, oldest first, each ending in '\n'.
std::string ChatTranscript(const std::vector<SavedChatData>& list);

// Every message of the diagnostics log as "! <message>\n", oldest first.
std::string DiagnosticsTranscript();

}  // namespace velmora
