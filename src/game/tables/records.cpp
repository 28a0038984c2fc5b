#include "game/tables/records.h"

#include <string>
#include <utility>

#include "game/story/data_error.h"
#include "game/tables/binary_reader.h"
#include "game/tables/data_base_manager.h"
#include "game/tables/table.h"

namespace velmora {

namespace {

// Reads one row of R: false when no bytes remain or the row is cut off.
template <typename R>
bool ReadRow(R& row, BinaryReader& reader) {
    if (!row.BReader::Read(reader)) return false;
    return ReadFields<R>(row, reader, R::Fields());
}

// Plain insert: keys are unique within a file, so a repeated key is a data fault. The first
// row stays and the later one is reported.
template <typename R>
bool InsertUnique(InsertionOrderedMap<int32_t, R>& map, R& row, std::string_view table) {
    const int32_t key = row.NUM();
    if (!map.TryEmplace(key, std::move(row)).second)
        ReportDataError("Table." + std::string(table) + ": duplicate key " + std::to_string(key) +
                        " dropped, the first row stays");
    return true;
}

// First wins: later rows with a present key are dropped silently.
template <typename R>
bool InsertFirstWins(InsertionOrderedMap<int32_t, R>& map, R& row) {
    const int32_t key = row.NUM();
    if (!map.contains(key)) map.TryEmplace(key, std::move(row));
    return true;
}

}  // namespace

bool BReader::Read(BinaryReader& reader) { return reader.HasMore(); }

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

// Reading: every record reads its field list.

bool Achievement::Read(BinaryReader& reader) { return ReadRow(*this, reader); }
bool Character::Read(BinaryReader& reader) { return ReadRow(*this, reader); }
bool ChatData::Read(BinaryReader& reader) { return ReadRow(*this, reader); }
bool LocalizedText::Read(BinaryReader& reader) { return ReadRow(*this, reader); }
bool Checkpoint::Read(BinaryReader& reader) { return ReadRow(*this, reader); }
bool Credit::Read(BinaryReader& reader) { return ReadRow(*this, reader); }
bool End::Read(BinaryReader& reader) { return ReadRow(*this, reader); }
bool Events::Read(BinaryReader& reader) { return ReadRow(*this, reader); }
bool History::Read(BinaryReader& reader) { return ReadRow(*this, reader); }
bool Information::Read(BinaryReader& reader) { return ReadRow(*this, reader); }
bool Notification::Read(BinaryReader& reader) { return ReadRow(*this, reader); }
bool Prologue::Read(BinaryReader& reader) { return ReadRow(*this, reader); }
bool Route::Read(BinaryReader& reader) { return ReadRow(*this, reader); }
bool SettingValue::Read(BinaryReader& reader) { return ReadRow(*this, reader); }
bool SourceList::Read(BinaryReader& reader) { return ReadRow(*this, reader); }
bool Tag::Read(BinaryReader& reader) { return ReadRow(*this, reader); }
bool Timeline::Read(BinaryReader& reader) { return ReadRow(*this, reader); }

// Registration.

bool Achievement::Regist() { return InsertUnique(Table::Ins().Achievement, *this, "Achievement"); }
bool Character::Regist() { return InsertUnique(Table::Ins().Character, *this, "Character"); }
bool Checkpoint::Regist() { return InsertUnique(Table::Ins().Checkpoint, *this, "Checkpoint"); }
bool Credit::Regist() { return InsertUnique(Table::Ins().Credit, *this, "Credit"); }
bool End::Regist() { return InsertUnique(Table::Ins().End, *this, "End"); }
bool Events::Regist() { return InsertUnique(Table::Ins().Events, *this, "Events"); }
bool History::Regist() { return InsertUnique(Table::Ins().History, *this, "History"); }
bool Information::Regist() { return InsertUnique(Table::Ins().Information, *this, "Information"); }
bool Notification::Regist() {
    return InsertUnique(Table::Ins().Notification, *this, "Notification");
}
bool Prologue::Regist() { return InsertUnique(Table::Ins().Prologue, *this, "Prologue"); }
bool Route::Regist() { return InsertUnique(Table::Ins().Route, *this, "Route"); }
bool SettingValue::Regist() {
    return InsertUnique(Table::Ins().SettingValue, *this, "SettingValue");
}
bool SourceList::Regist() { return InsertUnique(Table::Ins().SourceList, *this, "SourceList"); }
bool Timeline::Regist() { return InsertUnique(Table::Ins().Timeline, *this, "Timeline"); }

bool Language::Regist() { return InsertFirstWins(Table::Ins().Language, *this); }
bool ChatLanguage::Regist() { return InsertFirstWins(Table::Ins().ChatLanguage, *this); }

// Chat nodes go through DataBaseManager, which also records the music and background indexes.
bool ChatData::Regist() {
    DataBaseManager::Ins().AddChatData(std::move(*this));
    return true;
}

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
