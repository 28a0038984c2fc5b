// The demo story as the build ships it: the data folder is read through the real table loader and
// checked as a whole. Every id a node, a command or a table row names resolves; every node can be
// reached from its chapter's first node and leads on or ends in a panel; choices have a target per
// option; a script fade-out is always undone; each chapter has its timeline row, routes,
// checkpoints and a way into the next; and the scripts use the whole script vocabulary.
// A failure names the node or row and what is wrong with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/loop/loop.h"
#include "engine/resources/resource_store.h"
#include "game/chat/chat_text.h"
#include "game/story/languages.h"
#include "game/story/node_id.h"
#include "game/story/value_parsers.h"
#include "game/story/vocabulary.h"
#include "game/tables/data_base_manager.h"
#include "game/tables/table.h"
#include "game/ui/save_failure_notice.h"
#include "tools/storyc/node_links.h"
#include "tools/storyc/story_check.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using storyc::HasSlot;
using storyc::IsChoice;
using storyc::NextCandidates;
using storyc::OptionCount;

const fs::path kData = fs::path(VELMORA_BINARY_DIR) / "data";

constexpr int kLastChapter = 16;  // the loader has script entries for chapters 1 to 16

std::string Node(int id) { return "node " + std::to_string(id); }

// The demo data folder loaded the way the game loads it: the common set, then every chapter
// whose script file the build wrote.
class DemoStory : public ::testing::Test {
  protected:
    // Both loads are asynchronous and report through done, so the loop runs until the callback has
    // set it or the limit of 60.0 is reached. The common set is finished before the first chapter
    // starts. A failed ASSERT here keeps the test body from running on half-loaded tables.
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kData / "ChatData1.bytes")) << "build the velmora_data target first";
        engine::ResourceStore::Ins().SetRoot(kData);
        bool done = false;
        DataBaseManager::Ins().CommDBLoad("ENG", [&] { done = true; });
        ASSERT_TRUE(engine::Loop::Ins().RunUntil([&] { return done; }, 60.0));
        for (int chapter = 1; chapter <= kLastChapter; ++chapter) {
            // A chapter without a script file is passed over without a failure, and chapters keeps
            // the found ones in ascending order, so chapters.back() is the last chapter. A gap in
            // the numbers is caught by the first test below.
            if (!fs::exists(kData / ("ChatData" + std::to_string(chapter) + ".bytes"))) continue;
            chapters.push_back(chapter);
            // Without this reset the flag of the previous load would still be true and RunUntil
            // could return before the chapter had arrived.
            done = false;
            DataBaseManager::Ins().ChapterDataLoad(chapter, Languages::ENG, [&] { done = true; });
            ASSERT_TRUE(engine::Loop::Ins().RunUntil([&] { return done; }, 60.0))
                << "chapter " << chapter;
        }
        // Copied as soon as loading ends, so that messages logged later by a test's own lookups do
        // not count as load reports.
        loadReports = engine::DiagnosticsLog::Ins().Messages();
        for (const auto& [key, row] : t.SourceList) imageNames.insert(row.Image);
    }

    bool IsLoadedChapter(int chapter) const {
        return std::find(chapters.begin(), chapters.end(), chapter) != chapters.end();
    }
    // A text id with its Korean and English written.
    bool HasText(int id) const {
        const Language* row = t.Language.Find(id);
        return row && !row->kor.empty() && !row->eng.empty();
    }
    bool HasImage(int id) const { return t.SourceList.contains(id); }
    bool HasImageNamed(const std::string& path) const { return imageNames.contains(path); }
    // The table is keyed by row number, so the key is found by walking all rows. A missing key
    // fails the test but does not stop it: the caller goes on with 0, and further failures may
    // follow from that.
    int Setting(const std::string& key) const {
        for (const auto& [num, row] : t.SettingValue)
            if (row.key == key) return row.intValue;
        ADD_FAILURE() << "no setting " << key;
        return 0;
    }
    // The pointers refer to rows inside the table and are not copies, so they hold only as long as
    // ChatData is left unchanged.
    std::vector<const ChatData*> NodesOf(int chapter) const {
        std::vector<const ChatData*> out;
        for (const auto& [id, node] : t.ChatData)
            if (ChapterOf(id) == chapter) out.push_back(&node);
        return out;
    }
    // The End rows the scripts show with `param`.
    std::set<int> EndRowsShownAs(Parameter param) const {
        // A set, because several nodes may show the same End row and each id is wanted once.
        std::set<int> out;
        for (const auto& [id, node] : t.ChatData)
            for (int slot = 0; slot < 4; ++slot) {
                // A node carries four command slots, and the wanted command may sit in any of
                // them. A slot whose value does not read as a number adds nothing here.
                const auto s = node.CommandSlot(slot);
                if (ToCommand(s.command) == Command::Show && ToParameter(s.param) == param)
                    if (const auto v = ParseIntValue(s.value)) out.insert(*v);
            }
        return out;
    }

    // Members are initialised in the order they are declared, so the context exists before
    // Table::Ins() is called for t. Keep ctx first.
    engine::Context ctx;
    const Table& t = Table::Ins();
    std::vector<int> chapters;
    std::vector<std::string> loadReports;
    std::set<std::string> imageNames;  // every SourceList Image
};

