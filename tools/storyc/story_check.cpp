/*
 * Walks the chat nodes of the loaded tables once, in table order, and gathers findings and
 * per-language text counts into one report. For each node, Checker tests its fields and links, the
 * cell templates it needs, its text row and its command slots, while it stores the links as table
 * positions. The reachability search runs on those stored links, so it has to come after the node
 * walk; the tables shared by all chapters follow. Assets is read from the story folder before any
 * of this, and most checks against a kind of asset are skipped when the folder holds none of that
 * kind. Finished counts are moved into the report last.
 */
#include "tools/storyc/story_check.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/storage/file_read.h"
#include "game/config/define.h"
#include "game/story/node_id.h"
#include "game/story/value_parsers.h"
#include "game/tables/table.h"
#include "tools/storyc/node_links.h"

namespace velmora::storyc {

namespace fs = std::filesystem;

namespace {

// A column's place in this array is its index everywhere else: RowTexts fills its arrays in this
// order, and kKorColumn and kEngColumn point into it. A language added or moved here has to keep
// those constants in step.
constexpr LanguageColumn kLanguageColumns[] = {
    {"content", &LocalizedText::content}, {"kor", &LocalizedText::kor},
    {"eng", &LocalizedText::eng},         {"cnt", &LocalizedText::cnt},
    {"jpn", &LocalizedText::jpn},         {"tha", &LocalizedText::tha},
    {"esp", &LocalizedText::esp},         {"rus", &LocalizedText::rus},
    {"ger", &LocalizedText::ger},         {"fre", &LocalizedText::fre},
    {"tur", &LocalizedText::tur},         {"prt", &LocalizedText::prt},
    {"idn", &LocalizedText::idn},         {"vnm", &LocalizedText::vnm},
    {"cns", &LocalizedText::cns}};

constexpr std::size_t kColumnCount = kLanguageColumnCount;
// These asserts stop the build when the array and its index constants drift apart, since a wrong
// kKorColumn would make every placeholder comparison use the wrong language as its reference.
static_assert(std::size(kLanguageColumns) == kColumnCount);
static_assert(kLanguageColumns[kKorColumn].member == &LocalizedText::kor &&
              kLanguageColumns[kEngColumn].member == &LocalizedText::eng);

std::string NodeName(int id) { return "node " + std::to_string(id); }

// The placeholders ("{0}", "{1}" ...) a text fills in, "{{" and "}}" being braces.
std::multiset<std::string> Placeholders(std::string_view text) {
    // A multiset keeps repeats but not order: "{1} {0}" matches "{0} {1}", so a translation may
    // reorder its placeholders, while "{0} {0}" does not match "{0}".
    std::multiset<std::string> out;
    if (text.find('{') == std::string_view::npos) return out;  // most texts: nothing to collect
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A doubled brace is a literal one, so both characters are skipped. In "{{0}}" the walk
        // jumps over "{{", passes the 0, jumps over "}}" and collects nothing. On the last
        // character compare sees a single character and cannot match.
        if (text.compare(i, 2, "{{") == 0 || text.compare(i, 2, "}}") == 0) {
            ++i;
            continue;
        }
        if (text[i] != '{') continue;
        const std::size_t close = text.find('}', i);
        // With no closing brace left, no later placeholder can be complete either, so the walk
        // ends with what it has.
        if (close == std::string_view::npos) break;
        // The braces are kept and so is everything between them: "Hi {0}" yields "{0}", which is
        // the form CheckNodeText looks for.
        out.insert(std::string(text.substr(i, close - i + 1)));
        i = close;
    }
    return out;
}

std::string LastPathPiece(std::string_view path) {
    // "Images/room/door" gives "door"; a path without a slash is returned whole.
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::optional<nlohmann::json> ReadJson(const fs::path& path) {
    std::string text;
    // ReadWholeFile's result converts to true on failure, so a file that cannot be read and one
    // that is not JSON both come back as nullopt, and callers cannot tell them apart.
    if (engine::ReadWholeFile(path, text)) return std::nullopt;
    // The last argument turns exceptions off: bad JSON gives a discarded value, tested on the next
    // line.
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) return std::nullopt;
    return json;
}

// The string under `key` in the JSON object at `path`'s top level, read without building the
// whole tree; none when the file is missing, is no JSON, or has none.
std::optional<std::string> TopLevelString(const fs::path& path, std::string_view key) {
    std::string text;
    if (engine::ReadWholeFile(path, text)) return std::nullopt;
    // Follows the parser's events with two pieces of state: how many objects and arrays are open,
    // and whether the value about to come belongs to the wanted key. A callback returns true to
    // let the parse go on.
    struct Reader : nlohmann::json_sax<nlohmann::json> {
        std::string_view wanted;
        int depth = 0;
        bool atKey = false;
        std::optional<std::string> found;
        // Every plain value uses up the key before it, so atKey must fall back to false here;
        // otherwise a later string in the file could be taken for the wanted one.
        bool Value() { return atKey = false, true; }
        bool null() override { return Value(); }
        bool boolean(bool) override { return Value(); }
        bool number_integer(number_integer_t) override { return Value(); }
        bool number_unsigned(number_unsigned_t) override { return Value(); }
        bool number_float(number_float_t, const string_t&) override { return Value(); }
        bool binary(binary_t&) override { return Value(); }
        bool string(string_t& value) override {
            // A value of another type under the key leaves `found` as it was. If the key occurs
            // twice with strings, the later string replaces the earlier one.
            if (atKey) found = std::move(value);
            return Value();
        }
        // Opening an object or array also clears atKey, so for {"name": ["x"]} the "x" inside the
        // array is not taken as the name.
        bool start_object(std::size_t) override { return atKey = false, ++depth, true; }
        bool end_object() override { return --depth, true; }
        bool start_array(std::size_t) override { return atKey = false, ++depth, true; }
        bool end_array() override { return --depth, true; }
        // Depth is 1 only directly inside the outermost object. In {"child": {"name": "a"},
        // "name": "b"} the first "name" is met at depth 2 and passed over, so "b" is found.
        bool key(string_t& name) override { return atKey = depth == 1 && name == wanted, true; }
        bool parse_error(std::size_t, const std::string&,
                         const nlohmann::detail::exception&) override {
            return false;
        }
    } reader;
    reader.wanted = key;
    // The text is parsed to its end even after the key was found, so a file that is broken further
    // down gives nothing.
    if (!nlohmann::json::sax_parse(text, &reader)) return std::nullopt;
    return reader.found;
}

// The assets beside the tables, as far as the folder holds them.
struct Assets {
    // The have... flags tell an absent kind of asset from one that lacks a certain name: while a
    // flag is false the checks that depend on it are skipped, so tables can be checked without
    // their assets.
    bool haveSounds = false, haveAtlases = false;
    std::set<std::string> sounds;   // audio ids
    std::set<std::string> sprites;  // atlas frame names
    // This count has no flag beside it: with no preset files it stays 0, and every FadeIn or
    // FadeOut command is then reported.
    std::size_t transitionPresets = 0;
    bool haveCellTemplates = false;
    std::set<std::string, std::less<>> cellTemplates;  // by the name each template gives itself

