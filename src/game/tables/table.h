// The registry: one map per table from the int key to the row, enumerated in registration
// (file) order and never shrinking, and the registration traits that say which map rows of a
// record type go to and by which insert rule. Filled only through RegisterRow (the loader's
// parse, the records' Regist and DataBaseManager::AddChatData); readable by everything. A
// context service: `Table::Ins()` belongs to the current engine::Context. Main loop only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "game/tables/insertion_ordered_map.h"
#include "game/tables/records.h"

namespace velmora {

class Table {
    // The bytes of the table files whose rows view their texts there. Declared first, so the
    // rows go before the bytes they view.
    std::deque<std::string> files_;

  public:
    static Table& Ins();

    // Keeps `bytes` for the registry's life and answers them where they now are: rows parsed
    // from there may view their texts.
    std::string_view KeepFile(std::string bytes);

    template <typename Row>
    using Map = InsertionOrderedMap<int32_t, Row>;

    Map<velmora::Achievement> Achievement;
    Map<velmora::Character> Character;
    Map<velmora::ChatData> ChatData;          // every chapter's nodes
    Map<velmora::ChatLanguage> ChatLanguage;  // every chapter's node texts
    Map<velmora::Checkpoint> Checkpoint;
    Map<velmora::Credit> Credit;
    Map<velmora::End> End;
    Map<velmora::Events> Events;
    Map<velmora::History> History;
    Map<velmora::Information> Information;
    Map<velmora::Language> Language;
    Map<velmora::Notification> Notification;
    Map<velmora::Prologue> Prologue;
    Map<velmora::Route> Route;
    Map<velmora::SettingValue> SettingValue;
    Map<velmora::SourceList> SourceList;
    Map<velmora::Timeline> Timeline;

    // Told of every chat node added to ChatData, in registration order. DataBaseManager keeps
    // its music and background indexes with it.
    std::function<void(const velmora::ChatData&)> chatNodeAdded;
};

// How a freshly read row enters its map.
enum class InsertRule : uint8_t {
    UniqueKey,  // keys are unique within a file: a repeated key is reported, the first row stays
    FirstWins,  // a row whose key is present is dropped silently
    ChatNode,   // first wins, and Table::chatNodeAdded hears of each added node
    None,       // not registered
};

// Registration traits of a record type: its map in Table, its insert rule and the table name
// used in reports.
template <typename Row>
struct Registration;

template <typename Row, Table::Map<Row> Table::*M, InsertRule R>
struct RegisteredIn {
    static constexpr Table::Map<Row> Table::*map = M;
    static constexpr InsertRule rule = R;
};

// clang-format off
template <> struct Registration<Achievement> : RegisteredIn<Achievement, &Table::Achievement, InsertRule::UniqueKey> {};
template <> struct Registration<Character> : RegisteredIn<Character, &Table::Character, InsertRule::UniqueKey> {};
template <> struct Registration<ChatData> : RegisteredIn<ChatData, &Table::ChatData, InsertRule::ChatNode> {};
template <> struct Registration<ChatLanguage> : RegisteredIn<ChatLanguage, &Table::ChatLanguage, InsertRule::FirstWins> {};
template <> struct Registration<Checkpoint> : RegisteredIn<Checkpoint, &Table::Checkpoint, InsertRule::UniqueKey> {};
template <> struct Registration<Credit> : RegisteredIn<Credit, &Table::Credit, InsertRule::UniqueKey> {};
template <> struct Registration<End> : RegisteredIn<End, &Table::End, InsertRule::UniqueKey> {};
template <> struct Registration<Events> : RegisteredIn<Events, &Table::Events, InsertRule::UniqueKey> {};
template <> struct Registration<History> : RegisteredIn<History, &Table::History, InsertRule::UniqueKey> {};
template <> struct Registration<Information> : RegisteredIn<Information, &Table::Information, InsertRule::UniqueKey> {};
template <> struct Registration<Language> : RegisteredIn<Language, &Table::Language, InsertRule::FirstWins> {};
template <> struct Registration<Notification> : RegisteredIn<Notification, &Table::Notification, InsertRule::UniqueKey> {};
template <> struct Registration<Prologue> : RegisteredIn<Prologue, &Table::Prologue, InsertRule::UniqueKey> {};
template <> struct Registration<Route> : RegisteredIn<Route, &Table::Route, InsertRule::UniqueKey> {};
template <> struct Registration<SettingValue> : RegisteredIn<SettingValue, &Table::SettingValue, InsertRule::UniqueKey> {};
template <> struct Registration<SourceList> : RegisteredIn<SourceList, &Table::SourceList, InsertRule::UniqueKey> {};
template <> struct Registration<Timeline> : RegisteredIn<Timeline, &Table::Timeline, InsertRule::UniqueKey> {};
template <> struct Registration<Tag> { static constexpr InsertRule rule = InsertRule::None; };
// clang-format on

// The record type a row registers as: ChatData for ChatData3, ChatLanguage for Chat3KOR.
template <typename Row>
Row RegisteredTypeOf(const TableRow<Row>*);
template <typename T>
using RegisteredType = decltype(RegisteredTypeOf(static_cast<const T*>(nullptr)));

namespace table_detail {
void ReportDuplicateKey(std::string_view table, int32_t key);
}  // namespace table_detail

// Puts `row` (moved from) under `key` into `map` of `table` by Row's insert rule. Answers
// whether the row was added. The loader looks the registry and the map up once per file.
template <typename Row>
bool RegisterRow(Table& table, Table::Map<Row>& map, int32_t key, Row&& row) {
    constexpr InsertRule rule = Registration<Row>::rule;
    const auto [stored, added] = map.TryEmplace(key, std::move(row));
    if constexpr (rule == InsertRule::UniqueKey) {
        if (!added) table_detail::ReportDuplicateKey(Row::kFileName, key);
    } else if constexpr (rule == InsertRule::ChatNode) {
        if (added && table.chatNodeAdded) table.chatNodeAdded(*stored);
    }
    return added;
}

}  // namespace velmora
