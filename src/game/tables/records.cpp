#include "game/tables/records.h"

#include <utility>

#include "game/tables/binary_reader.h"
#include "game/tables/table.h"

namespace velmora {

// Field lists, in read order. These are the only layout descriptions of the table files.

std::span<const Field<Achievement>> Achievement::Fields() {
    using R = Achievement;
    static constexpr Field<R> kFields[] = {
        {"num", &R::num},
        {"exclusiveThumbnail", &R::exclusiveThumbnail},
        {"imageCode", &R::imageCode},
        {"informationCode", &R::informationCode},
        {"discriptionCode", &R::discriptionCode},
        {"HintCode", &R::HintCode},
    };
    return kFields;
}

std::span<const Field<Character>> Character::Fields() {
    using R = Character;
    static constexpr Field<R> kFields[] = {
        {"num", &R::num},
        {"type", &R::type},
        {"nameCode", &R::nameCode},
        {"notiTextID", &R::notiTextID},
        {"profileImageCode", &R::profileImageCode},
        {"wallpaperImageCode", &R::wallpaperImageCode},
        {"infoTextID", &R::infoTextID},
    };
    return kFields;
}

std::span<const Field<ChatData>> ChatData::Fields() {
    using R = ChatData;
    static constexpr Field<R> kFields[] = {
        {"num", &R::num},
        {"position", &R::position},
        {"type", &R::type},
        {"thumbnail", &R::thumbnail},
        {"nameCode", &R::nameCode},
        {"selectIndexRandom", &R::selectIndexRandom},
        {"nextIndices", &R::nextIndices},
        {"command1", &R::command1},
        {"param1", &R::param1},
        {"value1", &R::value1},
        {"command2", &R::command2},
        {"param2", &R::param2},
        {"value2", &R::value2},
        {"command3", &R::command3},
        {"param3", &R::param3},
        {"value3", &R::value3},
        {"command4", &R::command4},
        {"param4", &R::param4},
        {"value4", &R::value4},
        {"delay", &R::delay},
    };
    return kFields;
}

std::span<const Field<LocalizedText>> LocalizedText::Fields() {
    using R = LocalizedText;
    static constexpr Field<R> kFields[] = {
        {"num", &R::num}, {"content", &R::content}, {"kor", &R::kor}, {"eng", &R::eng},
        {"cnt", &R::cnt}, {"jpn", &R::jpn},         {"tha", &R::tha}, {"esp", &R::esp},
        {"rus", &R::rus}, {"ger", &R::ger},         {"fre", &R::fre}, {"tur", &R::tur},
        {"prt", &R::prt}, {"idn", &R::idn},         {"vnm", &R::vnm}, {"cns", &R::cns},
    };
    return kFields;
}

std::span<const Field<Checkpoint>> Checkpoint::Fields() {
    using R = Checkpoint;
    static constexpr Field<R> kFields[] = {
        {"num", &R::num},
        {"routeID", &R::routeID},
        {"resetID", &R::resetID},
        {"titleID", &R::titleID},
        {"char1", &R::char1},
        {"stat1", &R::stat1},
        {"char2", &R::char2},
        {"stat2", &R::stat2},
        {"char3", &R::char3},
        {"stat3", &R::stat3},
        {"char4", &R::char4},
        {"stat4", &R::stat4},
        {"char5", &R::char5},
        {"stat5", &R::stat5},
        {"char6", &R::char6},
        {"stat6", &R::stat6},
        {"char7", &R::char7},
        {"stat7", &R::stat7},
        {"char8", &R::char8},
        {"stat8", &R::stat8},
        {"events", &R::events},
        {"charaterDisable", &R::charaterDisable},
        {"historyDisable", &R::historyDisable},
    };
    return kFields;
}

std::span<const Field<Credit>> Credit::Fields() {
    using R = Credit;
    static constexpr Field<R> kFields[] = {
        {"num", &R::num},
        {"type", &R::type},
        {"content", &R::content},
    };
    return kFields;
}

std::span<const Field<End>> End::Fields() {
    using R = End;
    static constexpr Field<R> kFields[] = {
        {"num", &R::num},
        {"subtitleCode", &R::subtitleCode},
        {"imageCode", &R::imageCode},
        {"resetID", &R::resetID},
        {"bgm", &R::bgm},
    };
    return kFields;
}

std::span<const Field<Events>> Events::Fields() {
    using R = Events;
    static constexpr Field<R> kFields[] = {
        {"num", &R::num},
        {"informationCode", &R::informationCode},
    };
    return kFields;
}

std::span<const Field<History>> History::Fields() {
    using R = History;
    static constexpr Field<R> kFields[] = {
        {"num", &R::num},
        {"imageCode", &R::imageCode},
        {"informationCode", &R::informationCode},
        {"titleCode", &R::titleCode},
        {"hintCode", &R::hintCode},
    };
    return kFields;
}

std::span<const Field<Information>> Information::Fields() {
    using R = Information;
    static constexpr Field<R> kFields[] = {
        {"num", &R::num},   {"content", &R::content},   {"Character", &R::Character},
        {"type", &R::type}, {"iconCode", &R::iconCode},
    };
    return kFields;
}

std::span<const Field<Notification>> Notification::Fields() {
    using R = Notification;
    static constexpr Field<R> kFields[] = {
        {"num", &R::num},
        {"iconCode", &R::iconCode},
        {"contentCodes", &R::contentCodes},
    };
    return kFields;
}

std::span<const Field<Prologue>> Prologue::Fields() {
    using R = Prologue;
    static constexpr Field<R> kFields[] = {
        {"num", &R::num},
        {"titleCode", &R::titleCode},
        {"subtitleCode", &R::subtitleCode},
        {"imageCode", &R::imageCode},
        {"bgm", &R::bgm},
    };
    return kFields;
}

std::span<const Field<Route>> Route::Fields() {
    using R = Route;
    static constexpr Field<R> kFields[] = {
        {"num", &R::num},
        {"chapter", &R::chapter},
        {"imageID", &R::imageID},
        {"titleID", &R::titleID},
    };
    return kFields;
}

std::span<const Field<SettingValue>> SettingValue::Fields() {
    using R = SettingValue;
    static constexpr Field<R> kFields[] = {
        {"num", &R::num},
        {"key", &R::key},
        {"intValue", &R::intValue},
        {"floatValue", &R::floatValue},
        {"stringValue", &R::stringValue},
    };
    return kFields;
}

std::span<const Field<SourceList>> SourceList::Fields() {
    using R = SourceList;
    static constexpr Field<R> kFields[] = {
        {"Num", &R::Num},
        {"Image", &R::Image},
    };
    return kFields;
}

std::span<const Field<Tag>> Tag::Fields() {
    using R = Tag;
    static constexpr Field<R> kFields[] = {
        {"Num", &R::Num},         {"Type", &R::Type},           {"NodeType", &R::NodeType},
        {"Command", &R::Command}, {"Parameter", &R::Parameter},
    };
    return kFields;
}

std::span<const Field<Timeline>> Timeline::Fields() {
    using R = Timeline;
    static constexpr Field<R> kFields[] = {
        {"num", &R::num},         {"chapter", &R::chapter}, {"titleID", &R::titleID},
        {"imageID", &R::imageID}, {"type", &R::type},
    };
    return kFields;
}

// Read, Regist and NUM, one definition for every record type.

template <typename Row>
bool TableRow<Row>::Read(BinaryReader& reader) {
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

template <typename Row>
int TableRow<Row>::NUM() const {
    // Every table's first field is its key.
    return static_cast<const Row&>(*this).*Row::Fields().front().member.i32;
}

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

ChatData::Slot ChatData::CommandSlot(int index) const {
    switch (index) {
        case 0:
            return {command1, param1, value1};
        case 1:
            return {command2, param2, value2};
        case 2:
            return {command3, param3, value3};
        default:
            return {command4, param4, value4};
    }
}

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
