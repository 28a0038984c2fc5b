// PrefabManager on the demo data folder: every cell kind has a template that builds cleanly
// into the class the runner expects, cells come out initialised with the chat screen, and a
// kind without a template is reported by name and gives no cell.
#include "game/chat/prefab_manager.h"

#include <filesystem>
#include <fstream>

#include "cells_fixture.h"
#include "engine/storage/temp_folder.h"
#include "game/chat/chat_cell_views.h"
#include "game/chat/select_cell.h"

namespace velmora::testing {
namespace {

using K = eChatCellViewPrefab;

// The type and the class are separate columns because they do not map one to one. An animation
// template has its own component type but must answer to ImageCell, and a thumbnail template is
// listed with the base class ChatCellView.
struct TemplateCase {
    K kind;
    std::string_view type;  // the root's component type
    ChatCellClass cellClass;
};

// Every member, with the class of its template.
// clang-format off
constexpr TemplateCase kTemplates[] = {
    {K::ChatCell_Blank, ChatCellView::kTypeName, ChatCellClass::ChatCellView},
    {K::ChatCell_Animation_Center, AnimationCell::kTypeName, ChatCellClass::ImageCell},
    {K::ChatCell_Animation_Left, AnimationCell::kTypeName, ChatCellClass::ImageCell},
    {K::ChatCell_Animation_Right, AnimationCell::kTypeName, ChatCellClass::ImageCell},
    {K::ChatCell_Artifact_Center, ImageCell::kTypeName, ChatCellClass::ImageCell},
    {K::ChatCell_Artifact_Left, ImageCell::kTypeName, ChatCellClass::ImageCell},
    {K::ChatCell_Artifact_Right, ImageCell::kTypeName, ChatCellClass::ImageCell},
    {K::ChatCell_Image_Center, ImageCell::kTypeName, ChatCellClass::ImageCell},
    {K::ChatCell_Image_Left, ImageCell::kTypeName, ChatCellClass::ImageCell},
    {K::ChatCell_Image_Right, ImageCell::kTypeName, ChatCellClass::ImageCell},
    {K::ChatCell_Thumbnail_Center, ThumbnailCell::kTypeName, ChatCellClass::ChatCellView},
    {K::ChatCell_Thumbnail_Left, ThumbnailCell::kTypeName, ChatCellClass::ChatCellView},
    {K::ChatCell_Thumbnail_Right, ThumbnailCell::kTypeName, ChatCellClass::ChatCellView},
    {K::ChatCell_MonologDialog_Center, NormalDialogCell::kTypeName, ChatCellClass::NormalDialogCell},
    {K::ChatCell_MonologDialog_Left, NormalDialogCell::kTypeName, ChatCellClass::NormalDialogCell},
    {K::ChatCell_MonologDialog_Right, NormalDialogCell::kTypeName, ChatCellClass::NormalDialogCell},
    {K::ChatCell_NormalDialog_Center, NormalDialogCell::kTypeName, ChatCellClass::NormalDialogCell},
    {K::ChatCell_NormalDialog_Left, NormalDialogCell::kTypeName, ChatCellClass::NormalDialogCell},
    {K::ChatCell_NormalDialog_Right, NormalDialogCell::kTypeName, ChatCellClass::NormalDialogCell},
    {K::ChatCell_Select_2, SelectCell::kTypeName, ChatCellClass::SelectCell},
    {K::ChatCell_Select_3, SelectCell::kTypeName, ChatCellClass::SelectCell},
    {K::ChatCell_Select_4, SelectCell::kTypeName, ChatCellClass::SelectCell},
    {K::ChatCell_SystemMessage_1, NormalDialogCell::kTypeName, ChatCellClass::NormalDialogCell},
    {K::ChatCell_SystemMessage_2, NormalDialogCell::kTypeName, ChatCellClass::NormalDialogCell},
};
// clang-format on
static_assert(std::size(kTemplates) == 24);

class PrefabManagerTest : public CellsTest {};

TEST_F(PrefabManagerTest, EveryCellKindBuildsCleanlyIntoTheClassItsEntriesExpect) {
    PrefabManager& prefabs = PrefabManager::Ins();
    // Ins() and the application share one manager, so the Load() below also fills the one the
    // application hands out.
    EXPECT_EQ(&prefabs, &app_->Prefabs());
    prefabs.Load();
    EXPECT_TRUE(prefabs.IsLoaded());
    // The count and the table work together: 24 templates are loaded and each of the 24 rows must
    // find its own. A new cell kind therefore needs a template, a row in kTemplates and both
    // numbers raised.
    EXPECT_EQ(prefabs.TemplateCount(), 24u);

    for (const TemplateCase& c : kTemplates) {
        const std::string_view name = ChatCellViewPrefabName(c.kind);
        SCOPED_TRACE(std::string(name));
        EXPECT_TRUE(prefabs.HasTemplate(name));
        // Position 0 keeps the kind as given, because the position is added to the member before
        // the template is looked up.
        std::unique_ptr<engine::Node> cell = prefabs.GetChatCellView(Runner(), c.kind, 0);
        // The checks after this one go through the pointer, so a missing cell has to end the test
        // here.
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->Name(), name);
        const auto* instance = cell->GetComponent<engine::TemplateInstance>();
        ASSERT_NE(instance, nullptr);
        EXPECT_TRUE(instance->Ok()) << instance->Errors().front();
        const auto* view = cell->GetComponent<ChatCellView>();
        ASSERT_NE(view, nullptr);
        // TypeName pins the concrete component, which IsA alone cannot do, since animation and
        // image roots both answer to ImageCell.
        EXPECT_EQ(view->TypeName(), c.type);
        EXPECT_TRUE(view->IsA(c.cellClass));
        EXPECT_TRUE(view->IsA(ChatCellClass::ChatCellView));
        EXPECT_EQ(view->chatComponent, &Runner());
        // Only the choice cell answers to the choice class, so a recycled cell of another
        // kind never takes a choice entry.
        EXPECT_EQ(view->IsA(ChatCellClass::SelectCell), c.cellClass == ChatCellClass::SelectCell);
    }
    // Checked once after the loop, so a complaint logged while building any row fails the test.
    // front() is not reached with an empty log, because the streamed part is evaluated only when
    // the check fails.
    EXPECT_TRUE(Log().Messages().empty()) << Log().Messages().front();
}

// The position is an offset on the enum value: 0 gives the Center member itself, 1 and 2 the two
// members that follow it. The side members of a kind therefore have to stay next to each other in
// the enum. The expected name is built with the same sum, so this fixes the rule and not which
// side a number stands for.
TEST_F(PrefabManagerTest, TheCentreMemberPlusThePositionNamesTheSide) {
    for (int position = 0; position < 3; ++position) {
        std::unique_ptr<engine::Node> cell = PrefabManager::Ins().GetChatCellView(
            Runner(), K::ChatCell_NormalDialog_Center, position);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->Name(), ChatCellViewPrefabName(static_cast<K>(
                                    static_cast<int>(K::ChatCell_NormalDialog_Center) + position)));
    }
}

