// The cells that show one node: exact heights of dialogue bubbles and system lines from the
// fixed text metrics and the demo templates' values, the stat insertion and line breaks of
// chat texts, pictures fitted by their shape with the placeholder for a missing one, and the
// speaker line with its reports.
#include <string>

#include "cells_fixture.h"
#include "game/chat/chat_cell_views.h"
#include "game/chat/chat_text.h"

namespace velmora::testing {
namespace {

using K = eChatCellViewPrefab;

// Fixed metrics: a glyph is fontSize / 2 wide and a line fontSize * 1.2 high. Demo template
// values: dialogue font 38, maxWidth 680, textPadding (60, 40), contentPaddingHeight 20;
// narration font 34, 820, (80, 48), 24, bubble 900 wide; SystemMessage_1 font 26, 392,
// (48, 24), 32, pill 440; SystemMessage_2 font 28, 752, (48, 24), 36, pill 800.
struct DialogCase {
    const char* what;
    K kind;
    int position;
    const char* text;
    const char* shown;    // the text box's text after preparation
    engine::Vec2 box;     // text box size
    engine::Vec2 bubble;  // bubble size
    float height;         // the cell's height
};

// clang-format off
const DialogCase kDialogCases[] = {
    {"one line on the left", K::ChatCell_NormalDialog_Center, 1, "Are you awake?", "Are you awake?",
     {14 * 19.0f, 45.6f}, {14 * 19.0f + 60, 85.6f}, 105.6f},
    {"one line on the right", K::ChatCell_NormalDialog_Center, 2, "Mira?", "Mira?", {5 * 19.0f, 45.6f},
     {5 * 19.0f + 60, 85.6f}, 105.6f},
    {"';' breaks the line, a stored line feed vanishes", K::ChatCell_NormalDialog_Center, 1, "A\n;B", "A\nB",
     {19.0f, 91.2f}, {79.0f, 131.2f}, 151.2f},
    // 49 characters do not fit in 680 (35 glyphs): the box takes the limit and wraps in two.
    {"a long line wraps at maxWidth", K::ChatCell_NormalDialog_Center, 2,
     "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj", "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj",
     {680.0f, 91.2f}, {740.0f, 131.2f}, 151.2f},
    {"a centred message keeps the bubble's width", K::ChatCell_NormalDialog_Center, 0, "The lighthouse",
     "The lighthouse", {14 * 17.0f, 40.8f}, {900.0f, 88.8f}, 112.8f},
    {"a time line", K::ChatCell_SystemMessage_1, 0, "Today, 2:14 AM", "Today, 2:14 AM", {14 * 13.0f, 31.2f},
     {440.0f, 55.2f}, 87.2f},
    {"an event line", K::ChatCell_SystemMessage_2, 0, "An unknown number joined the conversation.",
     "An unknown number joined the conversation.", {42 * 14.0f, 33.6f}, {800.0f, 57.6f}, 93.6f},
};
// clang-format on

class DialogCellCase : public CellsTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(DialogCellCase, MeasuresTextBoxBubbleAndHeight) {
    const DialogCase& c = kDialogCases[GetParam()];
    SCOPED_TRACE(c.what);
    const bool dialog = c.kind == K::ChatCell_NormalDialog_Center;
    AddNode(Row(kNode, c.text)
                .Type(dialog ? NodeType::NormalDialog : NodeType::SystemMessage)
                .At(c.position));
    auto* cell = MakeCell<NormalDialogCell>(c.kind, dialog ? c.position : 0);
    ASSERT_NE(cell, nullptr);

