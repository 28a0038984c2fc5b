/*
 * Runs table loads and answers lookups over the registry they fill. A load stores the caller's
 * callback, points the loader's readComplete at a handler here and queues its entries for the next
 * frame; the handler ends in DoCompleteLoadTable, which hands control back to the caller. Chat
 * nodes also reach IndexChatNode through the registry's chatNodeAdded hook, which fills the two
 * per-chapter maps behind GetBgm and GetBgImage. The other lookups read the registry directly, and
 * many answer pointers into its rows.
 */
#include "game/tables/data_base_manager.h"

#include <utility>

#include "engine/core/context.h"
#include "engine/loop/scheduler.h"
#include "engine/resources/resource_store.h"
#include "game/story/data_error.h"
#include "game/story/node_id.h"
#include "game/story/vocabulary.h"
#include "game/tables/table.h"
#include "game/tables/table_load.h"

namespace velmora {

namespace {

std::string NoneReport(int id, std::string_view table) {
    return "id:" + std::to_string(id) + " / Table." + std::string(table) + " is none !!";
}

// The row under `id`, or nullptr after reporting the miss.
template <typename Row>
const Row* FindOrReport(const Table::Map<Row>& map, int id, std::string_view table) {
    const Row* row = map.Find(id);
    if (!row) ReportDataError(NoneReport(id, table));
    return row;
}

// The value of the first of the node's first two slots whose parameter is `parameter`.
const TableText* FirstValueFor(const ChatData& node, Parameter parameter) {
    // The result points into `node`, so it must be copied before the node goes away. If both slots
    // carry the same parameter, value1 wins.
    const int code = static_cast<int>(parameter);
    if (node.param1 == code) return &node.value1;
    if (node.param2 == code) return &node.value2;
    return nullptr;
}

constexpr std::string_view kChapterTextLanguage = "KOR";  // chapter texts hold every language

}  // namespace

// Answers a reference into `row`, not a copy, so it is good only as long as the row is.
const TableText& TextInLanguage(const LocalizedText& row, Languages language) {
    switch (language) {
        case Languages::KOR:
            return row.kor;
        case Languages::JPN:
            return row.jpn;
        case Languages::CNT:
            return row.cnt;
        case Languages::PRT:
            return row.prt;
        case Languages::GER:
            return row.ger;
        case Languages::FRE:
            return row.fre;
        case Languages::RUS:
            return row.rus;
        case Languages::ESP:
            return row.esp;
        case Languages::IDN:
            return row.idn;
        case Languages::THA:
            return row.tha;
        case Languages::VNM:
            return row.vnm;
        case Languages::TUR:
            return row.tur;
        default:
            return row.eng;  // ENG, CNS (never shown) and anything unknown
    }
}

DataBaseManager::DataBaseManager() : table_(Table::Ins()) {
    errorSource_.Image = "Images/error";
    // Nodes registered before this manager existed are indexed now, later ones as they come.
    for (const auto& [id, node] : table_.ChatData) IndexChatNode(node);
    table_.chatNodeAdded = [this](const ChatData& node) { IndexChatNode(node); };
}

// The hook captures `this`, so it must be cleared here or the registry, which was created earlier,
// could call into a destroyed manager.
DataBaseManager::~DataBaseManager() { table_.chatNodeAdded = nullptr; }

DataBaseManager& DataBaseManager::Ins() {
    return engine::Context::Current().Service<DataBaseManager>();
}

void DataBaseManager::Init() {
    if (!m_tableLoad) m_tableLoad = &TableLoad::Ins();
}

// The call runs a frame later, so it owns a copy of the name rather than the caller's view. The
// loader pointer is captured now, which is why both load operations call Init() first.
void DataBaseManager::ScheduleEntry(std::string_view name) {
    engine::Scheduler::Ins().CallNextFrame(
        [loader = m_tableLoad, entry = std::string(name)] { loader->InvokeEntry(entry); }, this);
}

void DataBaseManager::CommDBLoad(std::string_view /*languageCode*/, Callback callback) {
    Init();
    // There is room for one pending callback, and readComplete is likewise shared by both kinds of
    // load, so starting a load replaces whatever was waiting.
    m_callBack = std::move(callback);
    m_tableLoad->readComplete = [this] { DoOnTableLoadDoneCB(); };
    for (std::string_view name : TableLoad::EntryNames()) {
        // Chapter files such as ChatData3 and Chat3KOR are left to ChapterDataLoad. Of the names
        // containing "Language", only LanguageKOR passes the next test.
        if (name.find("Chat") != std::string_view::npos) continue;
        if (name.find("Language") != std::string_view::npos && name != "LanguageKOR") continue;
        ScheduleEntry(name);
    }
}

void DataBaseManager::ChapterDataLoad(int chapterId, Languages /*language*/, Callback callback) {
    const int firstNode = FirstNodeOf(chapterId);
    const Table& table = Table::Ins();
    // The chapter's first node stands for the whole chapter: finding it in both tables counts as
    // loaded. The callback then runs before this call returns, and m_callBack and readComplete
    // stay as they were.
    if (table.ChatData.contains(firstNode) && table.ChatLanguage.contains(firstNode)) {
        if (callback) callback();
        return;
    }
    Init();
    m_callBack = std::move(callback);
    m_tableLoad->readComplete = [this] { DoOnChatDataTableLoadDoneCB(); };
    const std::string script = "ChatData" + std::to_string(chapterId);
    const std::string texts =
        "Chat" + std::to_string(chapterId) + std::string(kChapterTextLanguage);
    // Both names are checked before either is scheduled, so a throw never leaves half a chapter
    // queued.
    if (!TableLoad::HasEntry(script)) throw NotImplementedError(script + " is not found");
    if (!TableLoad::HasEntry(texts)) throw NotImplementedError(texts + " is not found");
    ScheduleEntry(script);
    ScheduleEntry(texts);
}

bool DataBaseManager::ChapterTablesExist(int chapterId) const {
    const int firstNode = FirstNodeOf(chapterId);
    const Table& table = Table::Ins();
    if (table.ChatData.contains(firstNode) && table.ChatLanguage.contains(firstNode)) return true;
    const engine::ResourceStore& store = engine::ResourceStore::Ins();
    // For chapter 3 this asks for the entries ChatData3 and Chat3KOR and the files ChatData3.bytes
    // and Chat3KOR.bytes; one missing piece is enough to answer false.
    for (const std::string& name :
         {"ChatData" + std::to_string(chapterId),
          "Chat" + std::to_string(chapterId) + std::string(kChapterTextLanguage)})
        if (!TableLoad::HasEntry(name) || !store.Exists(name + ".bytes")) return false;
    return true;
}

void DataBaseManager::DoOnTableLoadDoneCB() { DoCompleteLoadTable(); }

void DataBaseManager::DoOnChatDataTableLoadDoneCB() { DoCompleteLoadTable(); }

void DataBaseManager::DoCompleteLoadTable() {
    // Cleared before the call, so a callback that starts the next load keeps its own.
    Callback callback = std::exchange(m_callBack, nullptr);
    if (callback) callback();
}

void DataBaseManager::AddChatData(ChatData node) {
    // The id is copied out first because the next line moves the node away.
    const int32_t id = node.num;
    RegisterRow(table_, table_.ChatData, id, std::move(node));  // indexed through chatNodeAdded
}

// A node that sets neither value adds nothing, which is what lets ValueInForce fall back to an
// earlier node. Values are stored as strings of their own, and TryEmplace keeps the first value
// recorded for a node id.
void DataBaseManager::IndexChatNode(const ChatData& node) {
    const int chapter = ChapterOf(node.num);
    if (const TableText* bgm = FirstValueFor(node, Parameter::BGM))
        _chatDataByChapterBgm[chapter].TryEmplace(node.num, *bgm);
    if (const TableText* background = FirstValueFor(node, Parameter::Background))
        _chatDataByChapterBgImage[chapter].TryEmplace(node.num, *background);
}

const ChatData* DataBaseManager::GetChatData(int id) const {
    return Table::Ins().ChatData.Find(id);
}

const velmora::Checkpoint* DataBaseManager::GetCheckpoint(int id) const {
    return Table::Ins().Checkpoint.Find(id);
}

const velmora::Prologue* DataBaseManager::Prologue(int id) const {
    return Table::Ins().Prologue.Find(id);
}

const velmora::History* DataBaseManager::GetHistory(int id) const {
    return FindOrReport(Table::Ins().History, id, "History");
}

const velmora::Character* DataBaseManager::GetCharacter(int id) const {
    return FindOrReport(Table::Ins().Character, id, "Character");
}

const velmora::Achievement* DataBaseManager::GetAchievement(int id) const {
    return FindOrReport(Table::Ins().Achievement, id, "Achievement");
}

const velmora::End* DataBaseManager::GetEnd(int id) const {
    return FindOrReport(Table::Ins().End, id, "End");
}

// Always answers a usable reference: a row in the registry, or the placeholder, which lives as
// long as this manager.
const SourceList& DataBaseManager::GetSourceList(int id) const {
    const SourceList* row = FindOrReport(Table::Ins().SourceList, id, "SourceList");
    return row ? *row : errorSource_;
}

Languages DataBaseManager::CurrentLanguage() const {
    return languageSource_ ? languageSource_() : Languages::ENG;
}

// The text is picked for the language at the moment of the call, so a result kept across a
// language change still holds the old text.
velmora::Language DataBaseManager::Lang(int id) const {
    velmora::Language text;
    if (const auto* row = Table::Ins().Language.Find(id))
        text.content = TextInLanguage(*row, CurrentLanguage());
    return text;
}

std::string LangText(int id) { return DataBaseManager::Ins().Lang(id).content; }

velmora::ChatLanguage DataBaseManager::ChatLang(int id) const {
    velmora::ChatLanguage text;
    if (const auto* row = Table::Ins().ChatLanguage.Find(id))
        text.content = TextInLanguage(*row, CurrentLanguage());
    else
        text.content = "id:" + std::to_string(id) + " / Not Contain in Table.ChatLanguage!!";
    return text;
}

std::optional<std::vector<const Information*>> DataBaseManager::GetInformationsByChar(
    int character) const {
    const auto& informations = Table::Ins().Information;
    // Tells an empty table apart from a character without lines, who gets an empty list.
    if (informations.empty()) return std::nullopt;
    std::vector<const Information*> lines;
    for (const auto& [num, row] : informations)
        if (row.Character == character) lines.push_back(&row);
    return lines;
}

std::vector<const velmora::Route*> DataBaseManager::GetRoutes(int chapter) const {
    std::vector<const velmora::Route*> routes;
    for (const auto& [num, row] : Table::Ins().Route)
        if (row.chapter == chapter) routes.push_back(&row);
    return routes;
}

// Scans the whole Checkpoint table once per route, so the result is grouped by route even where
// the table mixes them.
std::vector<const velmora::Checkpoint*> DataBaseManager::GetCheckpoints(int chapter) const {
    std::vector<const velmora::Checkpoint*> checkpoints;
    const auto& all = Table::Ins().Checkpoint;
    for (const velmora::Route* route : GetRoutes(chapter))
        for (const auto& [num, row] : all)
            if (row.routeID == route->num) checkpoints.push_back(&row);
    return checkpoints;
}

// Walks the chapter's recorded values in registration order and stops at the first id past nodeId,
// so it relies on a chapter's nodes being registered in ascending id order. With 100 -> "a" and
// 300 -> "b" in one chapter, node 200 gives "a", node 300 gives "b" and node 50 gives an empty
// string. An empty value recorded at a node counts as set and hides earlier ones.
std::string DataBaseManager::ValueInForce(const ChapterIndex& index, int nodeId) {
    const auto chapter = index.find(ChapterOf(nodeId));
    if (chapter == index.end()) return {};
    const std::string* last = nullptr;
    for (const auto& [id, value] : chapter->second) {
        if (id == nodeId) return value;
        if (id > nodeId) break;
        last = &value;
    }
    return last ? *last : std::string{};
}

std::string DataBaseManager::GetBgm(int nodeId) const {
    return ValueInForce(_chatDataByChapterBgm, nodeId);
}

std::string DataBaseManager::GetBgImage(int nodeId) const {
    return ValueInForce(_chatDataByChapterBgImage, nodeId);
}

// Each line written ends in a newline. Type 0 also starts with one, which leaves a blank line
// above it, or a leading newline when it is the first row. The content goes in unescaped, so tags
// inside a row become part of the markup. An empty table gives an empty string.
std::string DataBaseManager::LoadCreditTextFromDB() const {
    std::string text;
    for (const auto& [num, row] : Table::Ins().Credit) {
        switch (row.type) {
            case 0:
                text.append("\n<size=50><color=#808080ff>")
                    .append(row.content)
                    .append("</color></size>\n");
                break;
            case 1:
                text.append("<size=><color=#808080ff>")
                    .append(row.content)
                    .append("</color></size>\n");
                break;
            case 2:
                text.append("<size=60><b><color=#ffffffff>")
                    .append(row.content)
                    .append("</color></b></size>\n");
                break;
            default:
                break;  // unknown kinds of line are left out
        }
    }
    return text;
}

}  // namespace velmora