TEST_F(DemoStory, LoadsThroughTheTableLoaderWithoutAReport) {
    EXPECT_TRUE(loadReports.empty()) << ::testing::PrintToString(loadReports);
    // The other checks loop over the chapters that were found, so this lower bound keeps them from
    // passing on an almost empty folder.
    EXPECT_GE(chapters.size(), 3u);
    for (int chapter : chapters) {
        EXPECT_TRUE(t.ChatData.contains(FirstNodeOf(chapter))) << "chapter " << chapter;
        EXPECT_TRUE(t.ChatLanguage.contains(FirstNodeOf(chapter))) << "chapter " << chapter;
    }
    // Chapters run without a gap from 1, and each script is stored in ascending id order.
    for (size_t i = 0; i < chapters.size(); ++i) EXPECT_EQ(chapters[i], static_cast<int>(i) + 1);
    // Starting at 0 also demands that the first id is positive. The comparison is strict, so a
    // repeated id fails as well: with 5, 7, 6 the test reports 6, because it is not greater than
    // 7.
    int previous = 0;
    for (const auto& [id, node] : t.ChatData) {
        EXPECT_GT(id, previous) << Node(id) << " is out of order";
        previous = id;
    }
}

// The writers' story check (storyc check) over the built data folder: every id a node, a
// command or a table row names resolves, every node is reachable, choices and conditions have
// their next ids, every command value reads. The demo ships with no error.
TEST(DemoStoryCheck, PassesTheStoryCheckWithoutAnError) {
    ASSERT_TRUE(fs::exists(kData / "ChatData1.bytes")) << "build the velmora_data target first";
    // This test does not use the fixture: it makes its own context and reads the folder through
    // StoryFolder instead of the table loader.
    engine::Context context;
    // Findings from loading the folder and from checking the story end up in one list, so an error
    // from either step fails the test. Findings of a lower severity are let through.
    std::vector<storyc::Finding> findings;
    const storyc::StoryFolder story = storyc::StoryFolder::Load(kData, findings);
    const storyc::StoryCheckReport report = storyc::CheckStory(story);
    findings.insert(findings.end(), report.findings.begin(), report.findings.end());
    for (const storyc::Finding& finding : findings)
        EXPECT_NE(finding.severity, storyc::Severity::Error) << finding.ToString();
    EXPECT_GE(report.chapters, 3);
}

