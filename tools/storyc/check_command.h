// `storyc check SOURCES|DATA`: the story checks over a folder of table sources or a built data
// folder, printed like a compiler's (`file:line: error|warning: message`), then the count of
// unfinished texts per language. Exit 1 when any check fails.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

namespace velmora::storyc {

int CheckCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace velmora::storyc