    EXPECT_NEAR(Measure(*cell, kNode), c.height, 1e-3);
    EXPECT_EQ(cell->id, kNode);
    EXPECT_EQ(cell->text->text, c.shown);
    const engine::Vec2 box = cell->text->GetNode().Size();
    EXPECT_NEAR(box.x, c.box.x, 1e-3);
    EXPECT_NEAR(box.y, c.box.y, 1e-3);
    const engine::Vec2 bubble = cell->imageTransform->Size();
    EXPECT_NEAR(bubble.x, c.bubble.x, 1e-3);
    EXPECT_NEAR(bubble.y, c.bubble.y, 1e-3);
    EXPECT_TRUE(Log().Messages().empty()) << Log().Messages().front();
}

INSTANTIATE_TEST_SUITE_P(Templates, DialogCellCase,
                         ::testing::Range<size_t>(0, std::size(kDialogCases)), CaseName);

TEST_F(CellsTest, AReusedBubbleIsMeasuredAfreshForEachNode) {
    auto* cell = MakeCell<NormalDialogCell>(K::ChatCell_NormalDialog_Center, 1);
    ASSERT_NE(cell, nullptr);
    AddNode(Row(kNode, "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj"));
    AddNode(Row(kNode + 100, "Ok"));
    EXPECT_NEAR(Measure(*cell, kNode), 151.2f, 1e-3);
    EXPECT_NEAR(Measure(*cell, kNode + 100), 105.6f, 1e-3);
    EXPECT_NEAR(cell->imageTransform->Size().x, 2 * 19.0f + 60, 1e-3);
}

TEST_F(CellsTest, TheStatOfTheCharacterNamedByInsertReplacesTheMarker) {
    DataManager::SetCharacterStat(0, 12);
    DataManager::SetCharacterStat(3, 77);
    AddNode(Row(kNode, "Trust: {0}").First(Command::Insert, "3"));
    AddNode(Row(kNode + 100, "Trust: {0}"));
    AddNode(Row(kNode + 200, "Trust: {0}").First(Command::Insert, "three"));
    auto* cell = MakeCell<NormalDialogCell>(K::ChatCell_NormalDialog_Center, 1);
    ASSERT_NE(cell, nullptr);

    Measure(*cell, kNode);
    EXPECT_EQ(cell->text->text, "Trust: 77");
    Measure(*cell, kNode + 100);
    EXPECT_EQ(cell->text->text, "Trust: 12");  // without Insert: character 0
    EXPECT_TRUE(Log().Messages().empty());

    Measure(*cell, kNode + 200);
    EXPECT_EQ(cell->text->text, "Trust: 12");
    EXPECT_TRUE(Log().Contains("CheckCondition vlaue wrong!!!/ID:" + std::to_string(kNode + 200)));
}

TEST(ChatTextTest, FormatFirstArgumentReplacesMarkersAndUndoublesBraces) {
    const struct {
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"", ""},
        {"no marker", "no marker"},
        {"{0}", "7"},
        {"a {0} b {0}", "a 7 b 7"},
        {"{{0}}", "{0}"},
        {"{{{0}}}", "{7}"},
        {"{1} {0", "{1} {0"},  // other or unfinished markers stay as written
        {"single { and }", "single { and }"},
        {"}}{{", "}{"},
        {"ends with {", "ends with {"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFirstArgument(c.pattern, "7"), c.expected) << c.pattern;
}

TEST_F(CellsTest, NoBreakSpacesLeaveNoOrdinarySpaceAndWrapOnlyWhereTheBoxForces) {
    // The left dialogue template with m_nbsp switched on.
    nlohmann::json description =
        *engine::TemplateLibrary::Ins().Load("Prefabs/ChatCellPrefabs/ChatCell_NormalDialog_Left");
    description["values"]["m_nbsp"] = true;
    std::unique_ptr<engine::Node> node =
        engine::TemplateLibrary::Ins().Build(description, "Tests/NbspDialog");
    ASSERT_TRUE(node);
    auto* cell = node->GetComponent<NormalDialogCell>();
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(cell->m_nbsp);

    AddNode(Row(kNode, "a b c"));
    EXPECT_NEAR(Measure(*cell, kNode), 105.6f, 1e-3);
    EXPECT_EQ(cell->text->text, "a\u00a0b\u00a0c");
    EXPECT_EQ(cell->text->text.find(' '), std::string::npos);

    // 49 characters with no break opportunity are cut at the box: still two lines.
    AddNode(Row(kNode + 100, "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj"));
    EXPECT_NEAR(Measure(*cell, kNode + 100), 151.2f, 1e-3);
}

// --- Pictures --------------------------------------------------------------------------------

// Demo values: pictures at most 600 x 600; contentPaddingHeight 36 for images and animations
// (a 6-unit frame), 58 for artifacts (a 17-unit mat). Test sheet: landscape 400 x 200,
// portrait 200 x 400, brass_key 300 x 300, door_knock_000 64 x 64.
struct PictureCase {
    const char* what;
    K kind;
    NodeType type;
    const char* text;
    const char* pattern;  // m_filePath
    engine::Vec2 size;
    float height;
};

// clang-format off
const PictureCase kPictureCases[] = {
    {"a landscape fills the width", K::ChatCell_Image_Center, NodeType::Image, "landscape", "Images/{0}",
     {600, 300}, 336},
    {"an upright picture fills the height", K::ChatCell_Image_Center, NodeType::Image_ForcePopup, "portrait",
     "Images/{0}", {300, 600}, 636},
    {"a square counts as upright", K::ChatCell_Artifact_Center, NodeType::Artifact, "brass_key", "Artifacts/{0}",
     {600, 600}, 658},
    {"an animation shows its first frame", K::ChatCell_Animation_Center, NodeType::Animation, "door_knock",
     "Images/Animations/{0}/{0}_000", {600, 600}, 636},
};
// clang-format on

class PictureCellCase : public CellsTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(PictureCellCase, FitsThePictureByItsShape) {
    const PictureCase& c = kPictureCases[GetParam()];
    SCOPED_TRACE(c.what);
    AddNode(Row(kNode, c.text).Type(c.type));
    auto* cell = MakeCell<ImageCell>(c.kind, 1);
    ASSERT_NE(cell, nullptr);

