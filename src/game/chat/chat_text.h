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

// The pattern with every "{0}" replaced by `argument` and doubled braces made single (chat
// texts and the picture path patterns of the cells).
std::string FormatFirstArgument(std::string_view pattern, std::string_view argument);

// The text of a message node as its cell shows it. With `command1` = Insert, `value1` names
// the character whose stat replaces every "{0}" (character 0 otherwise; a value that is not an
// integer is reported as "CheckCondition vlaue wrong!!!/ID:{0}"). "{{" and "}}" stand for one
// brace. Line feeds are removed, then every ';' becomes a line feed.
std::string PrepareChatText(const ChatData& node);

// The text with every space (U+0020) replaced by a no-break space (U+00A0), so it wraps only
// where a line is too long or breaks.
std::string WithNoBreakSpaces(std::string_view text);

// The option texts of a choice, in order, empty parts included: spaces become no-break spaces
// when `nbsp`, line feeds are removed, ';' becomes a line feed, and the text is split at '/'.
std::vector<std::string> SplitSelectOptions(std::string_view text, bool nbsp);

}  // namespace velmora
