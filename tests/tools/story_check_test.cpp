// storyc check: a small clean story passes; each kind of fault a writer makes is named with the
// file and line of the row that carries it; the command line answers 1 on errors; a built data
// folder is checked like its sources, with the lines `storyc dump` prints.
#include "tools/storyc/story_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "game/tables/table_files.h"
#include "tools/story_fixture.h"
#include "tools/storyc/storyc.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using storyc::testing::Cells;
using storyc::testing::Row;
using storyc::testing::Text;
using storyc::testing::WriteStory;

// A two-route chapter: a message, a choice, a stat gate and an ending.
struct StoryFixture {
    // Keyed by table name, with each row a finished line including its newline. The story runs
    // 10000100 -> 10000200; there the choice leads to 10000300 or 10000400, and 10000300 leads to
    // 10000400 whether its condition holds or not. Node 10000400 shows End 5001, whose resetID
    // points back at 10000100. A change to one row can therefore cut off the nodes behind it and
    // bring further findings with it.
    std::map<std::string, std::vector<std::string>> tables{
        {"Character",
         {Row("Character", {{"num", "0"}, {"nameCode", "1"}, {"profileImageCode", "1"}})}},
        {"LanguageKOR", {Row("LanguageKOR", {{"num", "1"}, {"kor", "Mira"}, {"eng", "Mira"}})}},
        {"SourceList", {Row("SourceList", {{"Num", "1"}, {"Image", "Thumbnail/mira"}})}},
        {"End", {Row("End", {{"num", "5001"}, {"subtitleCode", "1"}, {"resetID", "10000100"}})}},
        {"ChatData1",
         {Row("ChatData1", {{"num", "10000100"},
                            {"type", "NormalDialog"},
                            {"position", "1"},
                            {"thumbnail", "1"},
                            {"nameCode", "1"},
                            {"nextIndices", "10000200"}}),
          Row("ChatData1", {{"num", "10000200"},
                            {"type", "Select"},
                            {"nextIndices", "10000300,0,10000400"},
                            {"command1", "None"},
                            {"value1", "0,0"},
                            {"command2", "Add"},
                            {"param2", "Character"},
                            {"value2", "0,10"}}),
          Row("ChatData1", {{"num", "10000300"},
                            {"type", "NormalDialog"},
                            {"nextIndices", "10000400,10000400"},
                            {"command1", "Bigger"},
                            {"param1", "Character"},
                            {"value1", "0,5"}}),
          Row("ChatData1", {{"num", "10000400"},
                            {"type", "SystemMessage"},
                            {"nextIndices", "0"},
                            {"command1", "Show"},
                            {"param1", "End"},
                            {"value1", "5001"}})}},
        {"Chat1KOR",
         {Text(10000100, "Are you awake?"), Text(10000200, "Yes/No"), Text(10000300, "Good."),
          Text(10000400, "The end.")}},
    };

    // Goes through WriteStory, which empties the folder first. Whatever a test puts beside the
    // tables, such as atlases, clips or cell templates, has to be created after this call and
    // again after each repeat of it.
    void Write(const fs::path& folder) const { WriteStory(folder, tables); }
};

// The outcome of one check: the findings of the load and of the check in a single list, and how
// many of them are errors. Findings of another severity stay in the list without raising the
// count.
struct Checked {
    std::vector<storyc::Finding> findings;
    int errors = 0;
    // One finding per line, as ToString() words it. The tests search this text for expected
    // messages and print it when an expectation fails.
    std::string Lines() const {
        std::string out;
        for (const auto& f : findings) out += f.ToString() + "\n";
        return out;
    }
};

// Loads the sources in the folder and checks them as one step. The context is declared first, so
// it is alive for the whole load and check and goes away last.
Checked Check(const fs::path& folder) {
    engine::Context context;
    Checked out;
    const storyc::StoryFolder story = storyc::StoryFolder::Load(folder, out.findings);
    const storyc::StoryCheckReport report = storyc::CheckStory(story);
    // Findings of the load come before those of the check, so a row that fails to load counts in
    // `errors` just as a fault in the story does.
    out.findings.insert(out.findings.end(), report.findings.begin(), report.findings.end());
    // The comparison adds 1 for an error and 0 for anything else.
    for (const auto& f : out.findings) out.errors += f.severity == storyc::Severity::Error;
    return out;
}

