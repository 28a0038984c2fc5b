// storyc's subcommands: each lives in its own files and is listed with one line in its program's
// table (subcommands.cpp for storyc, engine/subcommands.cpp for storyc-engine). The table drives
// the command line and the help text.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace velmora::storyc {

inline constexpr int kWrongArguments = -1;

struct Subcommand {
    std::string_view name;   // "check"
    std::string_view usage;  // help lines, each starting with the program and the name
    // Runs with the arguments, its name first; answers the exit code (0 success, 1 failure,
    // 2 usage error), or kWrongArguments for the runner to print the usage and answer 2.
    int (*run)(std::span<const std::string> args, std::ostream& out, std::ostream& err);
};

// Picks the subcommand named by args[0] and runs it; `--help` prints every usage after `intro`.
int RunSubcommand(std::span<const Subcommand> table, std::string_view intro,
                  std::span<const std::string> args, std::ostream& out, std::ostream& err);

// storyc's own table, and storyc-engine's (engine/subcommands.cpp).
std::span<const Subcommand> StorycSubcommands();
std::span<const Subcommand> EngineSubcommands();

// The storyc-engine program beside the running one; empty when it is not built.
std::filesystem::path StorycEngineProgram();

// The tools that need the engine (rendering, fonts, the chat runner) live in the storyc-engine
// program beside storyc, so storyc itself links no presentation library. Runs it with `args`
// and answers its exit code.
int RunInStorycEngine(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace velmora::storyc
