// `storyc graph SOURCES|DATA CHAPTER -o FILE.png|FILE.svg`: the chapter's story map.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

namespace velmora::storyc {

int GraphCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace velmora::storyc