    explicit Assets(const fs::path& folder) {
        if (const auto audio = ReadJson(folder / "AudioController" / "AudioController.json")) {
            haveSounds = true;
            for (const auto& category : audio->value("categories", nlohmann::json::array()))
                for (const auto& item : category.value("items", nlohmann::json::array()))
                    if (item.contains("id") && item["id"].is_string())
                        sounds.insert(item["id"].get<std::string>());
        }
        // Passing an error code makes a folder that cannot be opened an empty loop instead of an
        // exception, so each of the three folders below may be missing. They share this one
        // variable because its value is not looked at.
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder / "Atlas", ec)) {
            if (entry.path().extension() != ".json") continue;
            const auto index = ReadJson(entry.path());
            if (!index) continue;
            // Set only once an atlas index could be read, so a folder of unreadable files counts
            // as having no atlases, and sprite checks are skipped.
            haveAtlases = true;
            for (const auto& frame : index->value("frames", nlohmann::json::array()))
                if (frame.contains("name") && frame["name"].is_string())
                    sprites.insert(frame["name"].get<std::string>());
        }
        // The comparison adds 1 for a .json file and 0 for any other.
        for (const auto& entry : fs::directory_iterator(folder / "Transition Data", ec))
            transitionPresets += entry.path().extension() == ".json";
        for (const auto& entry :
             fs::directory_iterator(folder / Define::CHAT_CELL_VIEW_PREFAB_PATH, ec)) {
            if (entry.path().extension() != ".json") continue;
            haveCellTemplates = true;
            // A template file without a top-level name adds nothing to the set but still counts as
            // having templates, so whatever it was meant to provide is reported as missing.
            if (auto name = TopLevelString(entry.path(), "name")) cellTemplates.insert(*name);
        }
    }
};

class Checker {
  public:
    // The tables come from Table::Ins() and not from `story`, which serves to locate rows and
    // asset files, so both must describe the same story when a Checker is made. The constructor
    // body can already use t_ because members are initialised before it runs.
    Checker(const StoryFolder& story, StoryCheckReport& report, NodeTextCheck* textCheck)
        : story_(story), report_(report), textCheck_(textCheck), assets_(story.Path()) {
        for (const auto& [key, row] : t_.SourceList) imageNames_.insert(row.Image);
        // A chapter's nodes stand together: its number is inserted once.
        int lastChapter = -1;
        // Comparing with the chapter before only saves set insertions: chapters_ would hold the
        // same numbers if a chapter's nodes were scattered.
        for (const auto& [id, node] : t_.ChatData)
            if (ChapterOf(id) != lastChapter) chapters_.insert(lastChapter = ChapterOf(id));
    }

