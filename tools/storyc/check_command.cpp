#include "tools/storyc/check_command.h"

#include <ostream>

#include "engine/core/context.h"
#include "tools/storyc/story_check.h"
#include "tools/storyc/subcommand.h"

namespace velmora::storyc {

int CheckCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    if (args.size() != 2) return kWrongArguments;
    engine::Context context;  // the story's tables, apart from any other
    std::vector<Finding> loading;
    const StoryFolder story = StoryFolder::Load(args[1], loading);
    StoryCheckReport report = story.Loaded() ? CheckStory(story) : StoryCheckReport{};
    report.findings.insert(report.findings.begin(), loading.begin(), loading.end());
    for (const Finding& finding : report.findings) err << finding.ToString() << "\n";
    if (!report.languages.empty()) {
        out << "texts per language (empty / same as the English column, for English the Korean):\n";
        for (const LanguageCompleteness& language : report.languages)
            out << "  " << language.column << "  " << language.empty << " / " << language.borrowed
                << "\n";
    }
    out << "storyc: " << report.chapters << " chapters, " << report.nodes
        << " nodes: " << report.Errors() << " errors, " << report.Warnings() << " warnings\n";
    return report.Errors() > 0 ? 1 : 0;
}

}  // namespace velmora::storyc
