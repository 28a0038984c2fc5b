/*
 * Converts characters and chat rows to generic save records and back. Both directions share the
 * field-name constants and keep the order of the list, and the overload of ToRecords is picked by
 * the element type.
 */
#include "game/storage/save_records.h"

namespace velmora {

namespace {
// These names are the stored format: after a rename, fields in existing saves would no longer be
// found.
constexpr const char* kStat = "stat";
constexpr const char* kIsUnlocked = "isUnlocked";
constexpr const char* kId = "id";
constexpr const char* kHeight = "height";
constexpr const char* kIsNameCell = "isNameCell";
}  // namespace

// No identifier is written, so a character is recognised by its position alone; reordering the
// vector would reassign saved progress.
engine::SaveRecordList ToRecords(const std::vector<CharacterData>& characters) {
    engine::SaveRecordList records;
    records.reserve(characters.size());
    for (const CharacterData& c : characters)
        records.push_back(engine::SaveRecord{{kStat, c.stat}, {kIsUnlocked, c.isUnlocked}});
    return records;
}

std::vector<CharacterData> CharactersFromRecords(const engine::SaveRecordList& records,
                                                 int defaultStat) {
    std::vector<CharacterData> characters;
    characters.reserve(records.size());
    // The braces fill the struct by position, so its field order matters. With defaultStat 5, an
    // empty record gives stat 5, locked.
    for (const engine::SaveRecord& r : records)
        characters.push_back({r.GetInt(kStat, defaultStat), r.GetBool(kIsUnlocked), false});
    return characters;
}

engine::SaveRecordList ToRecords(const std::vector<SavedChatData>& rows) {
    engine::SaveRecordList records;
    records.reserve(rows.size());
    for (const SavedChatData& row : rows)
        records.push_back(engine::SaveRecord{
            {kId, row.id}, {kHeight, row.height}, {kIsNameCell, row.isNameCell}});
    return records;
}

std::vector<SavedChatData> ChatRowsFromRecords(const engine::SaveRecordList& records) {
    std::vector<SavedChatData> rows;
    rows.reserve(records.size());
    for (const engine::SaveRecord& r : records)
        rows.push_back({r.GetInt(kId), r.GetFloat(kHeight), r.GetBool(kIsNameCell)});
    return rows;
}

}  // namespace velmora