    // Meant to be called once for each Checker: links and counts are appended to, and the counts
    // are moved out at the end. StartCounts has to be first, because CountRow adds to the entries
    // it creates.
    void Run() {
        StartCounts();
        // A text check that returns false from Begin is dropped here, so its Check is not called
        // for any node.
        if (textCheck_ && !textCheck_->Begin(report_)) textCheck_ = nullptr;
        std::size_t textsOfNodes = 0, position = 0;
        for (const auto& [id, node] : t_.ChatData) {
            // Every node must pass through here once and in table order, since each call appends
            // one entry to linksEnd_ and CheckReachability uses a node's position as the index
            // into it.
            CheckNode(node, position);
            CheckCellTemplates(node);
            // Scripts and their texts are written in the same order.
            const ChatLanguage* text = t_.ChatLanguage.FindNear(id, position++);
            if (text) {
                // Ids are unique, so each node found here accounts for a different text row. When
                // this equals the number of rows, none is left over and the second walk below can
                // be skipped: 98 matches among 100 rows mean 2 rows without a node.
                ++textsOfNodes;
                const RowTexts columns(*text);
                CheckNodeText(node, columns);
                if (textCheck_) textCheck_->Check(node, columns);
            } else {
                Add(Severity::Error, story_.Node(id),
                    NodeName(id) + ": no text row in Chat" + std::to_string(ChapterOf(id)) + "KOR");
            }
            CheckCommands(node);
        }
        // Needs the links of all nodes, so it cannot move into the loop above.
        CheckReachability();
        CheckCommonTables();
        // Text rows of no node: only looked for when some row was not a node's.
        if (textsOfNodes != t_.ChatLanguage.size())
            for (const auto& [id, text] : t_.ChatLanguage)
                if (!t_.ChatData.contains(id)) {
                    Add(Severity::Warning, story_.NodeText(id),
                        "text row " + std::to_string(id) + " belongs to no node");
                    // There is no node to give a type here, so the row is counted as chat text
                    // without the exceptions CheckNodeText makes for silent nodes and picture or
                    // clip names.
                    CountRow(RowTexts(text), TextKind::Chat, id);
                }
        for (const auto& [id, row] : t_.Language) CountRow(RowTexts(row), TextKind::Interface, id);
        // Rows and nodes are mostly written in ascending order: sorted only when they are not.
        for (LanguageCompleteness& language : counts_)
            for (std::vector<int>* ids :
                 {&language.borrowedInterfaceRows, &language.borrowedChatRows})
                if (!std::is_sorted(ids->begin(), ids->end())) std::sort(ids->begin(), ids->end());
        // Leaves counts_ without usable content, so no row may be counted after this.
        report_.languages = std::move(counts_);
        report_.nodes = static_cast<int>(t_.ChatData.size());
        report_.chapters = static_cast<int>(chapters_.size());
    }

  private:
    void Add(Severity severity, SourceLocation where, std::string message) {
        report_.findings.push_back({severity, std::move(where), std::move(message)});
    }
    void NodeError(int id, const std::string& message) {
        Add(Severity::Error, story_.Node(id), NodeName(id) + ": " + message);
    }
    void RowError(std::string_view table, int key, const std::string& message) {
        Add(Severity::Error, story_.Row(table, key),
            std::string(table) + " " + std::to_string(key) + ": " + message);
    }

    bool HasText(int id) const { return t_.Language.contains(id); }
    bool HasImage(int id) const { return t_.SourceList.contains(id); }
    bool HasSprite(std::string_view path) const {
        // Atlas frames are compared by the last piece of the path alone: "Images/door" looks for a
        // frame "door". With no atlas read, every picture passes.
        return !assets_.haveAtlases || assets_.sprites.contains(LastPathPiece(path));
    }
    // A picture path a row names: listed in SourceList and, with atlases at hand, packed.
    std::optional<std::string> PictureProblem(const std::string& path) const {
        // Only the first problem is returned, so a picture that is neither listed nor packed is
        // reported as not listed.
        if (!imageNames_.contains(path)) return "'" + path + "' is not listed in SourceList";
        if (!HasSprite(path)) return "'" + path + "' is in no atlas";
        return std::nullopt;
    }
    // A row's picture (a SourceList id) and text (a Language id) must exist.
    template <typename Row>
    void PictureAndTextMustExist(std::string_view table, const Table::Map<Row>& rows,
                                 int32_t Row::*image, std::string_view imageWhat,
                                 int32_t Row::*text, std::string_view textWhat) {
        // The member pointers choose which fields hold the ids, so one loop serves five tables
        // whose rows name those fields differently. Unlike a node's speaker picture, an id of 0 is
        // no exception here and must exist like any other.
        for (const auto& [key, row] : rows) {
            if (!HasImage(row.*image))
                RowError(table, key,
                         std::string(imageWhat) + " image " + std::to_string(row.*image) +
                             " is not in SourceList");
            if (!HasText(row.*text))
                RowError(table, key,
                         std::string(textWhat) + " text " + std::to_string(row.*text) +
                             " is not in Language");
        }
    }
    void TextIdMustExist(std::string_view table, int key, int textId, std::string_view what) {
        if (!HasText(textId))
            RowError(table, key,
                     std::string(what) + " text " + std::to_string(textId) + " is not in Language");
    }

