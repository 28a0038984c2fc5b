// How the progress store's records travel in a save document: `CharacterData` and
// `SavedChatData` as the save-file library's generic records, field names as stored ("stat",
// "isUnlocked"; "id", "height", "isNameCell"). `relocked` is never written and reads back false.
// Depends on the engine's save values; used by the progress store and its tests.
#pragma once

#include <vector>

#include "engine/storage/save_value.h"
#include "game/storage/character_data.h"
#include "game/storage/saved_chat_data.h"

namespace velmora {

engine::SaveRecordList ToRecords(const std::vector<CharacterData>& characters);
// A record without a "stat" field gets `defaultStat`; a missing flag reads false.
std::vector<CharacterData> CharactersFromRecords(const engine::SaveRecordList& records,
                                                 int defaultStat);

engine::SaveRecordList ToRecords(const std::vector<SavedChatData>& rows);
std::vector<SavedChatData> ChatRowsFromRecords(const engine::SaveRecordList& records);

}  // namespace velmora
