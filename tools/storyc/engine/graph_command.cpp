/*
 * Checks the arguments, loads the story and writes the map of one chapter to a file. The story
 * must be loaded before BuildStoryMap runs, because that reads the tables through Table::Ins() and
 * takes no story as an argument.
 */
#include "tools/storyc/engine/graph_command.h"

#include <charconv>
#include <filesystem>
#include <ostream>

#include "engine/core/context.h"
#include "tools/storyc/engine/story_map.h"
#include "tools/storyc/engine/text_fit.h"
#include "tools/storyc/story_folder.h"
#include "tools/storyc/subcommand.h"

namespace velmora::storyc {

namespace fs = std::filesystem;

int GraphCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    if (args.size() != 5 || args[3] != "-o") return kWrongArguments;
    int chapter = 0;
    const std::string& text = args[2];
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), chapter);
    // The whole argument must be a positive number, so "3a", "0" and "-1" are refused.
    if (ec != std::errc() || end != text.data() + text.size() || chapter <= 0)
        return kWrongArguments;
    engine::Context context;
    std::vector<Finding> findings;
    const StoryFolder story = StoryFolder::Load(args[1], findings);
    // The failure is only noted here, so that all findings are printed before the command gives
    // up; findings below Error do not stop it.
    bool failed = !story.Loaded();
    for (const Finding& finding : findings) {
        err << finding.ToString() << "\n";
        failed |= finding.severity == Severity::Error;
    }
    if (failed) return 1;
    StoryMap map;
    std::string error;
    // The map is written only when it was built; either step leaves its message in `error`.
    if (!BuildStoryMap(chapter, map, error) ||
        !WriteStoryMap(map, args[4], FontsFor(args[1]), error)) {
        err << "storyc: " << error << "\n";
        return 1;
    }
    out << "storyc: chapter " << chapter << " map written to " << args[4] << "\n";
    return 0;
}

}  // namespace velmora::storyc
