// The script vocabulary: node types, commands, parameters and column types of chapter scripts,
// the chat cell kinds and the front elements of the chat tab, with their name tables.
// Values are fixed by the shipped table files; the names are what writers type in table
// sources (storyc accepts either). Depends on nothing; used by the table compiler, the chat
// runner, the command handlers and the chat cells.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace velmora {

enum class NodeType : int {
    Blank = 0,
    NormalDialog = 1,
    Monolog = 2,
    Animation = 3,
    Select = 4,
    SystemMessage = 5,
    Image = 6,
    Artifact = 7,
    Stat = 8,
    Image_ForcePopup = 9,
    Blank_Playsound = 10,
    NormalDialog_Focused = 11,
    SystemMessage2 = 12,
    Select3 = 13,
    Select4 = 14,
};

enum class Command : int {
    None = 0,
    Contains = 1,
    Unlock = 2,
    Show = 3,
    Set = 4,
    Play = 5,
    Stop = 6,
    Add = 7,
    Sub = 8,
    Is = 9,
    Bigger = 10,
    BiggerOrEqual = 11,
    Less = 12,
    LessOrEqual = 13,
    Transite = 14,
    SnapToTop = 15,
    Insert = 16,
    Disable = 17,
    Param = 18,  // named in the vocabulary, has no handler
};

enum class Parameter : int {
    None = 0,
    Event = 1,
    Achievement = 2,
    History = 3,  // album entry
    End = 4,
    Dream = 5,
    Death = 6,
    Route = 7,
    BGM = 8,  // music
    EFM = 9,  // sound effect
    Character = 10,
    CharToChar = 11,  // compares two characters
    Prologue = 12,    // named, no command acts on it
    Dream2 = 13,
    PushAlram = 14,  // in-game notification
    AchievementHint = 15,
    HistoryHint = 16,
    CharacterInfo = 17,
    Background = 18,
    FadeIn = 19,
    FadeOut = 20,
};

// Column types of the table schema; nothing behaves differently by them.
enum class Type : int {
    Bit = 0,
    TinyInt = 1,
    SmallInt = 2,
    Int = 3,
    BigInt = 4,
    Float = 5,
    Double = 6,
    Char50 = 7,
    Char100 = 8,
    Char150 = 9,
    VarChar50 = 10,
    VarChar100 = 11,
    VarChar150 = 12,
    StructStart = 13,
    StructEnd = 14,
};

// Chat cell kinds. Each _Center/_Left/_Right triple is consecutive, so a centre kind plus a
// node's `position` (0 centre, 1 left, 2 right) picks the variant.
enum class eChatCellViewPrefab : int {
    ChatCell_Blank = 0,
    ChatCell_Animation_Center = 1,
    ChatCell_Animation_Left = 2,
    ChatCell_Animation_Right = 3,
    ChatCell_Artifact_Center = 4,
    ChatCell_Artifact_Left = 5,
    ChatCell_Artifact_Right = 6,
    ChatCell_Image_Center = 7,
    ChatCell_Image_Left = 8,
    ChatCell_Image_Right = 9,
    ChatCell_Thumbnail_Center = 10,
    ChatCell_Thumbnail_Left = 11,
    ChatCell_Thumbnail_Right = 12,
    ChatCell_MonologDialog_Center = 13,
    ChatCell_MonologDialog_Left = 14,
    ChatCell_MonologDialog_Right = 15,
    ChatCell_NormalDialog_Center = 16,
    ChatCell_NormalDialog_Left = 17,
    ChatCell_NormalDialog_Right = 18,
    ChatCell_Select_2 = 19,
    ChatCell_Select_3 = 20,
    ChatCell_Select_4 = 21,
    ChatCell_SystemMessage_1 = 22,
    ChatCell_SystemMessage_2 = 23,
};

// The element in front of the chat list. The chat tab refers to it as ChatUIComponent::ePopoverUI.
enum class ePopoverUI : int {
    NONE = 0,
    BLANK = 1,
    SELECT = 2,
    CHAT_CELL = 3,
    focusedChatPopoverUIComponent = 4,
    animationPopoverUIComponent = 5,
    imagePopoverUIComponent = 6,
    monologPopoverUIComponent = 7,
};

// One row of a name table: the name as written in scripts and its numeric value.
struct VocabularyName {
    std::string_view name;
    int value;
};