// Every language the settings offer has each interface row and each chat text in its own words,
// except the interface rows listed, which are the same on purpose: names, and words the language
// shares with English. A row or chat text left in English, or a listed row no longer alike, fails
// here with the rows or nodes named.
TEST(DemoStoryCheck, OfferedLanguagesHaveEveryTextTranslated) {
    ASSERT_TRUE(fs::exists(kData / "ChatData1.bytes")) << "build the velmora_data target first";
    engine::Context context;
    std::vector<storyc::Finding> findings;
    const storyc::StoryFolder story = storyc::StoryFolder::Load(kData, findings);
    const storyc::StoryCheckReport report = storyc::CheckStory(story);
    // 3 Album, 8 MAX, 22 OK, 25 No, 48 Tickets, 51 Tickets: {0}, 62/73 Checkpoint(s), 71 Version,
    // 77 Standard, 101 Mira, 102 Theo, 171 E-mail, 630 Velmora.
    const std::map<std::string_view, std::vector<int>> alikeOnPurpose{
        {"jpn", {22}},
        {"esp", {25, 101, 102, 630}},
        {"ger", {3, 8, 22, 48, 51, 62, 71, 73, 101, 102, 630}},
        {"fre", {3, 8, 22, 48, 71, 77, 101, 171, 630}},
        {"tur", {101, 102, 630}},
        {"prt", {22, 62, 73, 101, 102, 171, 630}},
        {"idn", {3, 22, 62, 101, 102, 630}},
        {"vnm", {3, 22, 101, 102, 630}},
    };
    // Counts the offered languages that were really compared. The last check sets it against the
    // number of shown entries in LANGUAGE_DISPLAY_NAMES, so a language absent from the report
    // cannot slip by unnoticed.
    std::size_t checked = 0;
    for (const storyc::LanguageCompleteness& language : report.languages) {
        const std::optional<Languages> parsed = ParseLanguageCode(language.column);
        // An assertion, because the next line dereferences parsed and uses it as an index.
        ASSERT_TRUE(parsed) << language.column;
        // Languages that are not offered may be incomplete, so they are neither compared nor
        // counted.
        if (!LANGUAGE_DISPLAY_NAMES[static_cast<size_t>(*parsed)].shown) continue;
        ++checked;
        const auto alike = alikeOnPurpose.find(language.column);
        EXPECT_EQ(language.interfaceTexts.empty, 0) << language.column;
        // The lists must be equal, order included. A language without an entry above may have no
        // borrowed row at all, and an entry has to name its rows in the order the report gives
        // them, here ascending.
        EXPECT_EQ(language.borrowedInterfaceRows,
                  alike == alikeOnPurpose.end() ? std::vector<int>{} : alike->second)
            << language.column
            << ": the interface rows equal to the English (for English, the "
               "Korean)";
        EXPECT_EQ(language.chatTexts.empty, 0) << language.column;
        EXPECT_EQ(language.borrowedChatRows, std::vector<int>{})
            << language.column
            << ": the chat nodes whose text equals the English (for English, the Korean)";
    }
    EXPECT_EQ(checked, static_cast<size_t>(std::count_if(
                           LANGUAGE_DISPLAY_NAMES.begin(), LANGUAGE_DISPLAY_NAMES.end(),
                           [](const LanguageDisplayName& name) { return name.shown; })));
}

