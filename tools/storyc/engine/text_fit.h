// Chat texts that do not fit where the game shows them, in every language: each message and
// system line is laid out by the chat's own cell (built from the story's cell template) and each
// focused message by the game screen's focused popover, in the language's font from the fonts
// given. A bubble taller than the chat list is never seen whole; a focused message whose box
// reaches above the chat tab is cut off. A text is laid out only when a cheap bound on its
// height says it could overflow, and once per distinct text, cell and font; the fonts are opened
// only then. Runs within storyc check's pass over the nodes (in storyc-engine); needs the tables
// loaded with DataBaseManager in place.
#pragma once

#include <filesystem>
#include <memory>

#include "tools/storyc/story_check.h"
#include "tools/storyc/story_folder.h"

namespace velmora::storyc {

// The fonts of the story's data folder, else those of the build storyc-engine comes from; empty
// when neither has any.
std::filesystem::path FontsFor(const std::filesystem::path& story);

// The check for CheckStory: a warning per text that overflows, or a note when there are no
// templates, or no fonts for a text that needs measuring.
std::unique_ptr<NodeTextCheck> MakeTextFitCheck(const StoryFolder& story,
                                                const std::filesystem::path& fonts);

}  // namespace velmora::storyc