    // `position`: the node's place in ChatData.
    void CheckNode(const ChatData& node, std::size_t position) {
        // Works out where the node can lead and appends those links for CheckReachability. It has
        // to reach the linksEnd_ line on every path, so an early return added above that would
        // shift the links of all later nodes.
        const int id = node.num;
        const NodeType type = ToNodeType(node.type);
        if (NodeTypeName(node.type).empty())
            NodeError(id, "unknown node type " + std::to_string(node.type));
        if (node.position < 0 || node.position > 2)
            NodeError(id,
                      "position " + std::to_string(node.position) + " (0 centre, 1 left, 2 right)");
        // 0 stands for no picture, and for no name in the test below, so neither is looked up.
        if (node.thumbnail != 0 && !HasImage(node.thumbnail))
            NodeError(
                id, "speaker picture " + std::to_string(node.thumbnail) + " is not in SourceList");
        if (node.nameCode != 0 && !HasText(node.nameCode))
            NodeError(id, "speaker name " + std::to_string(node.nameCode) + " is not in Language");
        if (node.nextIndices.empty()) NodeError(id, "no next ids (write 0 to end the chain)");
        if (IsChoice(type) && node.nextIndices.size() < NextIdsNeeded(type))
            NodeError(id, "a " + std::string(NodeTypeName(node.type)) + " needs " +
                              std::to_string(NextIdsNeeded(type)) + " next ids, it has " +
                              std::to_string(node.nextIndices.size()));
        const bool tests = HasConditions(node);
        if (tests && IsChoice(type)) NodeError(id, "a choice tests no conditions");
        // A node that picks its next id at random is exempt. Otherwise a failing test takes the
        // second next id, so a node with tests and the single next id 12 has nowhere to go on
        // failure.
        if (tests && !IsChoice(type) && !node.selectIndexRandom && node.nextIndices.size() < 2)
            NodeError(id, "a condition can fail but there is no second next id");
        // Refills the shared buffer, which spares an allocation per node. Nothing called before
        // the last use of candidates_ below may refill it.
        NextCandidates(node, candidates_);
        const bool endsChapter = OpensChapterEndPanel(node);
        for (int next : candidates_) {
            // 0 ends the chain and is no link, so it is handled before the lookup. It is an error
            // only where no panel takes over from the chat.
            if (next == NO_CHAT_NODE) {
                if (!endsChapter)
                    NodeError(
                        id,
                        "the chat stops here (next id 0) with no ending, dream or death to show");
                continue;
            }
            // Most nodes go on to the one after them.
            const std::optional<std::size_t> index = t_.ChatData.IndexOfNear(next, position + 1);
            // Links are stored as table positions, not ids, so the search can index arrays
            // directly. A next id that names no node adds no link and is reported below.
            if (index) links_.push_back(static_cast<uint32_t>(*index));
            // Inside its own chapter a node may go to any existing node; into another chapter it
            // may go only to that chapter's first node. A first node that does not exist fails the
            // second test as well.
            if (ChapterOf(next) == ChapterOf(id)) {
                if (!index) NodeError(id, "next id " + std::to_string(next) + " names no node");
            } else if (next != FirstNodeOf(ChapterOf(next)) || !index) {
                NodeError(id, "next id " + std::to_string(next) +
                                  " is in another chapter but not its first node");
            }
        }
        // Closes this node's run, even when it is empty. If node 0 links to positions 1 and 2 and
        // node 1 to position 3, links_ is {1, 2, 3} and linksEnd_ is {2, 3}.
        linksEnd_.push_back(static_cast<uint32_t>(links_.size()));
        if (endsChapter)
            for (int next : candidates_)
                if (next != NO_CHAT_NODE) {
                    Add(Severity::Warning, story_.Node(id),
                        NodeName(id) + ": opens a chapter-end panel but the chat goes on to " +
                            std::to_string(next));
                    // One warning per node is enough, even if several candidates go on.
                    break;
                }
        if (IsChoice(type)) {
            const std::vector<int> costs = ParseIntListValue(node.value1);
            // For a choice, value1 is a list of costs instead of a command's value, so a
            // two-option choice needs exactly two integers. CheckCommands leaves slot 1 of a
            // choice alone for the same reason.
            if (costs.size() != OptionCount(type))
                NodeError(id, "value1 needs one cost per option (" +
                                  std::to_string(OptionCount(type)) + "), it has '" +
                                  std::string(node.value1) + "'");
        }
    }

    // The templates the chat builds the node's entry and the speaker line above it from (a
    // side node with a portrait and a name may get one).
    void CheckCellTemplates(const ChatData& node) {
        // A position outside 0 to 2 was already reported by CheckNode and must not be used to pick
        // a cell.
        if (!assets_.haveCellTemplates || node.position < 0 || node.position > 2) return;
        const NodeType type = ToNodeType(node.type);
        if (DisplayOf(type).entersChatList)
            CellTemplateMustExist(node.num, EntryCellOf(type, node.position), "its entry");
        // A speaker line takes a picture, a name and a side position together; a centred node gets
        // none.
        if (node.thumbnail != 0 && node.nameCode != 0 && node.position != 0)
            CellTemplateMustExist(node.num, SpeakerCellOf(type, node.position), "its speaker line");
    }
    // Each kind is looked up once: the first node that needs a missing one names it.
    void CellTemplateMustExist(int id, CellTemplate cell, std::string_view what) {
        const auto kind = static_cast<std::size_t>(cell.Kind());
        // A kind past the end of the array is still checked, by name. It only misses this
        // shortcut, and missingTemplates_ keeps it from being reported twice.
        if (kind < templateLooked_.size()) {
            if (templateLooked_[kind]) return;
            templateLooked_[kind] = true;
        }
        const std::string_view name = ChatCellViewPrefabName(cell.Kind());
        // The insertion happens only for a name that is not among the templates, and fails when
        // that name was already reported, so two kinds sharing one prefab name give one finding.
        if (assets_.cellTemplates.contains(name) || !missingTemplates_.emplace(name).second) return;
        NodeError(id, "no cell template '" + std::string(name) + "' in " +
                          std::string(Define::CHAT_CELL_VIEW_PREFAB_PATH) + " for " +
                          std::string(what) +
                          " (the chat shows no such entry; named for the first node only)");
    }