TEST_F(DemoStory, NodeTextsSpeakersAndPicturesResolve) {
    for (const auto& [id, node] : t.ChatData) {
        const NodeType type = ToNodeType(node.type);
        // Checked on the raw number, since the switch further down has a default branch that would
        // let an unknown type pass without a word.
        EXPECT_TRUE(node.type >= 0 && node.type <= 14) << Node(id) << ": node type " << node.type;
        EXPECT_TRUE(node.position >= 0 && node.position <= 2)
            << Node(id) << ": position " << node.position;
        // Here and for the name, 0 means that none is set and passes without a lookup; another
        // number has to resolve.
        EXPECT_TRUE(node.thumbnail == 0 || HasImage(node.thumbnail))
            << Node(id) << ": speaker picture";
        EXPECT_TRUE(node.nameCode == 0 || HasText(node.nameCode)) << Node(id) << ": speaker name";
        const ChatLanguage* text = t.ChatLanguage.Find(id);
        // Stops the test, because text is dereferenced from here on.
        ASSERT_NE(text, nullptr) << Node(id) << " has no text row";
        // These three types may have an empty text. The second half of this test uses the same
        // three for the language columns, so a change to the list has to be made in both places.
        const bool silent =
            type == NodeType::Blank || type == NodeType::Blank_Playsound || type == NodeType::Stat;
        if (!silent) {
            EXPECT_TRUE(!text->kor.empty() && !text->eng.empty())
                << Node(id) << " shows an empty text";
        }

        // Korean and English are checked separately, because for picture and clip nodes the text
        // column holds a file name, and each language may name a different one.
        for (const TableText* shown : {&text->kor, &text->eng}) {
            switch (type) {
                case NodeType::Image:
                case NodeType::Image_ForcePopup:
                    // The name is completed with its folder before the lookup: a text "cat" needs
                    // a SourceList row whose Image is "Images/cat". Artifacts work the same way
                    // with their own folder.
                    EXPECT_TRUE(HasImageNamed("Images/" + *shown))
                        << Node(id) << ": picture " << *shown;
                    break;
                case NodeType::Artifact:
                    EXPECT_TRUE(HasImageNamed("Artifacts/" + *shown))
                        << Node(id) << ": picture " << *shown;
                    break;
                case NodeType::Animation:
                    // Clips are looked up as files in the data folder and not in SourceList, so
                    // the .json ending has to be added here.
                    EXPECT_TRUE(fs::exists(kData / "Animation_Clips" / (*shown + ".json")))
                        << Node(id) << ": clip " << *shown;
                    break;
                default:
                    break;
            }
            if (IsChoice(type)) {
                // The options of a choice are packed into one text, so the split has to give as
                // many parts as the node type has options, in both languages.
                EXPECT_EQ(SplitSelectOptions(*shown, false).size(), OptionCount(type))
                    << Node(id) << ": options";
            } else {
                // Message texts are patterns: "{0}" is a stat, "{{" and "}}" are braces.
                std::string rest = *shown;
                // Each token is removed until none is left, and a brace that remains belongs to no
                // token. The length to erase is 2, plus 1 when the second character is '0': 3 for
                // "{0}" and 2 for a doubled brace. From "a {{b}} {0}" only "a b " remains, while
                // "a {b" keeps its brace and fails.
                for (const char* token : {"{0}", "{{", "}}"})
                    for (size_t at; (at = rest.find(token)) != std::string::npos;)
                        rest.erase(at, 2 + (token[1] == '0'));
                EXPECT_EQ(rest.find_first_of("{}"), std::string::npos)
                    << Node(id) << ": stray brace in " << *shown;
                // Only the first slot is looked at. Comparing the two truth values catches both
                // mistakes: a {0} with no Insert, and an Insert with no {0}.
                const bool insertsStat = ToCommand(node.command1) == Command::Insert;
                EXPECT_EQ(shown->view().find("{0}") != std::string::npos, insertsStat)
                    << Node(id) << ": a {0} needs an Insert in the first slot, and an Insert a {0}";
            }
        }
        if (IsChoice(type)) {
            // A choice with three options needs three costs, each from 0 to 4, so an option can
            // neither lack a cost nor have one too many.
            const std::vector<int> costs = ParseIntListValue(node.value1);
            EXPECT_EQ(costs.size(), OptionCount(type))
                << Node(id) << ": one cost per option in value1";
            for (int cost : costs)
                EXPECT_TRUE(cost >= 0 && cost <= 4) << Node(id) << ": cost code " << cost;
        }
    }
    // Every text row of a chapter belongs to a node, and every text row has all its columns.
    for (const auto& [id, text] : t.ChatLanguage) {
        // The first loop showed that each node has a text row; this one goes the other way and
        // finds text rows left over from removed or renumbered nodes.
        EXPECT_TRUE(t.ChatData.contains(id)) << "text row " << id << " belongs to no node";
        // This is null for a row without a node, since the check above does not stop the test.
        // Such a row counts as not silent, so its columns are still checked.
        const ChatData* node = t.ChatData.Find(id);
        const bool silent = node && (ToNodeType(node->type) == NodeType::Blank ||
                                     ToNodeType(node->type) == NodeType::Blank_Playsound ||
                                     ToNodeType(node->type) == NodeType::Stat);
        if (!silent) {
            // Each column carries a pointer to a member of the row, so a language listed in
            // LanguageColumns is covered here without further code.
            for (const auto& column : storyc::LanguageColumns())
                EXPECT_FALSE((text.*column.member).empty())
                    << "text row " << id << " has an empty column";
        }
    }
    for (const auto& [id, text] : t.Language)
        for (const auto& column : storyc::LanguageColumns())
            EXPECT_FALSE((text.*column.member).empty())
                << "Language " << id << " has an empty column";
}

