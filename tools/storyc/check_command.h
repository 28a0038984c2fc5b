// `storyc check SOURCES|DATA`: the story checks over a folder of table sources or a built data
// folder, printed like a compiler's (`file:line: error|warning: message`), then the count of
// unfinished texts per language. Exit 1 when any check fails. storyc hands the command to
// storyc-engine beside it, which also measures the chat texts with the fonts; without it the
// texts go unmeasured.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>

#include "tools/storyc/story_check.h"
#include "tools/storyc/story_folder.h"

namespace velmora::storyc {

// Makes the check of the nodes' texts that needs more than the tables.
using TextCheckMaker = std::function<std::unique_ptr<NodeTextCheck>(const StoryFolder& story)>;

// The command, with the texts checked by what `textCheck` makes.
int RunCheck(std::span<const std::string> args, std::ostream& out, std::ostream& err,
             const TextCheckMaker& textCheck);

// storyc's `check`: in storyc-engine when it is built beside storyc, else here.
int CheckCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace velmora::storyc