    // The node's text row: what each column holds for the node's type, the placeholders they
    // fill in, and the counts of the texts a player reads. Each column is read once.
    void CheckNodeText(const ChatData& node, const RowTexts& columns) {
        const int id = node.num;
        const NodeType type = ToNodeType(node.type);
        // Looked up only for a finding: in a data folder the first lookup reads the whole file.
        auto textError = [&](const std::string& message) {
            Add(Severity::Error, story_.NodeText(id), NodeName(id) + ": " + message);
        };
        // Korean is the reference for placeholders, while English is the text other columns may
        // still carry, so both are picked out before the loop.
        const std::string_view korean = columns.texts[kKorColumn],
                               english = columns.texts[kEngColumn];
        if (!IsSilent(type) && (korean.empty() || english.empty()))
            textError("the kor and eng texts must be written");
        // Most texts fill nothing in: the placeholders are collected only where a brace is.
        const bool koreanBraces = korean.find('{') != std::string_view::npos;
        const std::multiset<std::string> placeholders =
            koreanBraces ? Placeholders(korean) : std::multiset<std::string>{};
        auto fillsOthers = [&](std::string_view text) {
            // With no brace on either side both sets are empty, so nothing is collected. If only
            // one side has a brace the comparison still runs, since a dropped "{0}" is exactly
            // such a case.
            return (koreanBraces || text.find('{') != std::string_view::npos) &&
                   Placeholders(text) != placeholders;
        };
        // Columns still carrying the English text fill in what it does.
        const bool englishFillsOthers = fillsOthers(english);
        const bool insertsStat = ToCommand(node.command1) == Command::Insert;
        const std::size_t optionCount = OptionCount(type);  // 0 for no choice
        for (std::size_t c = 0; c < kColumnCount; ++c) {
            const LanguageColumn& column = kLanguageColumns[c];
            const std::string_view shown = columns.texts[c];
            if (optionCount > 0) {
                // "Stay/Leave" has one slash and so two options. This makes '/' unusable inside
                // the wording of an option.
                const std::size_t options =
                    static_cast<std::size_t>(std::count(shown.begin(), shown.end(), '/')) + 1;
                if (!shown.empty() && options != optionCount)
                    textError(std::string(column.name) + " has " + std::to_string(options) +
                              " options separated by '/', the choice " +
                              std::to_string(optionCount));
                // Choices are finished here: their texts get neither the placeholder comparison
                // nor the {0} test below.
                continue;
            }
            // An empty column is no finding here. The kor and eng texts were required above, and
            // CountRow records gaps in the other languages.
            if (shown.empty()) continue;
            switch (type) {
                case NodeType::Image:
                case NodeType::Image_ForcePopup:
                    // The column holds only the part of the path below Images/. Each filled column
                    // is tested on its own, so a language can name a picture of its own.
                    if (auto problem = PictureProblem("Images/" + std::string(shown)))
                        textError("picture " + *problem);
                    break;
                case NodeType::Artifact:
                    if (auto problem = PictureProblem("Artifacts/" + std::string(shown)))
                        textError("picture " + *problem);
                    break;
                case NodeType::Animation:
                    CheckClip(id, std::string(shown));
                    break;
                default:
                    // A borrowed column holds the same text as English, so the answer worked out
                    // once for English is reused. Korean is never borrowed and is compared with
                    // itself, which finds nothing.
                    if (c == kEngColumn || columns.borrowed[c] ? englishFillsOthers
                                                               : fillsOthers(shown))
                        textError(std::string(column.name) +
                                  " fills in other placeholders than kor: '" + std::string(shown) +
                                  "'");
                    // The two must come together: a {0} without an Insert in slot 1 is reported,
                    // and so is an Insert without a {0}. Korean alone is tested, because the
                    // comparison above holds the other columns to its placeholders.
                    if (c == kKorColumn && placeholders.contains("{0}") != insertsStat)
                        textError(insertsStat ? "the Insert in slot 1 needs a {0} in the text"
                                              : "a {0} needs an Insert in slot 1");
                    break;
            }
        }
        // Silent nodes and picture or clip names are never read as text.
        if (!IsSilent(type) && !NamesAResource(type)) CountRow(columns, TextKind::Chat, node.num);
    }

    void CheckClip(int id, const std::string& clip) {
        // The backdrop belongs to the game, not to this row: reported once. Without it the
        // popover ends the animation at once, so no clip of the story ever plays.
        if (!HasSprite(kAnimationBackdropSprite) && !backdropReported_) {
            backdropReported_ = true;
            Add(Severity::Error, story_.NodeText(id),
                NodeName(id) + ": the animation backdrop '" +
                    std::string(kAnimationBackdropSprite) +
                    "' is in no atlas (every animation ends at once, its sounds unplayed)");
        }
        // The name is noted before the file is read, so a missing clip is also reported just once,
        // for the first node or column that names it.
        if (!checkedClips_.insert(clip).second) return;
        const fs::path path = story_.Path() / "Animation_Clips" / (clip + ".json");
        const auto json = ReadJson(path);
        if (!json) {
            Add(Severity::Error, story_.NodeText(id),
                NodeName(id) + ": animation clip Animation_Clips/" + clip +
                    ".json is missing or not JSON");
            return;
        }
        // Entries that are not strings are passed over. Every missing frame gives its own finding.
        for (const auto& frame : json->value("frames", nlohmann::json::array()))
            if (frame.is_string() && !HasSprite(frame.get<std::string>()))
                Add(Severity::Error, story_.NodeText(id),
                    NodeName(id) + ": clip " + clip + " shows frame '" + frame.get<std::string>() +
                        "', which is in no atlas");
    }