// The interface texts the game's code names by number, with the slots it fills in.
TEST_F(DemoStory, TheInterfaceTextsTheCodeNamesExist) {
    // The row number comes from the class that shows the text, so the test follows when that
    // constant changes.
    const Language* saveFailed = t.Language.Find(SaveFailureNotice::kMessageText);
    ASSERT_NE(saveFailed, nullptr);
    // The slot is looked for in each language, because a translation that drops {0} would show the
    // message without the detail meant for it.
    for (const auto& column : storyc::LanguageColumns())
        EXPECT_NE((saveFailed->*column.member).view().find("{0}"), std::string::npos)
            << saveFailed->*column.member;
    // Pins the English wording exactly, so an edit to that text has to be made here as well.
    EXPECT_EQ(saveFailed->eng, "Your progress could not be saved: {0}");
    EXPECT_TRUE(HasText(SaveFailureNotice::kButtonText));
}

TEST_F(DemoStory, CommonTablesReferToExistingRows) {
    const int firstAchievement = Setting("ACHIEVEMENT_BEGIN_INDEX");
    // The first id must equal the setting, and each next one must be greater by one. With a begin
    // index of 500, the rows 500, 501, 503 fail at 503, where 502 is expected. The counter is not
    // set right afterwards, so the rows behind a gap fail too; look at the first failure.
    int expected = firstAchievement;
    for (const auto& [id, row] : t.Achievement) {
        EXPECT_EQ(id, expected++) << "achievements run without gaps";
        EXPECT_TRUE(HasImage(row.imageCode)) << "Achievement " << id;
        EXPECT_TRUE(HasText(row.informationCode) && HasText(row.discriptionCode) &&
                    HasText(row.HintCode))
            << "Achievement " << id;
    }
    // The same counter starts again for the album entries, from their own setting.
    expected = Setting("HISTORY_BEGIN_INDEX");
    for (const auto& [id, row] : t.History) {
        EXPECT_EQ(id, expected++) << "album entries run without gaps";
        EXPECT_EQ(row.titleCode, id)
            << "History " << id << ": the description panel titles it by its own number";
        EXPECT_TRUE(HasImage(row.imageCode)) << "History " << id;
        EXPECT_TRUE(HasText(row.informationCode) && HasText(row.titleCode) && HasText(row.hintCode))
            << "History " << id;
    }
    // Character ids count from 0 because they serve as list indexes, so a row can be added only at
    // the end without shifting the others.
    expected = 0;
    for (const auto& [id, row] : t.Character) {
        EXPECT_EQ(id, expected++) << "character keys are the progress list's indexes";
        EXPECT_TRUE(HasText(row.nameCode) && HasText(row.notiTextID) && HasText(row.infoTextID))
            << "Character " << id;
        EXPECT_TRUE(HasImage(row.profileImageCode) && HasImage(row.wallpaperImageCode))
            << "Character " << id;
    }
    for (const auto& [id, row] : t.Information) {
        EXPECT_TRUE(HasText(row.content) && t.Character.contains(row.Character))
            << "Information " << id;
        // Only rows of type 0 are asked for an icon; for other types iconCode is not looked at.
        if (row.type == 0) {
            EXPECT_TRUE(HasImage(row.iconCode)) << "Information " << id << " shows a missing icon";
        }
    }
    for (const auto& [id, row] : t.Events)
        EXPECT_TRUE(HasText(row.informationCode)) << "Events " << id;
    // Whether an End row is a death is not stored in the row itself. It follows from the scripts,
    // so the set is gathered from their Show commands first.
    const std::set<int> deaths = EndRowsShownAs(Parameter::Death);
    for (const auto& [id, row] : t.End) {
        EXPECT_TRUE(HasText(row.subtitleCode)) << "End " << id;
        // A resetID of 0 names no node and is accepted; another value must be a node that was
        // loaded.
        EXPECT_TRUE(row.resetID == 0 || t.ChatData.contains(row.resetID)) << "End " << id;
        if (deaths.contains(id)) {
            EXPECT_TRUE(HasText(id))
                << "death " << id << " is titled by the text row of its own number";
        } else {
            // An End row that no script shows as a death lands here, rows shown by no script
            // included, and needs a picture.
            EXPECT_TRUE(HasImage(row.imageCode)) << "End " << id << " shows a missing picture";
        }
    }
    // The limits are read from the table, so a change to the settings moves the range that the
    // checkpoints are tested against. Both ends belong to the range.
    const int minStat = Setting("CHARACTER_STAT_MIN");
    const int maxStat = Setting("CHARACTER_STAT_MAX");
    for (const auto& [id, row] : t.Checkpoint) {
        const std::string where = "Checkpoint " + std::to_string(id);
        const Route* route = t.Route.Find(row.routeID);
        // Stops the test, because the chapter of the route is read two checks further down.
        ASSERT_NE(route, nullptr) << where;
        EXPECT_TRUE(t.ChatData.contains(row.resetID)) << where;
        // The checkpoint names its chapter twice, through the restart node and through the route.
        // The two must agree, or a restart would put the player into another chapter than the
        // route belongs to.
        EXPECT_EQ(ChapterOf(row.resetID), route->chapter)
            << where << " restarts outside its route's chapter";
        EXPECT_TRUE(HasText(row.titleID)) << where;
        for (const auto& [character, stat] : row.CharStats())
            EXPECT_TRUE(t.Character.contains(character) && stat >= minStat && stat <= maxStat)
                << where;
        // These lists hold unsigned numbers while the tables are keyed by int, hence the casts in
        // the three loops.
        for (uint32_t event : row.events)
            EXPECT_TRUE(t.Events.contains(static_cast<int>(event))) << where;
        for (uint32_t character : row.charaterDisable)
            EXPECT_TRUE(t.Character.contains(static_cast<int>(character))) << where;
        for (uint32_t entry : row.historyDisable)
            EXPECT_TRUE(t.History.contains(static_cast<int>(entry))) << where;
    }
    // The chapter must be one whose script was loaded, so a route prepared for a chapter without a
    // script file fails here.
    for (const auto& [id, row] : t.Route)
        EXPECT_TRUE(IsLoadedChapter(row.chapter) && HasImage(row.imageID) && HasText(row.titleID))
            << "Route " << id;
    for (const auto& [id, row] : t.Timeline)
        EXPECT_TRUE(IsLoadedChapter(row.chapter) && HasImage(row.imageID) && HasText(row.titleID) &&
                    row.type >= 0 && row.type <= 2)
            << "Timeline " << id;
    for (const auto& [id, row] : t.Notification) {
        EXPECT_TRUE(HasImage(row.iconCode)) << "Notification " << id;
        for (int text : row.contentCodes) EXPECT_TRUE(HasText(text)) << "Notification " << id;
    }
    for (const auto& [id, row] : t.Prologue)
        EXPECT_TRUE(HasText(row.titleCode) && HasText(row.subtitleCode) && HasImage(row.imageCode))
            << "Prologue " << id;
    for (const auto& [id, row] : t.Credit)
        EXPECT_TRUE(!row.content.empty() && row.type >= 0 && row.type <= 2) << "Credit " << id;
    // The loop above passes when there are no rows at all, so an empty credit list needs its own
    // check.
    EXPECT_FALSE(t.Credit.empty());

    // From here on the value of a setting is itself a row id. A missing setting yields 0 after its
    // own failure, which may then be reported a second time as a missing row.
    EXPECT_TRUE(t.ChatData.contains(Setting("DEFAULT_CHAT_DATA_ID")));
    EXPECT_TRUE(t.Events.contains(Setting("ENDING_CREDIT_SHOW_EVENT")));
    for (const char* key : {"ENDING_DIRECT_START_ROUTE_CHECKPOINT_INDEX_1",
                            "ENDING_DIRECT_START_ROUTE_CHECKPOINT_INDEX_2",
                            "ENDING_DIRECT_START_ROUTE_CHECKPOINT_INDEX_3"})
        EXPECT_TRUE(t.Checkpoint.contains(Setting(key))) << key;
}

