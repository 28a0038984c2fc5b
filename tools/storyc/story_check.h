// The story checks a writer runs before shipping a story (`storyc check`), over the tables a
// StoryFolder registered: every id a node, a command or a table row names resolves (next ids,
// End, Checkpoint, SourceList, Language rows; sounds, backgrounds, atlas sprites, animation
// clips and the chat's animation backdrop); every node can be reached from its chapter's first
// node or a restart point; choices have their options, next ids and costs; every command and
// condition value reads the way its command reads it; the "{0}" placeholders agree across the
// language columns; each node's chat entry and speaker line has its cell template (when the
// folder holds templates); and, per language, how many texts are still empty or carry another
// column's text. The demo's story test runs the same checks. No presentation library.
#pragma once

#include <array>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/story/vocabulary.h"
#include "game/tables/records.h"
#include "tools/storyc/story_folder.h"

namespace velmora::storyc {

// The language columns of a text row, in table order, with their column names.
struct LanguageColumn {
    std::string_view name;  // "kor"
    TableText LocalizedText::*member;
};
std::span<const LanguageColumn> LanguageColumns();
inline constexpr std::size_t kLanguageColumnCount = 15;
inline constexpr std::size_t kKorColumn = 1, kEngColumn = 2;  // places in LanguageColumns()

// A text row's columns in LanguageColumns() order, each read once, and which of them carry the
// text of the column they are written from (English; Korean for English itself).
struct RowTexts {
    std::array<std::string_view, kLanguageColumnCount> texts;
    std::array<bool, kLanguageColumnCount> borrowed{};

    explicit RowTexts(const LocalizedText& row);
};

// Texts left empty, and texts equal to the English column (the Korean one for English itself).
struct TextCounts {
    int empty = 0;
    int borrowed = 0;
};

// Per language column, counted apart for the interface rows (the Language table) and the chat
// texts a player reads; the texts equal to the English one are named, since a few of them are
// the same word on purpose (a name, "OK") and the others are where a translator looks first.
struct LanguageCompleteness {
    std::string_view column;
    TextCounts interfaceTexts;
    TextCounts chatTexts;
    std::vector<int> borrowedInterfaceRows;  // Language row ids, ascending
    std::vector<int> borrowedChatRows;       // node ids (text row ids), ascending
};

struct StoryCheckReport {
    std::vector<Finding> findings;  // in check order
    std::vector<LanguageCompleteness> languages;
    std::vector<std::string> notes;  // what was left unchecked, and why
    int nodes = 0;
    int chapters = 0;

    int Errors() const;
    int Warnings() const;
};

// What each command may act on; any other pair does nothing in the runner.
const std::map<Command, std::set<Parameter>>& CommandTargets();

// The picture the animation popover shows behind every clip.
inline constexpr std::string_view kAnimationBackdropSprite = "bg__factory_00";

// A further check of the texts the nodes show, run in the story checks' one pass over the nodes
// so that each text row is read once.
class NodeTextCheck {
  public:
    virtual ~NodeTextCheck() = default;
    // Before the first node, with the report the pass fills; false leaves the check out (with a
    // note in `report` saying why).
    virtual bool Begin(StoryCheckReport& report) = 0;
    // A node and its text row.
    virtual void Check(const ChatData& node, const RowTexts& row) = 0;
};

// Runs every check over the tables registered in the current context, which `story` loaded,
// and `textCheck` (when given) over the nodes' texts.
StoryCheckReport CheckStory(const StoryFolder& story, NodeTextCheck* textCheck = nullptr);

}  // namespace velmora::storyc
