// The front door to the loaded tables. Drives the loader for the common tables at start-up
// and for each chapter's two files on first entry, registers chat nodes together with the
// music and background indexes, and answers lookups: rows by key, rows of a chapter, and texts
// in the player's language (asked of the language source at every lookup; the option store
// installs itself as that source when it is created).
// A missing row answers none, a placeholder, or a report to the data error sink, per lookup.
// A context service reached through Ins(); main loop only.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/story/languages.h"
#include "game/tables/insertion_ordered_map.h"
#include "game/tables/records.h"

namespace velmora {

class Table;
class TableLoad;

// Raised by ChapterDataLoad for a chapter that has no table files.
class NotImplementedError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The text of a row in the column of a language; ENG, CNS and unknown values read `eng`.
const TableText& TextInLanguage(const LocalizedText& row, Languages language);

class DataBaseManager {
  public:
    using Callback = std::function<void()>;
    using LanguageSource = std::function<Languages()>;

    DataBaseManager();
    ~DataBaseManager();
    DataBaseManager(const DataBaseManager&) = delete;
    DataBaseManager& operator=(const DataBaseManager&) = delete;
    static DataBaseManager& Ins();

    // Where Lang and ChatLang take the player's language from; without one they read ENG.
    void SetLanguageSource(LanguageSource source) { languageSource_ = std::move(source); }

    // Takes the loader of the current context if none is set. The load operations call it
    // themselves, so calling it at start-up is optional.
    void Init();

    // Queues the common set for the next frame and calls `callback` once the loader's queue
    // has drained. The language code is not used: LanguageKOR holds every language.
    void CommDBLoad(std::string_view languageCode, Callback callback);
    // Loads chapter `chapterId`'s script and texts unless they are in memory already, in which
    // case `callback` runs at once. Throws NotImplementedError when the chapter has no table
    // entries. The language is not used.
    void ChapterDataLoad(int chapterId, Languages language, Callback callback);
    // Whether ChapterDataLoad would find the chapter's script and texts: both in memory, or
    // both named by the loader and present in the data folder.
    bool ChapterTablesExist(int chapterId) const;

    // Loader completion handlers; both end in DoCompleteLoadTable.
    void DoOnTableLoadDoneCB();
    void DoOnChatDataTableLoadDoneCB();
    // Calls the pending completion callback, if any, and clears it.
    void DoCompleteLoadTable();

    // Registers a chat node (first row with an id wins) and records the music and background
    // it sets, from the first of its first two command slots naming BGM / Background.
    // Takes the node by value: the loader moves each freshly read row in.
    void AddChatData(ChatData node);

    // Lookups by key. Missing rows: GetChatData, GetCheckpoint and Prologue answer nullptr
    // silently; the others report "id:{0} / Table.X is none !!" and answer nullptr, except
    // GetSourceList, which answers a placeholder row whose Image is "Images/error".
    const ChatData* GetChatData(int id) const;
    const velmora::Checkpoint* GetCheckpoint(int id) const;
    const velmora::Prologue* Prologue(int id) const;
    const velmora::History* GetHistory(int id) const;
    const velmora::Character* GetCharacter(int id) const;
    const velmora::Achievement* GetAchievement(int id) const;
    const velmora::End* GetEnd(int id) const;
    const SourceList& GetSourceList(int id) const;

    // Fresh copies whose `content` is the text in the current language (num 0, other columns
    // empty). A missing id gives empty content for Lang and, for ChatLang, the sentence
    // "id:{0} / Not Contain in Table.ChatLanguage!!".
    velmora::Language Lang(int id) const;
    velmora::ChatLanguage ChatLang(int id) const;

    // Information lines of a character in table order; std::nullopt (not an empty list) when
    // the Information table holds no rows at all.
    std::optional<std::vector<const Information*>> GetInformationsByChar(int character) const;
    // Routes of a chapter in table order.
    std::vector<const velmora::Route*> GetRoutes(int chapter) const;
    // The checkpoints of each route of the chapter, route by route, each in table order.
    std::vector<const velmora::Checkpoint*> GetCheckpoints(int chapter) const;

    // The music item / background picture in force at a node: the value set by the nearest
    // node at or before it in its chapter; empty when none.
    std::string GetBgm(int nodeId) const;
    std::string GetBgImage(int nodeId) const;

    // The credits as one rich-text string, rows in table order.
    std::string LoadCreditTextFromDB() const;

  private:
    // chapter -> (node id -> value), inner maps in registration order
    using ChapterIndex = std::unordered_map<int, InsertionOrderedMap<int, std::string>>;

    static std::string ValueInForce(const ChapterIndex& index, int nodeId);
    Languages CurrentLanguage() const;
    // Records the music and background a newly registered node sets.
    void IndexChatNode(const ChatData& node);
    // Schedules the named loader entry as a deferred call for the next frame.
    void ScheduleEntry(std::string_view name);

    Table& table_;                     // the registry of the same context, created before this
    TableLoad* m_tableLoad = nullptr;  // the loader of the same context
    Callback m_callBack;               // completion callback of the load in progress
    ChapterIndex _chatDataByChapterBgm;
    ChapterIndex _chatDataByChapterBgImage;
    SourceList errorSource_;  // answered for a missing image id; Image "Images/error"
    LanguageSource languageSource_;
};

// The interface text of Language row `id` in the current language (empty for a missing row).
std::string LangText(int id);

}  // namespace velmora