TEST_F(DemoStory, EachChapterHasItsTimelineRoutesCheckpointsAndAWayOn) {
    const DataBaseManager& db = DataBaseManager::Ins();
    for (int chapter : chapters) {
        SCOPED_TRACE("chapter " + std::to_string(chapter));
        int timelineRows = 0;
        // The comparison adds 1 for a matching row and 0 otherwise. The total must be exactly 1,
        // so a second row for a chapter fails just like a missing one.
        for (const auto& [id, row] : t.Timeline) timelineRows += row.chapter == chapter;
        EXPECT_EQ(timelineRows, 1);
        const std::vector<const Route*> routes = db.GetRoutes(chapter);
        EXPECT_GE(routes.size(), 2u) << "a route choice needs two routes";
        for (const Route* route : routes) {
            // Both flags gather evidence over many rows: one matching command and one matching
            // checkpoint are enough for the route.
            bool opened = false, hasCheckpoint = false;
            for (const ChatData* node : NodesOf(chapter))
                for (int slot = 0; slot < 4; ++slot) {
                    const auto s = node->CommandSlot(slot);
                    // All three parts must match within one slot: the command Set, the target
                    // Route and this route's number. A value that does not read as a number equals
                    // no route. Only nodes of the chapter itself are searched, so a route opened
                    // from another chapter does not count.
                    opened |= ToCommand(s.command) == Command::Set &&
                              ToParameter(s.param) == Parameter::Route &&
                              ParseIntValue(s.value) == route->num;
                }
            for (const auto& [id, checkpoint] : t.Checkpoint)
                hasCheckpoint |= checkpoint.routeID == route->num;
            EXPECT_TRUE(opened) << "route " << route->num << " is never opened";
            EXPECT_TRUE(hasCheckpoint) << "route " << route->num << " has no checkpoint";
        }
        // Before the last chapter a dream ending leads into the next one; the last chapter ends.
        const bool last = chapter == chapters.back();
        bool wayOn = false;
        for (const ChatData* node : NodesOf(chapter))
            for (int slot = 0; slot < 4; ++slot) {
                const auto s = node->CommandSlot(slot);
                if (ToCommand(s.command) != Command::Show) continue;
                const Parameter param = ToParameter(s.param);
                // A value that does not read as a number is looked up as 0. The result may be
                // null, so the dream branch tests row before using it.
                const End* row = t.End.Find(ParseIntValue(s.value).value_or(0));
                // Other dream endings may lead elsewhere, as one that leads on is enough. For
                // chapter 1, some dream's End row must have FirstNodeOf(2) as its resetID.
                if (!last && param == Parameter::Dream && row)
                    wayOn |= row->resetID == FirstNodeOf(chapter + 1);
                // In the last chapter showing an End is enough; the row it names is not looked at
                // here.
                if (last && param == Parameter::End) wayOn = true;
            }
        EXPECT_TRUE(wayOn) << (last ? "the last chapter has no ending"
                                    : "no dream ending leads into the next chapter");
    }
}

