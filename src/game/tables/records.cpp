/*
 * Defines the row operations shared by the record types. Read fills a row through its field list,
 * then Regist hands it to the table under the key that NUM takes from the first listed field.
 */
#include "game/tables/records.h"

#include <utility>

#include "game/tables/binary_reader.h"
#include "game/tables/table.h"

namespace velmora {

// Read, Regist and NUM, one definition for every record type.

template <typename Row>
bool TableRow<Row>::Read(BinaryReader& reader) {
    // End of input gives false just like a failed read; the reader's state tells them apart.
    if (!reader.HasMore()) return false;
    return ReadRecord(static_cast<Row&>(*this), reader);
}

template <typename Row>
bool TableRow<Row>::Regist() {
    if constexpr (Registration<Row>::rule != InsertRule::None) {
        Table& table = Table::Ins();
        Row& row = static_cast<Row&>(*this);
        RegisterRow(table, table.*Registration<Row>::map, NUM(), std::move(row));
    }
    return true;
}

// Takes the int32 member pointer without checking the field's kind, so a field list has to start
// with an int32_t.
template <typename Row>
int TableRow<Row>::NUM() const {
    // Every table's first field is its key.
    return static_cast<const Row&>(*this).*Row::Fields().front().member.i32;
}

// The member templates are defined in this source file, so a new record type needs a line here to
// link.
template struct TableRow<Achievement>;
template struct TableRow<Character>;
template struct TableRow<ChatData>;
template struct TableRow<ChatLanguage>;
template struct TableRow<Checkpoint>;
template struct TableRow<Credit>;
template struct TableRow<End>;
template struct TableRow<Events>;
template struct TableRow<History>;
template struct TableRow<Information>;
template struct TableRow<Language>;
template struct TableRow<Notification>;
template struct TableRow<Prologue>;
template struct TableRow<Route>;
template struct TableRow<SettingValue>;
template struct TableRow<SourceList>;
template struct TableRow<Tag>;
template struct TableRow<Timeline>;

// Unused pairs are returned too, with their default zeros.
std::array<std::pair<int32_t, int32_t>, 8> Checkpoint::CharStats() const {
    return {{{char1, stat1},
             {char2, stat2},
             {char3, stat3},
             {char4, stat4},
             {char5, stat5},
             {char6, stat6},
             {char7, stat7},
             {char8, stat8}}};
}

}  // namespace velmora