    void CheckCommands(const ChatData& node) {
        const int id = node.num;
        const NodeType type = ToNodeType(node.type);
        // Slots are independent: each `continue` below ends the checks of one slot only, so a node
        // can get up to four findings here.
        for (int slot = 0; slot < 4; ++slot) {
            const auto s = node.CommandSlot(slot);
            // Built only for a finding: most slots are empty or fine.
            const auto where = [slot] { return "slot " + std::to_string(slot + 1); };
            // This also keeps unknown numbers away from the CommandTargets lookup below, which
            // throws for a command it has no row for.
            if (s.command < 0 || s.command >= static_cast<int>(Command::Param)) {
                NodeError(id, where() + ": command " + std::to_string(s.command) + " does nothing");
                continue;
            }
            const Command command = ToCommand(s.command);
            const Parameter param = ToParameter(s.param);
            if (command == Command::None) {
                // Slot 1 of a choice holds the option costs with command None, so a value there is
                // expected. Any other value without a command is reported.
                if (!s.value.empty() && !(slot == 0 && IsChoice(type)))
                    NodeError(id,
                              where() + ": value '" + std::string(s.value) + "' without a command");
                continue;
            }
            if (IsChoice(type) && slot == 0) {
                NodeError(
                    id, where() + ": a choice's first slot holds the option costs, not a command");
                continue;
            }
            const auto what = [&] {
                return where() + " (" + std::string(CommandName(s.command)) + " " +
                       std::string(ParameterName(s.param)) + " '" + std::string(s.value) + "'): ";
            };
            // Every command that gets this far needs a row in CommandTargets, so a command added
            // to the enum below Param must be added there too.
            if (!CommandTargets().at(command).contains(param)) {
                NodeError(id, what() + std::string(CommandName(s.command)) + " does nothing with " +
                                  std::string(ParameterName(s.param)));
                continue;
            }
            // Called only for a pair of command and parameter that the table allows, and
            // ValueProblem relies on that when it picks the form of the value.
            if (auto problem = ValueProblem(id, slot, command, param, s.value))
                NodeError(id, what() + *problem);
        }
    }

    std::optional<std::string> ValueProblem(int id, int slot, Command command, Parameter param,
                                            const TableText& value) const {
        auto character = [&](int index) { return t_.Character.contains(index); };
        // The order of the cases matters: commands whose value is ignored or is text have to
        // return before the integer parsing, which would reject an audio id or a picture path.
        if (command == Command::SnapToTop) return std::nullopt;
        if (command == Command::Play || command == Command::Stop) {
            if (command == Command::Stop) return std::nullopt;
            if (value.empty()) return "names no sound";
            // The name is compared only when the audio list was read; an empty name is a problem
            // in either case.
            if (assets_.haveSounds && !assets_.sounds.contains(std::string(value)))
                return "no sound has the audio id '" + std::string(value) + "'";
            return std::nullopt;
        }
        if (param == Parameter::Background) return PictureProblem(std::string(value));
        // Contains is a condition too, but for a character it takes a single id and no pair, so it
        // is left to the integer branch.
        const bool comparison = IsCondition(command) && command != Command::Contains;
        // For Add Character "3,10" only 3 must be a character and 10 is taken as a plain number.
        // For CharToChar "3,10" both must be characters.
        if (param == Parameter::CharToChar || (param == Parameter::Character && comparison) ||
            (param == Parameter::Character &&
             (command == Command::Add || command == Command::Sub || command == Command::Set))) {
            const auto pair = ParsePairValue(value);
            if (!pair) return "needs two integers 'a,b'";
            if (!character(pair->first)) return "no character " + std::to_string(pair->first);
            if (param == Parameter::CharToChar && !character(pair->second))
                return "no character " + std::to_string(pair->second);
            return std::nullopt;
        }
        const std::optional<int> v = ParseIntValue(value);
        if (!v) return "needs an integer";
        // Even an Insert with a valid character is refused in slots 2 to 4, which agrees with
        // CheckNodeText looking for Insert in slot 1 alone.
        if (command == Command::Insert && slot != 0)
            return "only an Insert in slot 1 fills in a stat";
        switch (param) {
            case Parameter::Event:
                if (!t_.Events.contains(*v)) return "no such event";
                break;
            case Parameter::Achievement:
            case Parameter::AchievementHint:
                if (!t_.Achievement.contains(*v)) return "no such achievement";
                break;
            case Parameter::History:
            case Parameter::HistoryHint:
                if (!t_.History.contains(*v)) return "no such album entry";
                break;
            case Parameter::Character:
                if (!character(*v)) return "no such character";
                break;
            case Parameter::CharacterInfo:
                if (!t_.Information.contains(*v)) return "no such profile line";
                break;
            case Parameter::Route: {
                const Route* route = t_.Route.Find(*v);
                if (!route) return "no such route";
                // Only setting a route is tied to the node's own chapter; a Contains test may ask
                // about a route of any chapter.
                if (command == Command::Set && route->chapter != ChapterOf(id))
                    return "opens a route of chapter " + std::to_string(route->chapter);
                break;
            }
            case Parameter::End:
            case Parameter::Dream:
            case Parameter::Death:
            case Parameter::Dream2:
                if (!t_.End.contains(*v)) return "no such End row";
                break;
            case Parameter::PushAlram:
                if (!HasText(*v)) return "no such text in Language";
                break;
            case Parameter::FadeIn:
            case Parameter::FadeOut:
                // Presets are numbered from 0, so with 3 of them the values 0, 1 and 2 pass. The
                // negative test comes first because the cast would turn -1 into a huge number.
                if (*v < 0 || static_cast<std::size_t>(*v) >= assets_.transitionPresets)
                    return "no such transition preset (the folder has " +
                           std::to_string(assets_.transitionPresets) + ")";
                break;
            default:
                break;
        }
        return std::nullopt;
    }