TEST_F(DemoStory, ScriptFadesAreUndoneBeforeThePlayerMustTapAgain) {
    for (const auto& [id, node] : t.ChatData) {
        if (!HasSlot(node, Command::Transite, Parameter::FadeOut)) continue;
        // Every way on from the fade-out reaches a fade-in before a choice or the end of the chain.
        std::set<int> seen;
        std::deque<int> queue;
        // The walk starts behind the fade-out node and not at it. The node itself has the fade-out
        // slot and would be reported at once as a screen that is still dark.
        for (int next : NextCandidates(node)) queue.push_back(next);
        while (!queue.empty()) {
            const int at = queue.front();
            queue.pop_front();
            const ChatData* step = t.ChatData.Find(at);
            // Two cases stop this path: a node that does not exist, which the check below reports,
            // and a node already seen, which passes it. The order matters, because a missing node
            // is never put into seen.
            if (!step || !seen.insert(at).second) {
                EXPECT_TRUE(step) << "the fade-out at " << Node(id) << " runs into " << Node(at);
                continue;
            }
            // Tested before the choice, so a choice node that fades in itself is accepted. What
            // follows a fade-in no longer concerns this fade-out.
            if (HasSlot(*step, Command::Transite, Parameter::FadeIn)) continue;
            // A second fade-out before the fade-in is a failure too, and so is a path that loops
            // back to the node it started from.
            if (IsChoice(ToNodeType(step->type)) ||
                HasSlot(*step, Command::Transite, Parameter::FadeOut)) {
                ADD_FAILURE() << "the fade-out at " << Node(id) << " is still on at " << Node(at);
                continue;
            }
            for (int next : NextCandidates(*step)) queue.push_back(next);
        }
    }
    // The death screen hands back a covered screen: its restart node brings the chat back in.
    for (int death : EndRowsShownAs(Parameter::Death)) {
        const End* row = t.End.Find(death);
        // Null when the End row is missing and when its restart node is missing, so the one
        // assertion covers both. Once it has passed, row is known to be set and may be used in the
        // message.
        const ChatData* restart = row ? t.ChatData.Find(row->resetID) : nullptr;
        ASSERT_NE(restart, nullptr) << "death " << death;
        EXPECT_TRUE(HasSlot(*restart, Command::Transite, Parameter::FadeIn))
            << "death " << death << " restarts at " << Node(row->resetID)
            << ", which does not fade in";
    }
}

