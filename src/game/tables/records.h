// Table records: one struct per table, fields named and ordered as they are read from the
// table files, plus the per-file types (ChatData1..16, Chat1KOR..16KOR, LanguageKOR) whose only
// job is to name their file. Each record's field list (record_schema.h) is its single layout
// description; its registration traits (table.h: which registry map, which insert rule) say
// where a row goes. `Read`, `Regist` and `NUM` come from those two for every record alike.
// Used by the loader (table_files.h), DataBaseManager and everything that reads table rows.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/tables/record_schema.h"
#include "game/tables/table_ids.h"
#include "game/tables/table_text.h"

namespace velmora {

// Base of every table row.
struct BReader {};

// Read, Regist and NUM of the record type Row, the same for every table: a row reads its field
// list in order, registers by its traits and is keyed by its first field.
template <typename Row>
struct TableRow : BReader {
    // Reads one row: false when nothing remains or when the row is cut off (the reader then
    // says why).
    bool Read(BinaryReader& reader);
    // Hands the row to the registry `Table` (table.h) by its insert rule. The row may be moved
    // from (left empty), so read every row into a fresh object. Always answers true.
    bool Regist();
    int NUM() const;  // the row's key
};

struct Achievement : TableRow<Achievement> {
    static constexpr std::string_view kFileName = "Achievement";
    int32_t num = 0;
    int32_t exclusiveThumbnail = 0;  // kept, unused
    int32_t imageCode = 0;           // image id, 0 = none
    int32_t informationCode = 0;     // text id of the title
    int32_t discriptionCode = 0;     // text id of the description
    int32_t HintCode = 0;            // text id of the hint

    static constexpr std::span<const Field<Achievement>> Fields();
};

struct Character : TableRow<Character> {
    static constexpr std::string_view kFileName = "Character";
    int32_t num = 0;                 // also the index in the per-character progress list
    int32_t type = 0;                // 1 = has an affinity stat
    int32_t nameCode = 0;            // text id
    int32_t notiTextID = 0;          // text id of the stat-change notification
    int32_t profileImageCode = 0;    // image id of the thumbnail
    int32_t wallpaperImageCode = 0;  // image id of the large picture
    int32_t infoTextID = 0;          // text id of the description

    static constexpr std::span<const Field<Character>> Fields();
};

// One chat node. First row with a key wins; DataBaseManager indexes its music and background.
struct ChatData : TableRow<ChatData> {
    int32_t num = 0;        // node id; chapter = num / 10000000
    int32_t position = 0;   // 0 centre, 1 left, 2 right
    int32_t type = 0;       // NodeType
    int32_t thumbnail = 0;  // image id of the speaker picture, 0 = none
    int32_t nameCode = 0;   // text id of the speaker name, 0 = none
    bool selectIndexRandom = false;
    TableIds nextIndices;
    int32_t command1 = 0;  // Command
    int32_t param1 = 0;    // Parameter
    TableText value1;
    int32_t command2 = 0;
    int32_t param2 = 0;
    TableText value2;
    int32_t command3 = 0;
    int32_t param3 = 0;
    TableText value3;
    int32_t command4 = 0;
    int32_t param4 = 0;
    TableText value4;
    float delay = 0.0f;  // seconds before the node shows

    // Command slot `index` (0..3) as one view.
    struct Slot {
        int32_t command;
        int32_t param;
        const TableText& value;
    };
    Slot CommandSlot(int index) const {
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

    int Num() const { return num; }
    static constexpr std::span<const Field<ChatData>> Fields();
};

// The layout shared by Language and ChatLanguage: one text in every language column.
struct LocalizedText {
    int32_t num = 0;
    TableText content;  // kept; lookups answer copies with the chosen language here
    TableText kor;
    TableText eng;
    TableText cnt;  // Chinese (traditional)
    TableText jpn;
    TableText tha;
    TableText esp;  // Spanish (Latin America)
    TableText rus;
    TableText ger;
    TableText fre;
    TableText tur;
    TableText prt;  // Portuguese (Brazil)
    TableText idn;
    TableText vnm;
    TableText cns;  // Chinese (simplified); read, never shown

