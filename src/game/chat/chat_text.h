// The texts a chat node shows: a message with the stat insertion ("{0}" is the stat of the
// character named by an Insert command in slot 1) and ';' as its line break, and the options
// of a choice split at '/'. Reads the node's text in the player's language and the character
// stats; shared by the chat cells, the choice cell and the chat transcript. Main loop only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/tables/records.h"

namespace velmora {

// The text of a message node as its cell shows it. With `command1` = Insert, `value1` names
// the character whose stat replaces every "{0}" (character 0 otherwise; a value that is not an
// integer is reported as "CheckCondition vlaue wrong!!!/ID:{0}"). "{{" and "}}" stand for one
// brace. Line feeds are removed, then every ';' becomes a line feed.
std::string PrepareChatText(const ChatData& node);

// The option texts of a choice, in order, empty parts included: spaces become no-break spaces
// when `nbsp`, line feeds are removed, ';' becomes a line feed, and the text is split at '/'.
std::vector<std::string> SplitSelectOptions(std::string_view text, bool nbsp);

}  // namespace velmora