TEST_F(DemoStory, TheScriptsUseTheWholeVocabulary) {
    std::set<int> types, commands, params;
    // Kept beside the two single sets, because a command and a parameter may each be in use
    // without ever standing together in one slot.
    std::set<std::pair<int, int>> pairs;
    for (const auto& [id, node] : t.ChatData) {
        types.insert(node.type);
        for (int slot = 0; slot < 4; ++slot) {
            const auto s = node.CommandSlot(slot);
            commands.insert(s.command);
            params.insert(s.param);
            pairs.insert({s.command, s.param});
        }
    }
    for (const VocabularyName& type : NodeTypeNames())
        EXPECT_TRUE(types.contains(type.value)) << type.name;
    // Only the values from 1 up to Disable are demanded. Keep this in mind when a command is added
    // behind Disable: it would not be asked for here.
    for (const VocabularyName& command : CommandNames())
        if (command.value >= 1 && command.value <= static_cast<int>(Command::Disable)) {
            EXPECT_TRUE(commands.contains(command.value)) << command.name;
        }
    // No command acts on Prologue, so no script names it.
    for (const VocabularyName& param : ParameterNames())
        if (param.value != static_cast<int>(Parameter::Prologue)) {
            EXPECT_TRUE(params.contains(param.value)) << param.name;
        }
    // Each thing a command can do is done somewhere (comparisons count once per command).
    for (const auto& [command, allowed] : storyc::CommandTargets()) {
        // Comparisons are left out because asking for each one with each target would demand a
        // great many script lines; the loop over CommandNames already wants each used once.
        // Contains is still checked target by target.
        if (storyc::IsCondition(command) && command != Command::Contains) continue;
        for (Parameter param : allowed)
            EXPECT_TRUE(pairs.contains({static_cast<int>(command), static_cast<int>(param)}))
                << CommandName(static_cast<int>(command)) << " "
                << ParameterName(static_cast<int>(param));
    }
    // Asked for by name, whatever the loops above happen to cover.
    EXPECT_TRUE(params.contains(static_cast<int>(Parameter::CharToChar)));
}

}  // namespace
}  // namespace velmora