// The report repeats the two arguments as they were passed, not the member they add up to. That
// keeps it readable when the sum is no member at all, as with the last kind plus 1 below.
TEST_F(PrefabManagerTest, AMissingTemplateIsReportedByMemberAndPositionAndGivesNoCell) {
    // A data folder whose cell folder holds only the blank template.
    engine::testing::TempFolder data;
    const std::filesystem::path cells = data.Path() / "Prefabs" / "ChatCellPrefabs";
    // An output stream does not create missing folders, so both levels have to exist before the
    // file is opened. Otherwise nothing would be written and the count below would be 0.
    std::filesystem::create_directories(cells);
    // The stream is a temporary destroyed at the end of this statement, so the file is flushed and
    // closed before Load() reads it.
    std::ofstream(cells / "ChatCell_Blank.json")
        << R"({"name": "ChatCell_Blank", "components": [{"type": "ChatCellView"}]})";
    // The root has to change before Load(), so that the manager reads this folder and not the demo
    // data.
    engine::ResourceStore::Ins().SetRoot(data.Path());

    PrefabManager prefabs;
    prefabs.Load();
    EXPECT_EQ(prefabs.TemplateCount(), 1u);
    EXPECT_TRUE(prefabs.GetChatCellView(Runner(), K::ChatCell_Blank, 0));

    EXPECT_EQ(prefabs.GetChatCellView(Runner(), K::ChatCell_NormalDialog_Center, 1), nullptr);
    EXPECT_TRUE(
        Log().Contains("ChatCellViewPrefab null!!  id:ChatCell_NormalDialog_Center/positon:1"));
    // A position past the last member names no template either.
    EXPECT_EQ(prefabs.GetChatCellView(Runner(), K::ChatCell_SystemMessage_2, 1), nullptr);
    EXPECT_TRUE(Log().Contains("ChatCellViewPrefab null!!  id:ChatCell_SystemMessage_2/positon:1"));
}

TEST_F(PrefabManagerTest, TheRunnerBuildsItsEntriesFromTheTemplates) {
    AddText(101, "Mira");
    AddPicture(2, "Images/pf_mira");
    AddNode(Row(kNode, "Are you awake?").Speaker(2, 101));
    // Both entries carry the same node id and start with a height of 0. The last value tells them
    // apart: true becomes the speaker's thumbnail, false the message text.
    Runner().SetSaveChatDataList({{kNode, 0.0f, true}, {kNode, 0.0f, false}});
    Runner().ResizeScrollRect(true);

    ASSERT_EQ(List().Count(), 2);
    engine::Node* header = List().CellForIndex(0);
    engine::Node* message = List().CellForIndex(1);
    ASSERT_TRUE(header && message);
    EXPECT_EQ(header->Name(), "ChatCell_Thumbnail_Left");
    EXPECT_EQ(message->Name(), "ChatCell_NormalDialog_Left");
    // Each entry keeps the height its cell measured.
    EXPECT_FLOAT_EQ(Runner().SaveChatDataList()[0].height, ThumbnailCell::Height);
    EXPECT_FLOAT_EQ(Runner().SaveChatDataList()[1].height, 105.6f);
    // The list and the saved data each hold a height for the entry, and the two have to agree.
    EXPECT_FLOAT_EQ(List().EntryHeight(1), 105.6f);
    EXPECT_TRUE(Log().Messages().empty()) << Log().Messages().front();
}

}  // namespace
}  // namespace velmora::testing