namespace vocabulary_detail {
// The tables list every value once, in value order, so `value` doubles as the index.
inline constexpr std::array<VocabularyName, 15> kNodeTypes{{
    {"Blank", 0},
    {"NormalDialog", 1},
    {"Monolog", 2},
    {"Animation", 3},
    {"Select", 4},
    {"SystemMessage", 5},
    {"Image", 6},
    {"Artifact", 7},
    {"Stat", 8},
    {"Image_ForcePopup", 9},
    {"Blank_Playsound", 10},
    {"NormalDialog_Focused", 11},
    {"SystemMessage2", 12},
    {"Select3", 13},
    {"Select4", 14},
}};
inline constexpr std::array<VocabularyName, 19> kCommands{{
    {"None", 0},    {"Contains", 1},     {"Unlock", 2},    {"Show", 3},
    {"Set", 4},     {"Play", 5},         {"Stop", 6},      {"Add", 7},
    {"Sub", 8},     {"Is", 9},           {"Bigger", 10},   {"BiggerOrEqual", 11},
    {"Less", 12},   {"LessOrEqual", 13}, {"Transite", 14}, {"SnapToTop", 15},
    {"Insert", 16}, {"Disable", 17},     {"Param", 18},
}};
inline constexpr std::array<VocabularyName, 21> kParameters{{
    {"None", 0},         {"Event", 1},
    {"Achievement", 2},  {"History", 3},
    {"End", 4},          {"Dream", 5},
    {"Death", 6},        {"Route", 7},
    {"BGM", 8},          {"EFM", 9},
    {"Character", 10},   {"CharToChar", 11},
    {"Prologue", 12},    {"Dream2", 13},
    {"PushAlram", 14},   {"AchievementHint", 15},
    {"HistoryHint", 16}, {"CharacterInfo", 17},
    {"Background", 18},  {"FadeIn", 19},
    {"FadeOut", 20},
}};
inline constexpr std::array<VocabularyName, 15> kTypes{{
    {"Bit", 0},
    {"TinyInt", 1},
    {"SmallInt", 2},
    {"Int", 3},
    {"BigInt", 4},
    {"Float", 5},
    {"Double", 6},
    {"Char50", 7},
    {"Char100", 8},
    {"Char150", 9},
    {"VarChar50", 10},
    {"VarChar100", 11},
    {"VarChar150", 12},
    {"StructStart", 13},
    {"StructEnd", 14},
}};
inline constexpr std::array<VocabularyName, 24> kChatCellViewPrefabs{{
    {"ChatCell_Blank", 0},
    {"ChatCell_Animation_Center", 1},
    {"ChatCell_Animation_Left", 2},
    {"ChatCell_Animation_Right", 3},
    {"ChatCell_Artifact_Center", 4},
    {"ChatCell_Artifact_Left", 5},
    {"ChatCell_Artifact_Right", 6},
    {"ChatCell_Image_Center", 7},
    {"ChatCell_Image_Left", 8},
    {"ChatCell_Image_Right", 9},
    {"ChatCell_Thumbnail_Center", 10},
    {"ChatCell_Thumbnail_Left", 11},
    {"ChatCell_Thumbnail_Right", 12},
    {"ChatCell_MonologDialog_Center", 13},
    {"ChatCell_MonologDialog_Left", 14},
    {"ChatCell_MonologDialog_Right", 15},
    {"ChatCell_NormalDialog_Center", 16},
    {"ChatCell_NormalDialog_Left", 17},
    {"ChatCell_NormalDialog_Right", 18},
    {"ChatCell_Select_2", 19},
    {"ChatCell_Select_3", 20},
    {"ChatCell_Select_4", 21},
    {"ChatCell_SystemMessage_1", 22},
    {"ChatCell_SystemMessage_2", 23},
}};

inline constexpr std::optional<int> FindValue(std::span<const VocabularyName> table,
                                              std::string_view name) {
    for (const auto& entry : table)
        if (entry.name == name) return entry.value;
    return std::nullopt;
}

inline constexpr std::string_view FindName(std::span<const VocabularyName> table, int value) {
    return value >= 0 && static_cast<size_t>(value) < table.size()
               ? table[static_cast<size_t>(value)].name
               : std::string_view{};
}
}  // namespace vocabulary_detail

// Name tables in value order, for tools that list or document the vocabulary.
inline constexpr std::span<const VocabularyName> NodeTypeNames() {
    return vocabulary_detail::kNodeTypes;
}
inline constexpr std::span<const VocabularyName> CommandNames() {
    return vocabulary_detail::kCommands;
}
inline constexpr std::span<const VocabularyName> ParameterNames() {
    return vocabulary_detail::kParameters;
}
inline constexpr std::span<const VocabularyName> TypeNames() { return vocabulary_detail::kTypes; }

// Name -> value, exact and case-sensitive ("Select3", "BGM"); std::nullopt for an unknown name.
inline constexpr std::optional<int> ParseNodeTypeName(std::string_view name) {
    return vocabulary_detail::FindValue(vocabulary_detail::kNodeTypes, name);
}
inline constexpr std::optional<int> ParseCommandName(std::string_view name) {
    return vocabulary_detail::FindValue(vocabulary_detail::kCommands, name);
}
inline constexpr std::optional<int> ParseParameterName(std::string_view name) {
    return vocabulary_detail::FindValue(vocabulary_detail::kParameters, name);
}
inline constexpr std::optional<int> ParseTypeName(std::string_view name) {
    return vocabulary_detail::FindValue(vocabulary_detail::kTypes, name);
}

