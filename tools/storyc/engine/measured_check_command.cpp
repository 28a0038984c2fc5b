/*
 * Runs the common check with a text fit check added, built from the loaded story and the fonts
 * found for its path.
 */
#include "tools/storyc/engine/measured_check_command.h"

#include "tools/storyc/check_command.h"
#include "tools/storyc/engine/text_fit.h"

namespace velmora::storyc {

int MeasuredCheckCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    return RunCheck(args, out, err, [](const StoryFolder& story) {
        return MakeTextFitCheck(story, FontsFor(story.Path()));
    });
}

}  // namespace velmora::storyc
