/*
 * Pins the story vocabulary's names, integer codes and display choices to fixed values. Names
 * become codes through the Parse functions, which answer nullopt for an unknown name, and codes
 * become names again through the Name functions, which answer an empty view outside the table. The
 * To functions turn a raw integer into an enumerator and fall back instead of failing. DisplayOf
 * then maps a node type to a chat cell or a popover. The tests share no state, so their order does
 * not matter.
 */
#include "game/story/vocabulary.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

// Each name table lists every value once, in order, and name <-> value round-trips.
TEST(Vocabulary, NameTablesRoundTrip) {
    // Plain function pointers over int give the four vocabularies one shape, so a single loop can
    // check them although their enums differ.
    struct Table {
        const char* what;
        std::span<const VocabularyName> names;
        std::optional<int> (*parse)(std::string_view);
        std::string_view (*name)(int);
    };
    const Table tables[] = {
        {"NodeType", NodeTypeNames(), ParseNodeTypeName, NodeTypeName},
        {"Command", CommandNames(), ParseCommandName, CommandName},
        {"Parameter", ParameterNames(), ParseParameterName, ParameterName},
        {"Type", TypeNames(), ParseTypeName, TypeName},
    };
    for (const auto& t : tables) {
        for (size_t i = 0; i < t.names.size(); ++i) {
            const auto& entry = t.names[i];
            // Codes must be dense and start at 0. A name inserted in the middle shifts the later
            // codes and fails here.
            EXPECT_EQ(entry.value, static_cast<int>(i)) << t.what << ' ' << entry.name;
            EXPECT_EQ(t.parse(entry.name), entry.value) << t.what << ' ' << entry.name;
            EXPECT_EQ(t.name(entry.value), entry.name) << t.what << ' ' << entry.value;
        }
        // The two codes just outside the table: with N names the valid codes are 0 to N-1, so -1
        // and N must both answer an empty name.
        EXPECT_EQ(t.name(-1), "") << t.what;
        EXPECT_EQ(t.name(static_cast<int>(t.names.size())), "") << t.what;
    }
}

TEST(Vocabulary, NamesAreExact) {
    // Literal codes are needed beside the round trip, which would still pass if two names swapped
    // places together with their codes.
    EXPECT_EQ(ParseParameterName("BGM"), 8);
    EXPECT_EQ(ParseParameterName("Background"), 18);
    EXPECT_EQ(ParseNodeTypeName("Image_ForcePopup"), 9);
    EXPECT_EQ(ParseCommandName("LessOrEqual"), 13);
    EXPECT_EQ(ParseParameterName("bgm"), std::nullopt);
    EXPECT_EQ(ParseCommandName(" Set"), std::nullopt);
    EXPECT_EQ(ParseNodeTypeName(""), std::nullopt);
}

TEST(Vocabulary, UnknownCodesFallBack) {
    EXPECT_EQ(ToNodeType(15), NodeType::Blank);
    EXPECT_EQ(ToNodeType(-1), NodeType::Blank);
    EXPECT_EQ(ToNodeType(13), NodeType::Select3);
    // Param is an enumerator of Command, yet its own code is turned into None just like the
    // unknown 99.
    EXPECT_EQ(ToCommand(static_cast<int>(Command::Param)), Command::None);
    EXPECT_EQ(ToCommand(99), Command::None);
    EXPECT_EQ(ToCommand(17), Command::Disable);
    // 20 is still accepted and 21 is not, which fixes the upper end of the range.
    EXPECT_EQ(ToParameter(21), Parameter::None);
    EXPECT_EQ(ToParameter(20), Parameter::FadeOut);
}

// The centre kind plus the position picks the left/right variant, and the name is the
// template's file name.
TEST(Vocabulary, CellKindsByPosition) {
    for (NodeType type : {NodeType::NormalDialog, NodeType::Image, NodeType::Artifact,
                          NodeType::Image_ForcePopup, NodeType::NormalDialog_Focused}) {
        const NodeDisplay display = DisplayOf(type);
        // These are assertions because the +1 and +2 below mean nothing for a cell that is not
        // chosen by position.
        ASSERT_TRUE(display.entersChatList);
        ASSERT_TRUE(display.cellByPosition);
        const std::string centre(ChatCellViewPrefabName(display.cell));
        ASSERT_TRUE(centre.ends_with("_Center")) << centre;
        // Drops the 6 letters of "Center" but keeps the underscore, so "Left" or "Right" can be
        // appended directly. The check above guarantees the name is long enough for the
        // subtraction.
        const std::string stem = centre.substr(0, centre.size() - 6);
        // Relies on the enumerators standing in the order centre, left, right without gaps;
        // putting another one between them breaks this arithmetic.
        EXPECT_EQ(ChatCellViewPrefabName(
                      static_cast<eChatCellViewPrefab>(static_cast<int>(display.cell) + 1)),
                  stem + "Left");
        EXPECT_EQ(ChatCellViewPrefabName(
                      static_cast<eChatCellViewPrefab>(static_cast<int>(display.cell) + 2)),
                  stem + "Right");
    }
    EXPECT_EQ(ChatCellViewPrefabName(eChatCellViewPrefab::ChatCell_SystemMessage_2),
              "ChatCell_SystemMessage_2");
}

TEST(Vocabulary, DisplayOfNodesOutsideTheList) {
    EXPECT_FALSE(DisplayOf(NodeType::Blank).entersChatList);
    EXPECT_EQ(DisplayOf(NodeType::Blank).front, ePopoverUI::BLANK);
    EXPECT_FALSE(DisplayOf(NodeType::Monolog).entersChatList);
    EXPECT_EQ(DisplayOf(NodeType::Monolog).front, ePopoverUI::monologPopoverUIComponent);
    EXPECT_FALSE(DisplayOf(NodeType::Blank_Playsound).entersChatList);
    // An absent front differs from a front of NONE, as Select4 has below, and from Blank's BLANK.
    EXPECT_EQ(DisplayOf(NodeType::Blank_Playsound).front, std::nullopt);
    EXPECT_EQ(DisplayOf(NodeType::Select4).cell, eChatCellViewPrefab::ChatCell_Select_4);
    EXPECT_EQ(DisplayOf(NodeType::Select4).front, ePopoverUI::NONE);
}

}  // namespace
}  // namespace velmora
