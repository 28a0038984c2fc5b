/*
 * Runs the story checks over one folder and prints to two streams: the findings to err, then the
 * per-language table of unfinished texts, the notes and the closing counts to out. CheckCommand
 * either passes the arguments on to the storyc-engine program or calls RunCheck here with a maker
 * of UnmeasuredTexts, whose note then appears among the report's notes. RunCheck loads the folder,
 * checks it if it loaded, and turns the error count into the exit code.
 */
#include "tools/storyc/check_command.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/context.h"
#include "tools/storyc/subcommand.h"

namespace velmora::storyc {

namespace {

// "  (rows 22, 101, ...)": the first few interface rows (or chat nodes) still in English, where
// to look first.
void PrintSomeRows(std::ostream& out, std::string_view what, const std::vector<int>& rows) {
    // With 10 rows the first 8 are printed, then ", ... 2 more"; with exactly 8 no count follows.
    // An empty list prints nothing, brackets included.
    constexpr std::size_t kShown = 8;
    if (rows.empty()) return;
    out << "  (" << what;
    for (std::size_t i = 0; i < rows.size() && i < kShown; ++i) out << (i ? ", " : " ") << rows[i];
    if (rows.size() > kShown) out << ", ... " << rows.size() - kShown << " more";
    out << ")";
}

// Where only the tables are at hand: the texts go unmeasured, and the report says so.
class UnmeasuredTexts final : public NodeTextCheck {
  public:
    bool Begin(StoryCheckReport& report) override {
        report.notes.push_back("texts not measured: storyc-engine is not built beside storyc");
        return false;
    }
    void Check(const ChatData&, const RowTexts&) override {}
};

// "1 error", "3 errors".
std::string Counted(int count, std::string_view thing) {
    return std::to_string(count) + " " + std::string(thing) + (count == 1 ? "" : "s");
}

}  // namespace

int RunCheck(std::span<const std::string> args, std::ostream& out, std::ostream& err,
             const TextCheckMaker& textCheck) {
    if (args.size() != 2) return kWrongArguments;
    engine::Context context;  // the story's tables, apart from any other
    std::vector<Finding> loading;
    const StoryFolder story = StoryFolder::Load(args[1], loading);
    StoryCheckReport report;
    // A folder that did not load leaves the report empty apart from the loading findings put in
    // below. The check made here is a temporary that lives until the end of this statement, so
    // CheckStory can use the bare pointer while it runs.
    if (story.Loaded()) report = CheckStory(story, textCheck(story).get());
    report.findings.insert(report.findings.begin(), loading.begin(), loading.end());
    for (const Finding& finding : report.findings) err << finding.ToString() << "\n";
    if (!report.languages.empty()) {
        out << "texts per language (empty / same as the English column, for English the "
               "Korean), interface rows then chat:\n";
        for (const LanguageCompleteness& language : report.languages) {
            out << "  " << language.column << "  " << language.interfaceTexts.empty << " / "
                << language.interfaceTexts.borrowed << "  " << language.chatTexts.empty << " / "
                << language.chatTexts.borrowed;
            PrintSomeRows(out, "rows", language.borrowedInterfaceRows);
            PrintSomeRows(out, "nodes", language.borrowedChatRows);
            out << "\n";
        }
    }
    for (const std::string& note : report.notes) out << "storyc: " << note << "\n";
    out << "storyc: " << Counted(report.chapters, "chapter") << ", "
        << Counted(report.nodes, "node") << ": " << Counted(report.Errors(), "error") << ", "
        << Counted(report.Warnings(), "warning") << "\n";
    return report.Errors() > 0 ? 1 : 0;
}

int CheckCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    if (args.size() != 2) return kWrongArguments;
    // An empty program path means there is no storyc-engine to hand the command to.
    if (!StorycEngineProgram().empty()) return RunInStorycEngine(args, out, err);
    return RunCheck(args, out, err, [](const StoryFolder&) -> std::unique_ptr<NodeTextCheck> {
        return std::make_unique<UnmeasuredTexts>();
    });
}

}  // namespace velmora::storyc