    EXPECT_FLOAT_EQ(Measure(*cell, kNode), c.height);
    EXPECT_EQ(cell->m_filePath, c.pattern);
    ASSERT_TRUE(cell->button->sprite);
    EXPECT_EQ(cell->button->GetNode().Size(), c.size);
    EXPECT_TRUE(cell->button->Enabled());
    EXPECT_TRUE(Log().Messages().empty()) << Log().Messages().front();
}

INSTANTIATE_TEST_SUITE_P(Templates, PictureCellCase,
                         ::testing::Range<size_t>(0, std::size(kPictureCases)), CaseName);

TEST_F(CellsTest, AMissingPictureIsReportedAndGetsTheSquarePlaceholder) {
    AddNode(Row(kNode, "landscape").Type(NodeType::Image).At(2));
    AddNode(Row(kNode + 100, "no_such_picture").Type(NodeType::Image).At(2));
    auto* cell = MakeCell<ImageCell>(K::ChatCell_Image_Center, 2);
    ASSERT_NE(cell, nullptr);
    Measure(*cell, kNode);

    EXPECT_FLOAT_EQ(Measure(*cell, kNode + 100), 136.0f);
    EXPECT_EQ(cell->button->GetNode().Size(), (engine::Vec2{100, 100}));
    EXPECT_FALSE(cell->button->sprite);     // the last node's picture is not shown for this one
    EXPECT_FALSE(cell->button->Enabled());  // the frame shows around an empty box
    EXPECT_TRUE(Log().Contains("Image name is wrong !! / ID:" + std::to_string(kNode + 100) +
                               "/Text:no_such_picture"));
}

TEST_F(CellsTest, AnAnimationCellPlaysTheClipItsNodeNames) {
    AddNode(Row(kNode, "door_knock").Type(NodeType::Animation).At(0));
    auto* cell = MakeCell<AnimationCell>(K::ChatCell_Animation_Center);
    ASSERT_NE(cell, nullptr);
    cell->PlayAnimation("ignored");  // node 0: nothing
    Frames(3);
    EXPECT_FALSE(cell->animator->IsPlaying());

    Measure(*cell, kNode);
    cell->PlayAnimation("ignored");
    ASSERT_TRUE(Loop().RunUntil([&] { return cell->animator->IsPlaying(); }, 1.0));
    EXPECT_EQ(cell->animator->CurrentClip()->name, "door_knock");
    // The clip's sound events reach the cell, which plays them as effects.
    ASSERT_TRUE(Loop().RunUntil([&] { return ChoiceSounds() == 2; }, 2.0));
}

// --- Speaker line ----------------------------------------------------------------------------

TEST_F(CellsTest, TheSpeakerLineShowsPortraitAndNameAndIsAlwaysAHundredHigh) {
    AddText(101, "Mira");
    AddPicture(2, "Images/pf_mira");
    AddPicture(5, "");
    AddNode(Row(kNode, "Hello").Speaker(2, 101));
    AddNode(Row(kNode + 100, "Hello").Speaker(5, 0));
    auto* cell = MakeCell<ThumbnailCell>(K::ChatCell_Thumbnail_Center, 1);
    ASSERT_NE(cell, nullptr);
    // A new speaker line starts with no portrait (its backdrop shows).
    EXPECT_FALSE(cell->thumbnailImage->sprite);
    EXPECT_FALSE(cell->thumbnailImage->Enabled());

    EXPECT_FLOAT_EQ(Measure(*cell, kNode), 100.0f);
    EXPECT_EQ(cell->thumbnailImage->sprite.name, "pf_mira");
    EXPECT_TRUE(cell->thumbnailImage->Enabled());
    EXPECT_EQ(cell->text->text, "Mira");
    EXPECT_TRUE(Log().Messages().empty());

    // An empty picture name and an empty name are reported; the line keeps what it showed.
    EXPECT_FLOAT_EQ(Measure(*cell, kNode + 100), 100.0f);
    EXPECT_EQ(cell->thumbnailImage->sprite.name, "pf_mira");
    EXPECT_EQ(cell->text->text, "Mira");
    const std::string id = std::to_string(kNode + 100);
    EXPECT_TRUE(Log().Contains("Thumnail null !!/ id:" + id + "/thumnail:5"));
    EXPECT_TRUE(Log().Contains("Name is null !!/ id:" + id + "/nameCode:0"));
}

}  // namespace
}  // namespace velmora::testing