// Value -> name; empty for a value outside the vocabulary.
inline constexpr std::string_view NodeTypeName(int value) {
    return vocabulary_detail::FindName(vocabulary_detail::kNodeTypes, value);
}
inline constexpr std::string_view CommandName(int value) {
    return vocabulary_detail::FindName(vocabulary_detail::kCommands, value);
}
inline constexpr std::string_view ParameterName(int value) {
    return vocabulary_detail::FindName(vocabulary_detail::kParameters, value);
}
inline constexpr std::string_view TypeName(int value) {
    return vocabulary_detail::FindName(vocabulary_detail::kTypes, value);
}
// The cell template's name, which is also its file name under the cell template folder.
inline constexpr std::string_view ChatCellViewPrefabName(eChatCellViewPrefab kind) {
    return vocabulary_detail::FindName(vocabulary_detail::kChatCellViewPrefabs,
                                       static_cast<int>(kind));
}

// A script field as read from a table (a plain int) -> the enumeration the runner acts on.
// Node types outside 0..14 play as Blank; command codes without a behaviour (Param, or
// outside 0..18) act as None; unknown parameters read as None.
inline constexpr NodeType ToNodeType(int value) {
    return value >= 0 && value <= 14 ? static_cast<NodeType>(value) : NodeType::Blank;
}
inline constexpr Command ToCommand(int value) {
    return value >= 0 && value < static_cast<int>(Command::Param) ? static_cast<Command>(value)
                                                                  : Command::None;
}
inline constexpr Parameter ToParameter(int value) {
    return value >= 0 && value <= 20 ? static_cast<Parameter>(value) : Parameter::None;
}

// How a node of each type is shown.
struct NodeDisplay {
    bool entersChatList;              // gets an entry in the chat list
    eChatCellViewPrefab cell;         // cell kind of that entry (ChatCell_Blank when none)
    bool cellByPosition;              // `cell` is a centre kind: add the node's position
    std::optional<ePopoverUI> front;  // front element while shown; nullopt = left unchanged
};

inline constexpr NodeDisplay DisplayOf(NodeType type) {
    using C = eChatCellViewPrefab;
    using P = ePopoverUI;
    switch (type) {
        case NodeType::Blank:
            return {false, C::ChatCell_Blank, false, P::BLANK};
        case NodeType::NormalDialog:
            return {true, C::ChatCell_NormalDialog_Center, true, P::CHAT_CELL};
        case NodeType::Monolog:
            return {false, C::ChatCell_Blank, false, P::monologPopoverUIComponent};
        case NodeType::Animation:
            return {true, C::ChatCell_Blank, false, P::animationPopoverUIComponent};
        case NodeType::Select:
            return {true, C::ChatCell_Select_2, false, P::NONE};
        case NodeType::SystemMessage:
            return {true, C::ChatCell_SystemMessage_1, false, P::CHAT_CELL};
        case NodeType::Image:
            return {true, C::ChatCell_Image_Center, true, P::CHAT_CELL};
        case NodeType::Artifact:
            return {true, C::ChatCell_Artifact_Center, true, P::CHAT_CELL};
        case NodeType::Stat:
            return {true, C::ChatCell_Blank, false, P::CHAT_CELL};
        case NodeType::Image_ForcePopup:
            return {true, C::ChatCell_Image_Center, true, P::imagePopoverUIComponent};
        case NodeType::Blank_Playsound:
            return {false, C::ChatCell_Blank, false, std::nullopt};
        case NodeType::NormalDialog_Focused:
            return {true, C::ChatCell_NormalDialog_Center, true, P::focusedChatPopoverUIComponent};
        case NodeType::SystemMessage2:
            return {true, C::ChatCell_SystemMessage_2, false, P::CHAT_CELL};
        case NodeType::Select3:
            return {true, C::ChatCell_Select_3, false, P::NONE};
        case NodeType::Select4:
            return {true, C::ChatCell_Select_4, false, P::NONE};
    }
    return {false, C::ChatCell_Blank, false, P::BLANK};
}

// The cell template a chat list entry is built from: the kind's first member and the side
// added to it (0 for kinds without sides).
struct CellTemplate {
    eChatCellViewPrefab base;
    int position;
    constexpr eChatCellViewPrefab Kind() const {
        return static_cast<eChatCellViewPrefab>(static_cast<int>(base) + position);
    }
};
// The entry of a node of `type` at `position`.
inline constexpr CellTemplate EntryCellOf(NodeType type, int position) {
    const NodeDisplay display = DisplayOf(type);
    return {display.cell, display.cellByPosition ? position : 0};
}
// The speaker line above a side node with a portrait and a name (a blank one for monologues).
inline constexpr CellTemplate SpeakerCellOf(NodeType type, int position) {
    if (type == NodeType::Monolog) return {eChatCellViewPrefab::ChatCell_Blank, 0};
    return {eChatCellViewPrefab::ChatCell_Thumbnail_Center, position};
}

}  // namespace velmora