    // Every node can be reached from its chapter's first node or from a node the game restarts
    // at (a checkpoint, an ending's restart).
    void CheckReachability() {
        // Indexed by position in ChatData, like the stored links.
        std::vector<char> seen(t_.ChatData.size(), 0);
        std::vector<std::size_t> pending;
        auto start = [&](int id) {
            const std::optional<std::size_t> index = t_.ChatData.IndexOf(id);
            // An id that names no node is ignored here, since CheckCommonTables reports missing
            // first nodes and restart points.
            if (index && !seen[*index]) {
                // Nodes are marked when they are put on the stack, not when they are taken off, so
                // each goes on it at most once and loops in the story cannot keep the search
                // running.
                seen[*index] = 1;
                pending.push_back(*index);
            }
        };
        for (int chapter : chapters_) start(FirstNodeOf(chapter));
        for (const auto& [key, row] : t_.Checkpoint) start(row.resetID);
        for (const auto& [key, row] : t_.End) start(row.resetID);
        while (!pending.empty()) {
            const std::size_t node = pending.back();
            pending.pop_back();
            // Node 0 has no entry before it, so its run starts at 0. With linksEnd_ {2, 3}, node 0
            // reads links 0 and 1, and node 1 reads link 2.
            for (uint32_t l = node == 0 ? 0 : linksEnd_[node - 1]; l < linksEnd_[node]; ++l)
                if (!seen[links_[l]]) {
                    seen[links_[l]] = 1;
                    pending.push_back(links_[l]);
                }
        }
        std::size_t index = 0;
        // The map is walked in the order its positions count, so `index` has to advance for every
        // node, reached or not.
        for (const auto& [id, node] : t_.ChatData)
            if (!seen[index++])
                NodeError(id, "cannot be reached from the chapter's first node or a restart point");
    }

    void CheckCommonTables() {
        // chapters_ is built from the nodes that exist, so this finds a chapter that has nodes but
        // lacks the one it starts from.
        for (int chapter : chapters_)
            if (!t_.ChatData.contains(FirstNodeOf(chapter)))
                Add(Severity::Error, story_.Row("ChatData" + std::to_string(chapter), 0),
                    "chapter " + std::to_string(chapter) + " has no first node " +
                        std::to_string(FirstNodeOf(chapter)));
        for (const auto& [id, row] : t_.End) {
            TextIdMustExist("End", id, row.subtitleCode, "subtitle");
            // An ending may have 0 for no restart, while a checkpoint below must always name an
            // existing node.
            if (row.resetID != 0 && !t_.ChatData.contains(row.resetID))
                RowError("End", id, "restarts at missing node " + std::to_string(row.resetID));
        }
        for (const auto& [id, row] : t_.Checkpoint) {
            if (!t_.Route.contains(row.routeID))
                RowError("Checkpoint", id,
                         "route " + std::to_string(row.routeID) + " does not exist");
            if (!t_.ChatData.contains(row.resetID))
                RowError("Checkpoint", id,
                         "restarts at missing node " + std::to_string(row.resetID));
            TextIdMustExist("Checkpoint", id, row.titleID, "title");
            for (uint32_t event : row.events)
                if (!t_.Events.contains(static_cast<int>(event)))
                    RowError("Checkpoint", id,
                             "event " + std::to_string(event) + " does not exist");
        }
        PictureAndTextMustExist("Route", t_.Route, &Route::imageID, "route", &Route::titleID,
                                "title");
        PictureAndTextMustExist("Timeline", t_.Timeline, &Timeline::imageID, "chapter",
                                &Timeline::titleID, "title");
        PictureAndTextMustExist("Achievement", t_.Achievement, &Achievement::imageCode,
                                "achievement", &Achievement::informationCode, "information");
        PictureAndTextMustExist("History", t_.History, &History::imageCode, "album",
                                &History::informationCode, "information");
        PictureAndTextMustExist("Character", t_.Character, &Character::profileImageCode, "profile",
                                &Character::nameCode, "name");
        for (const auto& [id, row] : t_.Information)
            if (!t_.Character.contains(row.Character))
                RowError("Information", id,
                         "character " + std::to_string(row.Character) + " does not exist");
        for (const auto& [id, row] : t_.Events)
            TextIdMustExist("Events", id, row.informationCode, "information");
        // Skips the walk when no atlas was read, as HasSprite would accept every picture then.
        if (assets_.haveAtlases)
            for (const auto& [id, row] : t_.SourceList)
                if (!HasSprite(row.Image))
                    RowError("SourceList", id,
                             "picture '" + std::string(row.Image) + "' is in no atlas");
    }

