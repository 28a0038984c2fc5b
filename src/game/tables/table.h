// The registry: one map per table from the int key to the row, enumerated in registration
// (file) order and never shrinking. Filled only by the records' Regist (and by
// DataBaseManager::AddChatData for chat nodes); readable by everything. A context service:
// `Table::Ins()` belongs to the current engine::Context. Main loop only.
#pragma once

#include <cstdint>

#include "game/tables/insertion_ordered_map.h"
#include "game/tables/records.h"

namespace velmora {

class Table {
  public:
    static Table& Ins();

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
};

}  // namespace velmora
