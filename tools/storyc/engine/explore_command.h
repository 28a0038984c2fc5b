// `storyc explore SOURCES|DATA [--json] [--budget N] [--seed S] [--chapter C]
// [--script KIND:ID FILE]`: the story explorer's report (text, or JSON with --json), and with
// --script the replay of the shortest path to one reachable thing ("ending:5003").
#pragma once

#include <iosfwd>
#include <span>
#include <string>

namespace velmora::storyc {

int ExploreCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace velmora::storyc