    static constexpr std::span<const Field<LocalizedText>> Fields();
};

// Interface and data texts (text ids). First row with a key wins.
struct Language : LocalizedText, TableRow<Language> {};

// Chat node texts, keyed by node id. First row with a key wins.
struct ChatLanguage : LocalizedText, TableRow<ChatLanguage> {
    int Num() const { return num; }
};

struct Checkpoint : TableRow<Checkpoint> {
    static constexpr std::string_view kFileName = "Checkpoint";
    int32_t num = 0;
    int32_t routeID = 0;  // key of its Route
    int32_t resetID = 0;  // chat node id where play resumes
    int32_t titleID = 0;  // text id
    // Up to eight (character, stat) pairs applied on restart.
    int32_t char1 = 0, stat1 = 0, char2 = 0, stat2 = 0, char3 = 0, stat3 = 0, char4 = 0, stat4 = 0,
            char5 = 0, stat5 = 0, char6 = 0, stat6 = 0, char7 = 0, stat7 = 0, char8 = 0, stat8 = 0;
    TableIds events;           // event ids that hold on restart
    TableIds charaterDisable;  // character ids to lock on restart
    TableIds historyDisable;   // album ids to disable on restart

    // The eight (char, stat) pairs in order.
    std::array<std::pair<int32_t, int32_t>, 8> CharStats() const;

    static constexpr std::span<const Field<Checkpoint>> Fields();
};

struct Credit : TableRow<Credit> {
    static constexpr std::string_view kFileName = "Credit";
    int32_t num = 0;
    int32_t type = 0;  // 0 section heading, 1 plain line, 2 large title
    TableText content;

    static constexpr std::span<const Field<Credit>> Fields();
};

// Endings, dreams and deaths.
struct End : TableRow<End> {
    static constexpr std::string_view kFileName = "End";
    int32_t num = 0;
    int32_t subtitleCode = 0;  // text id
    int32_t imageCode = 0;     // image id
    int32_t resetID = 0;       // chat node id where play resumes afterwards
    TableText bgm;             // kept, unused

    static constexpr std::span<const Field<End>> Fields();
};

struct Events : TableRow<Events> {
    static constexpr std::string_view kFileName = "Events";
    int32_t num = 0;              // event id
    int32_t informationCode = 0;  // text id

    static constexpr std::span<const Field<Events>> Fields();
};

// An album entry.
struct History : TableRow<History> {
    static constexpr std::string_view kFileName = "History";
    int32_t num = 0;
    int32_t imageCode = 0;        // image id
    int32_t informationCode = 0;  // text id of the description
    int32_t titleCode = 0;        // text id
    int32_t hintCode = 0;         // text id

    static constexpr std::span<const Field<History>> Fields();
};

// One line of character information, hidden until unlocked.
struct Information : TableRow<Information> {
    static constexpr std::string_view kFileName = "Information";
    int32_t num = 0;
    int32_t content = 0;    // text id
    int32_t Character = 0;  // character index
    int32_t type = 0;       // 0 shows its icon, other values no icon
    int32_t iconCode = 0;   // image id

    static constexpr std::span<const Field<Information>> Fields();
};

struct Notification : TableRow<Notification> {
    static constexpr std::string_view kFileName = "Notification";
    int32_t num = 0;
    int32_t iconCode = 0;               // image id
    std::vector<int32_t> contentCodes;  // text ids

    static constexpr std::span<const Field<Notification>> Fields();
};

struct Prologue : TableRow<Prologue> {
    static constexpr std::string_view kFileName = "Prologue";
    int32_t num = 0;
    int32_t titleCode = 0;     // text id
    int32_t subtitleCode = 0;  // text id
    int32_t imageCode = 0;     // image id
    TableText bgm;             // music item

    static constexpr std::span<const Field<Prologue>> Fields();
};

struct Route : TableRow<Route> {
    static constexpr std::string_view kFileName = "Route";
    int32_t num = 0;
    int32_t chapter = 0;
    int32_t imageID = 0;  // image id
    int32_t titleID = 0;  // text id

    static constexpr std::span<const Field<Route>> Fields();
};

// One configuration value, looked up by `key`.
struct SettingValue : TableRow<SettingValue> {
    static constexpr std::string_view kFileName = "SettingValue";
    int32_t num = 0;
    TableText key;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    TableText stringValue;