    void StartCounts() {
        for (std::size_t c = 0; c < kColumnCount; ++c)
            if (kLanguageColumns[c].member != &LocalizedText::content) {
                counts_.push_back({kLanguageColumns[c].name, {}, {}, {}, {}});
                // Pushed together with the entry above, so counts_[i] always belongs to the column
                // countedColumns_[i]. As `content` is left out, the two indices differ: counts_[0]
                // is for column 1, kor.
                countedColumns_.push_back(c);
                // Room for every row, so the lists never move while they grow; pages no row
                // reaches are never touched.
                counts_.back().borrowedInterfaceRows.reserve(t_.Language.size());
                counts_.back().borrowedChatRows.reserve(t_.ChatLanguage.size());
            }
    }
    enum class TextKind { Interface, Chat };
    // Every column of a row at once; `id` is the Language row's or the node's.
    void CountRow(const RowTexts& row, TextKind kind, int id) {
        const bool isInterface = kind == TextKind::Interface;
        for (std::size_t c = 0; c < countedColumns_.size(); ++c) {
            const std::size_t column = countedColumns_[c];
            LanguageCompleteness& language = counts_[c];
            TextCounts& count = isInterface ? language.interfaceTexts : language.chatTexts;
            // A text is counted as empty, as borrowed or not at all. With 10 rows, 2 empty and 3
            // borrowed, the other 5 are texts of the language's own.
            if (row.texts[column].empty()) {
                ++count.empty;
            } else if (row.borrowed[column]) {
                ++count.borrowed;
                (isInterface ? language.borrowedInterfaceRows : language.borrowedChatRows)
                    .push_back(id);
            }
        }
    }

    const StoryFolder& story_;
    StoryCheckReport& report_;
    NodeTextCheck* textCheck_;  // nullptr when there is none, or it declined
    const Table& t_ = Table::Ins();
    Assets assets_;
    std::set<std::string> imageNames_;
    std::set<int> chapters_;
    std::set<std::string> checkedClips_;
    // The nodes each node can go on to, by position in ChatData: those of node i are
    // links_[linksEnd_[i - 1] .. linksEnd_[i]).
    std::vector<uint32_t> links_;
    std::vector<uint32_t> linksEnd_;
    std::vector<LanguageCompleteness> counts_;  // per column of countedColumns_
    std::vector<std::size_t> countedColumns_;   // indices in kLanguageColumns
    std::set<std::string, std::less<>> missingTemplates_;
    // Sized by the last kind named here plus one. A kind added after it needs a new bound to use
    // the shortcut, though CellTemplateMustExist copes with kinds beyond the end.
    std::array<bool, static_cast<std::size_t>(eChatCellViewPrefab::ChatCell_SystemMessage_2) + 1>
        templateLooked_{};         // by template kind
    std::vector<int> candidates_;  // the node being checked goes on to these
    bool backdropReported_ = false;
};

}  // namespace

std::span<const LanguageColumn> LanguageColumns() { return kLanguageColumns; }

RowTexts::RowTexts(const LocalizedText& row) {
    // All texts have to be in place before the second loop, because that loop compares columns
    // with each other.
    for (std::size_t c = 0; c < kColumnCount; ++c)
        texts[c] = (row.*kLanguageColumns[c].member).view();
    // A filled column is borrowed when it repeats English, and English when it repeats Korean.
    // With kor "A", eng "B" and ger "B", only ger is borrowed. Korean is what the others are
    // measured by and is never borrowed.
    for (std::size_t c = 0; c < kColumnCount; ++c)
        borrowed[c] = c != kKorColumn && !texts[c].empty() &&
                      texts[c] == texts[c == kEngColumn ? kKorColumn : kEngColumn];
}

int StoryCheckReport::Errors() const {
    return static_cast<int>(std::count_if(findings.begin(), findings.end(), [](const Finding& f) {
        return f.severity == Severity::Error;
    }));
}

// Everything that is not an Error counts as a warning, so a further severity would be included
// here.
int StoryCheckReport::Warnings() const { return static_cast<int>(findings.size()) - Errors(); }

// Lists which parameters each command acts on. The table is built on the first call and then
// shared, so the reference stays valid. None has no row, and CheckCommands sorts it out before
// looking here.
const std::map<Command, std::set<Parameter>>& CommandTargets() {
    using P = Parameter;
    static const std::map<Command, std::set<Parameter>> table{
        {Command::Contains, {P::Event, P::Achievement, P::History, P::Route, P::Character}},
        {Command::Unlock,
         {P::Achievement, P::History, P::Character, P::AchievementHint, P::HistoryHint,
          P::CharacterInfo}},
        {Command::Show, {P::End, P::Dream, P::Death, P::Dream2, P::PushAlram}},
        {Command::Set, {P::Event, P::Route, P::Character, P::Background}},
        {Command::Play, {P::BGM, P::EFM}},
        {Command::Stop, {P::BGM}},
        {Command::Add, {P::Character, P::Event}},
        {Command::Sub, {P::Character, P::Event}},
        {Command::Is, {P::Character, P::CharToChar}},
        {Command::Bigger, {P::Character, P::CharToChar}},
        {Command::BiggerOrEqual, {P::Character, P::CharToChar}},
        {Command::Less, {P::Character, P::CharToChar}},
        {Command::LessOrEqual, {P::Character, P::CharToChar}},
        {Command::Transite, {P::FadeIn, P::FadeOut}},
        {Command::SnapToTop, {P::None}},
        {Command::Insert, {P::Character}},
        {Command::Disable, {P::Character, P::History}},
    };
    return table;
}

StoryCheckReport CheckStory(const StoryFolder& story, NodeTextCheck* textCheck) {
    StoryCheckReport report;
    // The Checker writes into `report` by reference and is gone after this statement, so the
    // report must be complete when Run returns.
    Checker(story, report, textCheck).Run();
    return report;
}

}  // namespace velmora::storyc
