// storyc-engine's subcommands (the storyc tools that need the engine), one line each.
#include "tools/storyc/engine/explore_command.h"
#include "tools/storyc/engine/graph_command.h"
#include "tools/storyc/engine/measured_check_command.h"
#include "tools/storyc/subcommand.h"

namespace velmora::storyc {

namespace {

// Each row gives the name, the usage text and the handler's address; a usage text of two lines
// carries its own newline and indent.
constexpr Subcommand kEngineSubcommands[] = {
    {"check", "storyc check SOURCES|DATA   check a story's tables, assets and text sizes",
     &MeasuredCheckCommand},
    {"explore",
     "storyc explore SOURCES|DATA [--json] [--budget N] [--seed S] [--chapter C]\n"
     "              [--script KIND:ID FILE]   play every branch headless",
     &ExploreCommand},
    {"graph", "storyc graph SOURCES|DATA CHAPTER -o FILE.png|FILE.svg   draw a chapter's map",
     &GraphCommand},
};

}  // namespace

// The span views a static array, so it outlives any caller, and its length follows the table: a
// new row needs no change here.
std::span<const Subcommand> EngineSubcommands() { return kEngineSubcommands; }

}  // namespace velmora::storyc