    static constexpr std::span<const Field<SettingValue>> Fields();
};

struct SourceList : TableRow<SourceList> {
    static constexpr std::string_view kFileName = "SourceList";
    int32_t Num = 0;
    TableText Image;  // resource path of a picture, e.g. under "Images/"

    static constexpr std::span<const Field<SourceList>> Fields();
};

// The script vocabulary as text. No file of it is read and it registers nothing.
struct Tag : TableRow<Tag> {
    int32_t Num = 0;
    TableText Type;
    TableText NodeType;
    TableText Command;
    TableText Parameter;

    static constexpr std::span<const Field<Tag>> Fields();
};

// One chapter entry of the chapter timeline.
struct Timeline : TableRow<Timeline> {
    static constexpr std::string_view kFileName = "Timeline";
    int32_t num = 0;
    int32_t chapter = 0;
    int32_t titleID = 0;  // text id
    int32_t imageID = 0;  // image id
    int32_t type = 0;     // layout: 0 and 2 one side, 1 the other

    static constexpr std::span<const Field<Timeline>> Fields();
};

// Field lists, in read order: the only layout descriptions of the table files. They live in
// the header so that the parse reads each field with its kind known when compiling.

inline constexpr Field<Achievement> kAchievementFields[] = {
    {"num", &Achievement::num},
    {"exclusiveThumbnail", &Achievement::exclusiveThumbnail},
    {"imageCode", &Achievement::imageCode},
    {"informationCode", &Achievement::informationCode},
    {"discriptionCode", &Achievement::discriptionCode},
    {"HintCode", &Achievement::HintCode},
};
constexpr std::span<const Field<Achievement>> Achievement::Fields() { return kAchievementFields; }

inline constexpr Field<Character> kCharacterFields[] = {
    {"num", &Character::num},
    {"type", &Character::type},
    {"nameCode", &Character::nameCode},
    {"notiTextID", &Character::notiTextID},
    {"profileImageCode", &Character::profileImageCode},
    {"wallpaperImageCode", &Character::wallpaperImageCode},
    {"infoTextID", &Character::infoTextID},
};
constexpr std::span<const Field<Character>> Character::Fields() { return kCharacterFields; }

inline constexpr Field<ChatData> kChatDataFields[] = {
    {"num", &ChatData::num},
    {"position", &ChatData::position},
    {"type", &ChatData::type},
    {"thumbnail", &ChatData::thumbnail},
    {"nameCode", &ChatData::nameCode},
    {"selectIndexRandom", &ChatData::selectIndexRandom},
    {"nextIndices", &ChatData::nextIndices},
    {"command1", &ChatData::command1},
    {"param1", &ChatData::param1},
    {"value1", &ChatData::value1},
    {"command2", &ChatData::command2},
    {"param2", &ChatData::param2},
    {"value2", &ChatData::value2},
    {"command3", &ChatData::command3},
    {"param3", &ChatData::param3},
    {"value3", &ChatData::value3},
    {"command4", &ChatData::command4},
    {"param4", &ChatData::param4},
    {"value4", &ChatData::value4},
    {"delay", &ChatData::delay},
};
constexpr std::span<const Field<ChatData>> ChatData::Fields() { return kChatDataFields; }

inline constexpr Field<LocalizedText> kLocalizedTextFields[] = {
    {"num", &LocalizedText::num}, {"content", &LocalizedText::content},
    {"kor", &LocalizedText::kor}, {"eng", &LocalizedText::eng},
    {"cnt", &LocalizedText::cnt}, {"jpn", &LocalizedText::jpn},
    {"tha", &LocalizedText::tha}, {"esp", &LocalizedText::esp},
    {"rus", &LocalizedText::rus}, {"ger", &LocalizedText::ger},
    {"fre", &LocalizedText::fre}, {"tur", &LocalizedText::tur},
    {"prt", &LocalizedText::prt}, {"idn", &LocalizedText::idn},
    {"vnm", &LocalizedText::vnm}, {"cns", &LocalizedText::cns},
};
constexpr std::span<const Field<LocalizedText>> LocalizedText::Fields() {
    return kLocalizedTextFields;
}

inline constexpr Field<Checkpoint> kCheckpointFields[] = {
    {"num", &Checkpoint::num},
    {"routeID", &Checkpoint::routeID},
    {"resetID", &Checkpoint::resetID},
    {"titleID", &Checkpoint::titleID},
    {"char1", &Checkpoint::char1},
    {"stat1", &Checkpoint::stat1},
    {"char2", &Checkpoint::char2},
    {"stat2", &Checkpoint::stat2},
    {"char3", &Checkpoint::char3},
    {"stat3", &Checkpoint::stat3},
    {"char4", &Checkpoint::char4},
    {"stat4", &Checkpoint::stat4},
    {"char5", &Checkpoint::char5},
    {"stat5", &Checkpoint::stat5},
    {"char6", &Checkpoint::char6},
    {"stat6", &Checkpoint::stat6},
    {"char7", &Checkpoint::char7},
    {"stat7", &Checkpoint::stat7},
    {"char8", &Checkpoint::char8},
    {"stat8", &Checkpoint::stat8},
    {"events", &Checkpoint::events},
    {"charaterDisable", &Checkpoint::charaterDisable},
    {"historyDisable", &Checkpoint::historyDisable},
};
constexpr std::span<const Field<Checkpoint>> Checkpoint::Fields() { return kCheckpointFields; }

inline constexpr Field<Credit> kCreditFields[] = {
    {"num", &Credit::num},
    {"type", &Credit::type},
    {"content", &Credit::content},
};
constexpr std::span<const Field<Credit>> Credit::Fields() { return kCreditFields; }

inline constexpr Field<End> kEndFields[] = {
    {"num", &End::num},
    {"subtitleCode", &End::subtitleCode},
    {"imageCode", &End::imageCode},
    {"resetID", &End::resetID},
    {"bgm", &End::bgm},
};
constexpr std::span<const Field<End>> End::Fields() { return kEndFields; }

inline constexpr Field<Events> kEventsFields[] = {
    {"num", &Events::num},
    {"informationCode", &Events::informationCode},
};
constexpr std::span<const Field<Events>> Events::Fields() { return kEventsFields; }

inline constexpr Field<History> kHistoryFields[] = {
    {"num", &History::num},
    {"imageCode", &History::imageCode},
    {"informationCode", &History::informationCode},
    {"titleCode", &History::titleCode},
    {"hintCode", &History::hintCode},
};
constexpr std::span<const Field<History>> History::Fields() { return kHistoryFields; }

inline constexpr Field<Information> kInformationFields[] = {
    {"num", &Information::num},
    {"content", &Information::content},
    {"Character", &Information::Character},
    {"type", &Information::type},
    {"iconCode", &Information::iconCode},
};
constexpr std::span<const Field<Information>> Information::Fields() { return kInformationFields; }

inline constexpr Field<Notification> kNotificationFields[] = {
    {"num", &Notification::num},
    {"iconCode", &Notification::iconCode},
    {"contentCodes", &Notification::contentCodes},
};
constexpr std::span<const Field<Notification>> Notification::Fields() {
    return kNotificationFields;
}

inline constexpr Field<Prologue> kPrologueFields[] = {
    {"num", &Prologue::num},
    {"titleCode", &Prologue::titleCode},
    {"subtitleCode", &Prologue::subtitleCode},
    {"imageCode", &Prologue::imageCode},
    {"bgm", &Prologue::bgm},
};
constexpr std::span<const Field<Prologue>> Prologue::Fields() { return kPrologueFields; }

inline constexpr Field<Route> kRouteFields[] = {
    {"num", &Route::num},
    {"chapter", &Route::chapter},
    {"imageID", &Route::imageID},
    {"titleID", &Route::titleID},
};
constexpr std::span<const Field<Route>> Route::Fields() { return kRouteFields; }

inline constexpr Field<SettingValue> kSettingValueFields[] = {
    {"num", &SettingValue::num},
    {"key", &SettingValue::key},
    {"intValue", &SettingValue::intValue},
    {"floatValue", &SettingValue::floatValue},
    {"stringValue", &SettingValue::stringValue},
};
constexpr std::span<const Field<SettingValue>> SettingValue::Fields() {
    return kSettingValueFields;
}

inline constexpr Field<SourceList> kSourceListFields[] = {
    {"Num", &SourceList::Num},
    {"Image", &SourceList::Image},
};
constexpr std::span<const Field<SourceList>> SourceList::Fields() { return kSourceListFields; }

inline constexpr Field<Tag> kTagFields[] = {
    {"Num", &Tag::Num},         {"Type", &Tag::Type},           {"NodeType", &Tag::NodeType},
    {"Command", &Tag::Command}, {"Parameter", &Tag::Parameter},
};
constexpr std::span<const Field<Tag>> Tag::Fields() { return kTagFields; }

inline constexpr Field<Timeline> kTimelineFields[] = {
    {"num", &Timeline::num},         {"chapter", &Timeline::chapter},
    {"titleID", &Timeline::titleID}, {"imageID", &Timeline::imageID},
    {"type", &Timeline::type},
};
constexpr std::span<const Field<Timeline>> Timeline::Fields() { return kTimelineFields; }

// Per-file types: one file per chapter script and per chapter text table. They add nothing
// but the file name; every chapter's rows land in the one ChatData / ChatLanguage map.
// clang-format off
struct ChatData1 : ChatData { static constexpr std::string_view kFileName = "ChatData1"; };
struct ChatData2 : ChatData { static constexpr std::string_view kFileName = "ChatData2"; };
struct ChatData3 : ChatData { static constexpr std::string_view kFileName = "ChatData3"; };
struct ChatData4 : ChatData { static constexpr std::string_view kFileName = "ChatData4"; };
struct ChatData5 : ChatData { static constexpr std::string_view kFileName = "ChatData5"; };
struct ChatData6 : ChatData { static constexpr std::string_view kFileName = "ChatData6"; };
struct ChatData7 : ChatData { static constexpr std::string_view kFileName = "ChatData7"; };
struct ChatData8 : ChatData { static constexpr std::string_view kFileName = "ChatData8"; };
struct ChatData9 : ChatData { static constexpr std::string_view kFileName = "ChatData9"; };
struct ChatData10 : ChatData { static constexpr std::string_view kFileName = "ChatData10"; };
struct ChatData11 : ChatData { static constexpr std::string_view kFileName = "ChatData11"; };
struct ChatData12 : ChatData { static constexpr std::string_view kFileName = "ChatData12"; };
struct ChatData13 : ChatData { static constexpr std::string_view kFileName = "ChatData13"; };
struct ChatData14 : ChatData { static constexpr std::string_view kFileName = "ChatData14"; };
struct ChatData15 : ChatData { static constexpr std::string_view kFileName = "ChatData15"; };
struct ChatData16 : ChatData { static constexpr std::string_view kFileName = "ChatData16"; };

struct Chat1KOR : ChatLanguage { static constexpr std::string_view kFileName = "Chat1KOR"; };
struct Chat2KOR : Chat1KOR { static constexpr std::string_view kFileName = "Chat2KOR"; };
struct Chat3KOR : Chat1KOR { static constexpr std::string_view kFileName = "Chat3KOR"; };
struct Chat4KOR : Chat1KOR { static constexpr std::string_view kFileName = "Chat4KOR"; };
struct Chat5KOR : Chat1KOR { static constexpr std::string_view kFileName = "Chat5KOR"; };
struct Chat6KOR : Chat1KOR { static constexpr std::string_view kFileName = "Chat6KOR"; };
struct Chat7KOR : Chat1KOR { static constexpr std::string_view kFileName = "Chat7KOR"; };
struct Chat8KOR : Chat1KOR { static constexpr std::string_view kFileName = "Chat8KOR"; };
struct Chat9KOR : Chat1KOR { static constexpr std::string_view kFileName = "Chat9KOR"; };
struct Chat10KOR : Chat1KOR { static constexpr std::string_view kFileName = "Chat10KOR"; };
struct Chat11KOR : Chat1KOR { static constexpr std::string_view kFileName = "Chat11KOR"; };
struct Chat12KOR : Chat1KOR { static constexpr std::string_view kFileName = "Chat12KOR"; };
struct Chat13KOR : Chat1KOR { static constexpr std::string_view kFileName = "Chat13KOR"; };
struct Chat14KOR : Chat1KOR { static constexpr std::string_view kFileName = "Chat14KOR"; };
struct Chat15KOR : Chat1KOR { static constexpr std::string_view kFileName = "Chat15KOR"; };
struct Chat16KOR : Chat1KOR { static constexpr std::string_view kFileName = "Chat16KOR"; };

struct LanguageKOR : Language { static constexpr std::string_view kFileName = "LanguageKOR"; };
// clang-format on

}  // namespace velmora
