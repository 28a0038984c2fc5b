// storyc-engine's `check`: storyc check with the chat texts measured in the fonts (text_fit)
// added to the story checks.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

namespace velmora::storyc {

int MeasuredCheckCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace velmora::storyc
