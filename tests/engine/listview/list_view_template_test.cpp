// A list view declared in a template: its layout values come from the template, and it moves
// the template's own scroll view and content node even when it is declared before them.
#include "engine/listview/list_view_template.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/context.h"
#include "engine/core/diagnostics.h"
#include "engine/listview/list_view.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/template_library.h"
#include "engine/ui/ui_root.h"

namespace velmora::engine {
namespace {

// The four layout numbers all differ, so a value stored in the wrong field shows up in the checks.
constexpr const char* kChat = R"({
  "name": "Chat",
  "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [600, 400]},
  "components": [{"type": "ListView", "topPadding": 130, "bottomPadding": 100, "spacing": 12, "overscan": 40},
                 {"type": "ScrollView", "movement": "clamped"}],
  "children": [{"name": "Content"}]
})";

class Rows final : public IListViewDataSource {
  public:
    int NumberOfCells() override { return 20; }
    float CellHeight(int) override { return 100; }
    // Asks the pool first and makes a node only when no "row" cell is free. AddCell takes
    // ownership of the new node and returns the pointer to hand back.
    Node* CellAt(ListView& list, int) override {
        Node* cell = list.DequeueCell("row");
        return cell ? cell : list.AddCell(std::make_unique<Node>("row"), "row");
    }
};

TEST(ListViewTemplate, TakesItsValuesAndTheTemplatesScrollViewAndContent) {
    engine::Context ctx;
    TemplateLibrary& library = TemplateLibrary::Ins();
    // Has to come before Build, which meets the "ListView" type name in the JSON.
    RegisterListViewTemplateType(library);
    ASSERT_TRUE(library.HasComponentType("ListView"));
    std::unique_ptr<Node> built = library.Build(nlohmann::json::parse(kChat), "Tests/Chat");
    ASSERT_TRUE(built);
    EXPECT_TRUE(built->GetComponent<TemplateInstance>()->Ok());
    EXPECT_TRUE(DiagnosticsLog::Ins().Messages().empty());
    // The tree owns the node from here on and built is empty, so the test goes on through the
    // returned reference.
    Node& chat = UiRoot::Ins().Root().AddChild(std::move(built));

    ListView& list = *chat.GetComponent<ListView>();
    EXPECT_FLOAT_EQ(list.TopPadding(), 130);
    EXPECT_FLOAT_EQ(list.BottomPadding(), 100);
    EXPECT_FLOAT_EQ(list.Spacing(), 12);
    EXPECT_FLOAT_EQ(list.overscan, 40);

    Rows rows;
    list.SetDataSource(&rows);
    list.ReloadData(ReloadPosition::End);
    // Compares addresses, so a second scroll view created by the list would fail even with equal
    // settings.
    EXPECT_EQ(&list.Scroller(), chat.GetComponent<ScrollView>());
    EXPECT_EQ(list.Scroller().movement, ScrollView::Movement::Clamped);
    Node* content = chat.Find("Content");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(list.Scroller().content.Get(), content);
    EXPECT_EQ(chat.ChildCount(), 1u);  // no second content node
    // Entry 19 has a cell to dereference because the reload at the end brought the last entry into
    // view.
    EXPECT_EQ(list.CellForIndex(19)->Parent(), content);
    // Twenty entries have 19 gaps between them: 130 + 2000 + 228 + 100 = 2458. With the template's
    // height of 400, that leaves 2058 to scroll.
    EXPECT_FLOAT_EQ(list.ContentHeight(), 130 + 20 * 100 + 19 * 12 + 100);
    EXPECT_FLOAT_EQ(list.ScrollPosition(), list.ScrollSize());
}

}  // namespace
}  // namespace velmora::engine
