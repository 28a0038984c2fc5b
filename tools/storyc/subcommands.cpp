// storyc's subcommands, one line each.
#include "tools/storyc/check_command.h"
#include "tools/storyc/storyc.h"
#include "tools/storyc/subcommand.h"

namespace velmora::storyc {

namespace {

// Order here is the order of the help text; names must be unique, because the first match wins.
// explore and graph share one handler: args[0] tells them apart, reaching storyc-engine as
// argv[1]. A newline inside a usage starts a new help line, which PrintUsage indents further.
constexpr Subcommand kSubcommands[] = {
    {"build",
     "storyc build SRC OUT_DIR   compile SRC (a folder of <Table>.tsv files, or one\n"
     "                                  .tsv file) into OUT_DIR/<Table>.bytes",
     &BuildCommand},
    {"dump", "storyc dump FILE.bytes      print a table file as table source text", &DumpCommand},
    {"header", "storyc header TABLE         print the header row of a table", &HeaderCommand},
    {"check", "storyc check SOURCES|DATA   check a story's tables and assets", &CheckCommand},
    {"explore",
     "storyc explore SOURCES|DATA [--json] [--budget N] [--seed S] [--chapter C]\n"
     "                   [--script N FILE]  play every branch headless",
     &RunInStorycEngine},
    {"graph", "storyc graph SOURCES|DATA CHAPTER -o FILE.png|FILE.svg   draw a chapter's map",
     &RunInStorycEngine},
};

}  // namespace

// The span views a constant array with static storage, so it stays valid for the whole run.
std::span<const Subcommand> StorycSubcommands() { return kSubcommands; }

}  // namespace velmora::storyc