// Gives each test its own folder and its own copy of the clean story. Nothing is deleted
// afterwards; the next Write into the same folder empties it.
class StoryCheck : public ::testing::Test {
  protected:
    // One folder per test: the tests run in parallel processes.
    fs::path folder =
        fs::path(::testing::TempDir()) /
        ("velmora-story-check-" +
         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A test may edit these tables freely, because googletest builds a new fixture object for
    // every test.
    StoryFixture story;
};

// The baseline for the other tests: as the unchanged fixture has no errors, an error found after
// an edit comes from that edit.
TEST_F(StoryCheck, ACleanStoryPasses) {
    story.Write(folder);
    const Checked checked = Check(folder);
    EXPECT_EQ(checked.errors, 0) << checked.Lines();
}

// Each case swaps one row of the clean story for a faulty one, writes and checks the whole folder,
// and looks for a finding that names the right file, line and node. Other findings may come along,
// since one bad row can break several rules.
TEST_F(StoryCheck, EachFaultIsNamedAtItsRow) {
    // `table` and `row` pick the row to swap, and `replacement` is the complete new line.
    // `expected` has to open the finding, while `message` may stand anywhere in it.
    struct Case {
        const char* what;
        std::string table;
        std::size_t row;  // index in the fixture's rows; its line is row + 2
        std::string replacement;
        std::string expected;  // "file:line: error: ..." prefix and the message's telling part
        std::string message;
    };
    const std::vector<Case> cases{
        {"dangling next id", "ChatData1", 0,
         Row("ChatData1",
             {{"num", "10000100"}, {"type", "NormalDialog"}, {"nextIndices", "10000250"}}),
         "ChatData1.tsv:2: error: node 10000100", "next id 10000250 names no node"},
        {"node nobody reaches", "ChatData1", 1,
         Row("ChatData1", {{"num", "10000200"},
                           {"type", "Select"},
                           {"nextIndices", "10000400,0,10000400"},
                           {"value1", "0,0"}}),
         "ChatData1.tsv:4: error: node 10000300", "cannot be reached"},
        {"choice without next ids for its options", "ChatData1", 1,
         Row("ChatData1", {{"num", "10000200"},
                           {"type", "Select3"},
                           {"nextIndices", "10000300,10000400"},
                           {"value1", "0,0,0"}}),
         "ChatData1.tsv:3: error: node 10000200", "needs 3 next ids, it has 2"},
        {"condition without a second next id", "ChatData1", 2,
         Row("ChatData1", {{"num", "10000300"},
                           {"type", "NormalDialog"},
                           {"nextIndices", "10000400"},
                           {"command1", "Bigger"},
                           {"param1", "Character"},
                           {"value1", "0,5"}}),
         "ChatData1.tsv:4: error: node 10000300", "no second next id"},
        {"condition value that does not read", "ChatData1", 2,
         Row("ChatData1", {{"num", "10000300"},
                           {"type", "NormalDialog"},
                           {"nextIndices", "10000400,10000400"},
                           {"command1", "Bigger"},
                           {"param1", "Character"},
                           {"value1", "five"}}),
         "ChatData1.tsv:4: error: node 10000300", "needs two integers"},
        {"command on something it does nothing with", "ChatData1", 1,
         Row("ChatData1", {{"num", "10000200"},
                           {"type", "Select"},
                           {"nextIndices", "10000300,0,10000400"},
                           {"value1", "0,0"},
                           {"command2", "Play"},
                           {"param2", "Character"},
                           {"value2", "x"}}),
         "ChatData1.tsv:3: error: node 10000200", "Play does nothing with Character"},
        {"ending that does not exist", "ChatData1", 3,
         Row("ChatData1", {{"num", "10000400"},
                           {"type", "SystemMessage"},
                           {"nextIndices", "0"},
                           {"command1", "Show"},
                           {"param1", "End"},
                           {"value1", "5009"}}),
         "ChatData1.tsv:5: error: node 10000400", "no such End row"},
        {"chain that stops without a panel", "ChatData1", 3,
         Row("ChatData1", {{"num", "10000400"}, {"type", "SystemMessage"}, {"nextIndices", "0"}}),
         "ChatData1.tsv:5: error: node 10000400", "no ending, dream or death"},
        {"options that do not match the choice", "Chat1KOR", 1, Text(10000200, "Yes/No/Maybe"),
         "Chat1KOR.tsv:3: error: node 10000200", "has 3 options"},
        {"placeholder missing in a translation", "Chat1KOR", 2,
         [] {
             // Every language column gets the same text with {1} in it, so the one column changed
             // afterwards is the only one whose placeholders differ.
             Cells cells{{"num", "10000300"}};
             for (const auto& column : storyc::LanguageColumns())
                 cells[std::string(column.name)] = "Trust {1}.";
             // Has to follow the loop, which would otherwise write the placeholder back into this
             // column.
             cells["jpn"] = "Trust.";
             return Row("Chat1KOR", cells);
         }(),
         "Chat1KOR.tsv:4: error: node 10000300", "jpn fills in other placeholders"},
        {"speaker name missing", "ChatData1", 0,
         Row("ChatData1", {{"num", "10000100"},
                           {"type", "NormalDialog"},
                           {"nameCode", "77"},
                           {"nextIndices", "10000200"}}),
         "ChatData1.tsv:2: error: node 10000100", "speaker name 77 is not in Language"},
        {"animation whose clip is missing", "ChatData1", 0,
         Row("ChatData1",
             {{"num", "10000100"}, {"type", "Animation"}, {"nextIndices", "10000200"}}),
         "Chat1KOR.tsv:2: error: node 10000100", "clip Animation_Clips/Are you awake?.json"},
        {"ending restarting nowhere", "End", 0,
         Row("End", {{"num", "5001"}, {"subtitleCode", "1"}, {"resetID", "10000999"}}),
         "End.tsv:2: error: End 5001", "restarts at missing node 10000999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new copy for each case, so that the faults of earlier cases don't pile up in the
        // story.
        StoryFixture broken = story;
        // The table must be one the fixture has and the row must exist in it: the map would add an
        // unknown table with no rows, and the vector index is not range checked.
        broken.tables[c.table][c.row] = c.replacement;
        broken.Write(folder);
        const Checked checked = Check(folder);
        bool found = false;
        for (const auto& f : checked.findings) {
            const std::string line = f.ToString();
            // Both parts must match in the same finding. A right position with another message, or
            // the right message at another row, does not count.
            found |= line.starts_with(c.expected) && line.find(c.message) != std::string::npos;
        }
        EXPECT_TRUE(found) << "expected " << c.expected << " ... " << c.message << "\ngot:\n"
                           << checked.Lines();
    }
}

// With atlases beside the tables, an animation needs the backdrop the popover shows it over:
// without that picture the popover ends every animation at once.
TEST_F(StoryCheck, AnAnimationWithoutTheBackdropSpriteIsAnError) {
    // The first node becomes an animation and its text becomes `knock`, which makes
    // Animation_Clips/knock.json the clip it needs.
    story.tables["ChatData1"][0] =
        Row("ChatData1", {{"num", "10000100"}, {"type", "Animation"}, {"nextIndices", "10000200"}});
    story.tables["Chat1KOR"][0] = Text(10000100, "knock");
    // Writes the story with one clip and one atlas beside it. `frames` is the inside of the
    // atlas's JSON array: frame objects separated by commas, without the brackets. The story goes
    // first because writing it empties the folder, which would take the clip and the atlas away.
    const auto write = [&](const char* frames) {
        story.Write(folder);
        fs::create_directories(folder / "Animation_Clips");
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement, before a check reads it.
        std::ofstream(folder / "Animation_Clips" / "knock.json")
            << R"({"name": "knock", "frames": ["knock_000"]})";
        fs::create_directories(folder / "Atlas");
        std::ofstream(folder / "Atlas" / "Pictures.json") << "{\"frames\": [" << frames << "]}";
    };
    const std::string backdrop = "the animation backdrop 'bg__factory_00' is in no atlas";

    // The atlas has the clip's frame `knock_000` and the picture `mira` that SourceList names, so
    // the backdrop is the sprite left out.
    write(R"({"name": "mira"}, {"name": "knock_000"})");
    const Checked without = Check(folder);
    EXPECT_NE(without.Lines().find("Chat1KOR.tsv:2: error: node 10000100: " + backdrop),
              std::string::npos)
        << without.Lines();

    // Differs from the first atlas by the backdrop frame alone, which ties the disappearance of
    // the error to that sprite.
    write(R"({"name": "mira"}, {"name": "knock_000"}, {"name": "bg__factory_00"})");
    const Checked with = Check(folder);
    // Searches for the message without a file and line, so it must not turn up at any row.
    EXPECT_EQ(with.Lines().find(backdrop), std::string::npos) << with.Lines();
    EXPECT_EQ(with.errors, 0) << with.Lines();
}

// Per language column, apart for the interface rows and the chat: the texts left empty and those
// still carrying the English text (for English, the Korean one), with the interface rows and the
// chat nodes named.
// A picture's name is no text to translate and is not counted.
TEST_F(StoryCheck, CountsPerLanguageTheTextsLeftEmptyOrInEnglish) {
    // In both rows the `tha` text equals the English one, which makes two borrowed interface
    // texts, rows 0 and 1. The `jpn` texts are real translations, and columns not named here, such
    // as `cnt`, stay empty.
    story.tables["LanguageKOR"] = {
        Row("LanguageKOR",
            {{"num", "0"}, {"kor", "터치"}, {"eng", "Tap"}, {"jpn", "タップ"}, {"tha", "Tap"}}),
        Row("LanguageKOR",
            {{"num", "1"}, {"kor", "미라"}, {"eng", "Mira"}, {"jpn", "ミラ"}, {"tha", "Mira"}})};
    // As an Image node its text is the name of a picture. Text() below writes `im_photo` into
    // every column, so if it were counted, `eng` would show one text borrowed from Korean and
    // `tha` three borrowed chat texts instead of two.
    story.tables["ChatData1"][2] =
        Row("ChatData1", {{"num", "10000300"}, {"type", "Image"}, {"nextIndices", "10000400"}});
    // Of the three nodes that count, `tha` translates 10000100 and repeats the English in 10000200
    // and 10000400. `jpn` lacks 10000400, which gives one empty text, and `cnt` lacks all three.
    story.tables["Chat1KOR"] = {
        Row("Chat1KOR", {{"num", "10000100"},
                         {"kor", "안 자?"},
                         {"eng", "Are you awake?"},
                         {"jpn", "起きてる？"},
                         {"tha", "ยังไม่นอนเหรอ"}}),
        Row("Chat1KOR", {{"num", "10000200"},
                         {"kor", "응/아니"},
                         {"eng", "Yes/No"},
                         {"jpn", "うん/ううん"},
                         {"tha", "Yes/No"}}),
        Text(10000300, "im_photo"),
        Row("Chat1KOR",
            {{"num", "10000400"}, {"kor", "끝."}, {"eng", "The end."}, {"tha", "The end."}}),
    };
    story.Write(folder);

    // Loads and checks directly instead of through Check(), because Checked keeps only the
    // findings and this test needs the report's language counts.
    engine::Context context;
    std::vector<storyc::Finding> findings;
    const storyc::StoryFolder loaded = storyc::StoryFolder::Load(folder, findings);
    const storyc::StoryCheckReport report = storyc::CheckStory(loaded);
    // Each TextCounts is filled as {empty, borrowed}: {1, 0} is one text left empty and none
    // borrowed. The two lists name the borrowed interface rows by number and the borrowed chat
    // nodes by id.
    struct Expected {
        storyc::TextCounts interfaceTexts, chatTexts;
        std::vector<int> borrowedInterfaceRows, borrowedChatRows;
    };
    const std::map<std::string_view, Expected> expected{
        {"kor", {{0, 0}, {0, 0}, {}, {}}},
        {"eng", {{0, 0}, {0, 0}, {}, {}}},
        {"jpn", {{0, 0}, {1, 0}, {}, {}}},
        {"tha", {{0, 2}, {0, 2}, {0, 1}, {10000200, 10000400}}},
        {"cnt", {{2, 0}, {3, 0}, {}, {}}}};
    for (const storyc::LanguageCompleteness& language : report.languages) {
        const auto it = expected.find(language.column);
        // Only the columns listed above have their numbers compared; the size check after the loop
        // covers how many languages are reported.
        if (it == expected.end()) continue;
        const Expected& want = it->second;
        EXPECT_EQ(language.interfaceTexts.empty, want.interfaceTexts.empty) << language.column;
        EXPECT_EQ(language.interfaceTexts.borrowed, want.interfaceTexts.borrowed)
            << language.column;
        EXPECT_EQ(language.chatTexts.empty, want.chatTexts.empty) << language.column;
        EXPECT_EQ(language.chatTexts.borrowed, want.chatTexts.borrowed) << language.column;
        EXPECT_EQ(language.borrowedInterfaceRows, want.borrowedInterfaceRows) << language.column;
        EXPECT_EQ(language.borrowedChatRows, want.borrowedChatRows) << language.column;
    }
    EXPECT_EQ(report.languages.size(), storyc::LanguageColumns().size() - 1);  // not content

    std::ostringstream out, err;
    storyc::Run(std::vector<std::string>{"check", folder.string()}, out, err);
    // The two pairs are empty / borrowed, first for the interface rows and then for the chat,
    // followed by the borrowed rows and nodes. The command must print the same numbers that the
    // report holds.
    EXPECT_NE(out.str().find("  tha  0 / 2  0 / 2  (rows 0, 1)  (nodes 10000200, 10000400)\n"),
              std::string::npos)
        << out.str();
}

// With cell templates beside the tables, every entry a node puts in the chat list and the
// speaker line above a side message has its template; a missing one is named once, at the
// first node that needs it.
TEST_F(StoryCheck, ACellTemplateThatNoTemplateNamesIsAnError) {
    // Comes before the templates are created, since it empties the folder. The tables are not
    // written again in this test, so only the template files differ between the three checks.
    story.Write(folder);
    const fs::path templates = folder / "Prefabs" / "ChatCellPrefabs";
    fs::create_directories(templates);
    // Uses the name for both the file and the "name" inside it, which lets the steps below remove
    // a template by its file name.
    const auto addTemplate = [&](const std::string& name) {
        std::ofstream(templates / (name + ".json")) << R"({"name": ")" << name << R"("})";
    };
    // Named by the "name" inside, not by the file name.
    std::ofstream(templates / "Select.json") << R"({"name": "ChatCell_Select_2"})";
    // Together with the Select template this covers the whole fixture. Node 10000100, at position
    // 1 with a thumbnail and a speaker name, needs the two Left templates: one for its entry and
    // one for its speaker line.
    for (const char* name : {"ChatCell_NormalDialog_Center", "ChatCell_NormalDialog_Left",
                             "ChatCell_SystemMessage_1", "ChatCell_Thumbnail_Left"})
        addTemplate(name);
    // Without errors here, the two errors counted next can only come from the two files removed in
    // between.
    const Checked complete = Check(folder);
    EXPECT_EQ(complete.errors, 0) << complete.Lines();

    fs::remove(templates / "ChatCell_NormalDialog_Center.json");
    fs::remove(templates / "ChatCell_Thumbnail_Left.json");
    const Checked missing = Check(folder);
    // Exactly two: one error for each missing template.
    EXPECT_EQ(missing.errors, 2) << missing.Lines();
    EXPECT_NE(missing.Lines().find("ChatData1.tsv:2: error: node 10000100: no cell template "
                                   "'ChatCell_Thumbnail_Left' in Prefabs/ChatCellPrefabs/ for "
                                   "its speaker line"),
              std::string::npos)
        << missing.Lines();
    // Node 10000300 sits in the centre (position 0); its entry is the first to need the template.
    EXPECT_NE(missing.Lines().find("ChatData1.tsv:4: error: node 10000300: no cell template "
                                   "'ChatCell_NormalDialog_Center' in Prefabs/ChatCellPrefabs/ "
                                   "for its entry"),
              std::string::npos)
        << missing.Lines();

    // A template the game cannot read names nothing: one broken after its name, one whose only
    // "name" is a child's.
    std::ofstream(templates / "ChatCell_NormalDialog_Center.json")
        << R"({"name": "ChatCell_NormalDialog_Center", "children": [)";
    // Valid JSON, but the object itself has no "name", and the one inside `children` doesn't count
    // for the file.
    std::ofstream(templates / "ChatCell_Thumbnail_Left.json")
        << R"({"children": [{"name": "ChatCell_Thumbnail_Left"}]})";
    const Checked unreadable = Check(folder);
    // The count is the same as with the files gone: both templates are missing again, and the
    // unreadable files add no errors of their own.
    EXPECT_EQ(unreadable.errors, 2) << unreadable.Lines();
}

// Runs the command on a clean story, on a broken one, on the data built from the broken one, and
// with bad arguments. The exit codes are 0 without errors, 1 with errors or a folder that is
// missing, and 2 when the folder argument is left out.
TEST_F(StoryCheck, CommandLineFailsOnErrorsAndChecksBuiltDataAtDumpLines) {
    std::ostringstream out, err;
    story.Write(folder);
    EXPECT_EQ(storyc::Run(std::vector<std::string>{"check", folder.string()}, out, err), 0)
        << err.str();
    EXPECT_NE(out.str().find("0 errors"), std::string::npos) << out.str();

    story.tables["ChatData1"][0] = Row(
        "ChatData1", {{"num", "10000100"}, {"type", "NormalDialog"}, {"nextIndices", "10000250"}});
    story.Write(folder);
    // The streams collect across runs, so both are cleared to keep the first run's text out of the
    // searches below.
    out.str("");
    err.str("");
    EXPECT_EQ(storyc::Run(std::vector<std::string>{"check", folder.string()}, out, err), 1);
    // Findings go to the error stream and the summary line to the output stream.
    EXPECT_NE(err.str().find("ChatData1.tsv:2: error: node 10000100"), std::string::npos)
        << err.str();
    // One bad cell makes four errors: the dangling id itself, and nodes 10000200, 10000300 and
    // 10000400, which the start no longer reaches.
    EXPECT_NE(out.str().find("storyc: 1 chapter, 4 nodes: 4 errors, 0 warnings\n"),
              std::string::npos)
        << out.str();

    // Lies beside the story folder, not inside it, so Write never empties it and it is removed
    // here.
    const fs::path data = folder.string() + "-data";
    fs::remove_all(data);
    // The build accepts a story that fails the check: 10000250 is a well-formed number, and
    // whether a node has that id is not a question for the compiler. The next check needs these
    // files, hence the ASSERT.
    ASSERT_EQ(
        storyc::Run(std::vector<std::string>{"build", folder.string(), data.string()}, out, err), 0)
        << err.str();
    err.str("");
    EXPECT_EQ(storyc::Run(std::vector<std::string>{"check", data.string()}, out, err), 1);
    EXPECT_NE(err.str().find("ChatData1.bytes:2: error: node 10000100"), std::string::npos)
        << err.str();

    EXPECT_EQ(storyc::Run(std::vector<std::string>{"check"}, out, err), 2);
    EXPECT_EQ(
        storyc::Run(std::vector<std::string>{"check", (folder / "missing").string()}, out, err), 1);
}

}  // namespace
}  // namespace velmora
